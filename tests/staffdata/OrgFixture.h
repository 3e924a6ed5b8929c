#pragma once
#include "StaffFixture.h"

#include <QList>
#include <QStringList>

// StaffFixture for the organisation and reference sheets: opens any sheet class with the edit
// right and reads columns of the database as lists.
class OrgFixture : public StaffFixture {
protected:
    template <class Sheet>
    testframe::SheetHandle<Sheet> open(int tbh) {
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = tbh;
        return frame.open<Sheet>(parm);
    }

    // The first column of every row, as text.
    QStringList column(const QString& sql) {
        QList<db::Row> rows;
        EXPECT_NE(t().selectRows(sql, {}, rows), db::Transaction::Error) << t().sqlerrtext.toStdString();
        t().commit();
        QStringList out;
        for (const db::Row& r : rows)
            out << r.value(0).toString();
        return out;
    }
};
