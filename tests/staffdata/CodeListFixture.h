#pragma once
#include "StaffFixture.h"

#include <QComboBox>

// The code table jm0tab with a few rows of each list kind, and the sheets that keep it.
class CodeListFixture : public StaffFixture {
protected:
    void SetUp() override {
        StaffFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int d : {0, 1, 2, 3, 7, 12, 75, 76, 150, 151, 152, 160, 164, 170, 200, 201})
            code(1, d);
        for (int d : {0, 1, 6, 7, 49, 50, 51, 54, 55, 60, 99, 100, 101, 149, 150})
            code(0, d);
    }
    void code(int l, int d) {
        exec(QStringLiteral("insert into jm0tab (l_, d_, m_) values (:l, :d, :m)"),
             {{"l", l}, {"d", d}, {"m", QStringLiteral("码%1").arg(d)}});
    }

    template <class Sheet>
    testframe::SheetHandle<Sheet> openCodes(long lsh, int jt) {
        s_w0 parm;
        parm.q1 = true;
        parm.lsh = lsh;
        parm.jt = jt;
        return frame.open<Sheet>(parm);
    }
    // The user picks an item of the sheet's drop-down list.
    static void pick(QComboBox& list, const QString& item) {
        list.setCurrentIndex(list.findText(item));
        emit list.activated(list.currentIndex());
    }
    static QList<int> codes(const grid::DataStore& dw) {
        QList<int> out;
        for (long long r = 1; r <= dw.rowCount(); ++r)
            out << dw.item(r, QStringLiteral("d_")).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
    static long long rowOf(const grid::DataStore& dw, int d) { return dw.find(QStringLiteral("d_ = %1").arg(d)); }
    QList<int> stored(int l) {
        QList<db::Row> rows;
        t().selectRows(QStringLiteral("select d_ from jm0tab where l_ = :l order by d_"), {{"l", l}}, rows);
        t().commit();
        QList<int> out;
        for (const db::Row& r : rows)
            out << r.value(0).toInt();
        return out;
    }
    // Selects the rows of the codes and runs the delete command, confirmed, and the save.
    template <class Sheet>
    void deleteCodes(Sheet& sheet, const QList<int>& ds) {
        sheet.dw_1->selectRow(0, false);
        for (int d : ds)
            sheet.dw_1->selectRow(rowOf(*sheet.dw_1, d), true);
        sheet.dw_1->setRow(rowOf(*sheet.dw_1, ds.first()));
        ui->answer(1);
        clickMenu("m_d");
        clickMenu("m_save");
    }
};
