// The monthly ratio sheet: the ratio computed by a double click, the commands it switches off and
// what it keeps of the staff sheet.
#include "StaffFixture.h"

#include "platform/gridview/GridView.h"
#include "sheet/GridInput.h"
#include "staffdata/w_yblb.h"

namespace {

const QDateTime kJune(QDate(2024, 6, 1), QTime(0, 0));

class MonthlyRatioSheetTest : public StaffFixture {
protected:
    void SetUp() override {
        StaffFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("insert into yblb (bly, sfl) values ('2024-05-01 00:00:00.000', 0.5), "
                            "('2024-06-01 00:00:00.000', 0.8)"));
        // Supplier 7 counts (txx 50), supplier 8 does not (txx 100).
        exec(QStringLiteral("insert into jbrtab (bx#, mc, fs#, txx) values (7, '本地供应', 1, 50), (8, '外地供应', 1, 100)"));
        exec(QStringLiteral("insert into jsptab (sx#, hs) values (1001, 7), (1002, 8)"));
    }
    void sale(const char* rq, int goods, double qc) {
        exec(QStringLiteral("insert into bzsrbak (rq, s, qc) values (:rq, :s, :qc)"),
             {{"rq", QDateTime::fromString(QString::fromLatin1(rq), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))},
              {"s", goods},
              {"qc", qc}});
    }
    testframe::SheetHandle<w_yblb> openRatios() {
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 16;
        return frame.open<w_yblb>(parm);
    }
    QVariant ratio(const QDateTime& month) {
        return value(QStringLiteral("select sfl from yblb where bly = :m"), {{"m", month}});
    }
    static long long june(const w_yblb& sheet) {
        for (long long r = 1; r <= sheet.dw_1->rowCount(); ++r)
            if (sheet.dw_1->item(r, QStringLiteral("bly")).toDateTime() == kJune)
                return r;
        return 0;
    }
};

TEST_P(MonthlyRatioSheetTest, DoubleClickSetsThePartOfTheDaysSalesAsTheRatio) {
    struct Sale {
        const char* rq;
        int goods;
        double qc;
    };
    struct Case {
        const char* name;
        QList<Sale> sales;
        QVariant sfl;  // the ratio afterwards; 0.8 is the stored one
    };
    const Case cases[] = {
        {"a quarter", {{"2024-06-01 00:00:00.000", 1001, 50}, {"2024-06-01 00:00:00.000", 1002, 150}}, 0.25},
        {"only the exact time counts",
         {{"2024-06-01 00:00:00.000", 1001, 30},
          {"2024-06-01 00:00:00.000", 1002, 30},
          {"2024-06-01 09:30:00.000", 1001, 500},
          {"2024-05-01 00:00:00.000", 1001, 500}},
         0.5},
        {"no sales that day", {{"2024-05-01 00:00:00.000", 1001, 50}}, 0.8},
        {"a total of 0", {{"2024-06-01 00:00:00.000", 1001, 50}, {"2024-06-01 00:00:00.000", 1002, -50}}, 0.8},
        {"a negative total", {{"2024-06-01 00:00:00.000", 1002, -10}}, 0.8},
        {"no goods of counting suppliers", {{"2024-06-01 00:00:00.000", 1002, 40}}, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from bzsrbak"));
        for (const Sale& s : c.sales)
            sale(s.rq, s.goods, s.qc);
        auto sheet = openRatios();
        const long long row = june(*sheet);
        ASSERT_GT(row, 0);

        sheet->dw_1_doubleclicked(0, 0, row, QStringLiteral("bly"));

        const QVariant sfl = sheet->dw_1->item(row, QStringLiteral("sfl"));
        EXPECT_EQ(sfl.isNull(), c.sfl.isNull());
        if (!c.sfl.isNull()) {
            EXPECT_NEAR(sfl.toDouble(), c.sfl.toDouble(), 1e-9);
        }
        EXPECT_EQ(sheet->hasChanges(), c.sfl != QVariant(0.8));
        EXPECT_TRUE(ui->boxes().isEmpty());
    }
}

TEST_P(MonthlyRatioSheetTest, TheComputedRatioIsStoredOnlyBySaving) {
    sale("2024-06-01 00:00:00.000", 1001, 50);
    sale("2024-06-01 00:00:00.000", 1002, 150);
    auto sheet = openRatios();
    const long long row = june(*sheet);
    // Outside a row or a column nothing happens.
    sheet->dw_1_doubleclicked(0, 0, 0, QStringLiteral("sfl"));
    sheet->dw_1_doubleclicked(0, 0, row, QStringLiteral("sfl_t"));
    EXPECT_FALSE(sheet->hasChanges());

    sheet->dw_1_doubleclicked(0, 0, row, QStringLiteral("sfl"));
    EXPECT_DOUBLE_EQ(ratio(kJune).toDouble(), 0.8);
    clickMenu("m_save");
    EXPECT_DOUBLE_EQ(ratio(kJune).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(ratio(QDateTime(QDate(2024, 5, 1), QTime(0, 0))).toDouble(), 0.5);
}

// The ratio is a decimal of six places: computed or typed, it is edited and stored so, on every
// backend.
TEST_P(MonthlyRatioSheetTest, TheRatioKeepsItsSixPlaces) {
    sale("2024-06-01 00:00:00.000", 1001, 50);
    sale("2024-06-01 00:00:00.000", 1002, 100);
    frame->resize(1200, 600);
    frame->show();
    auto sheet = openRatios();
    gridinput::show(*sheet);
    const long long row = june(*sheet);
    gridinput::doubleClick(*sheet, QStringLiteral("sfl"), row);
    EXPECT_EQ(sheet->dw_1_view->editText(), QStringLiteral("0.333333"));
    clickMenu("m_save");
    EXPECT_EQ(ratio(kJune).toDouble(), 0.333333);

    const long long may = row == 1 ? 2 : 1;
    real::click(sheet->dw_1_view, real::cell(sheet->dw_1_view, may, QStringLiteral("sfl")));
    real::key(sheet.get(), Qt::Key_A, Qt::ControlModifier);
    real::type(sheet.get(), QStringLiteral("0.1234565"));
    real::key(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(sheet->dw_1->textPending());
    clickMenu("m_save");
    EXPECT_EQ(ratio(QDateTime(QDate(2024, 5, 1), QTime(0, 0))).toDouble(), 0.123457);
    EXPECT_TRUE(ui->boxes().isEmpty());
}

TEST_P(MonthlyRatioSheetTest, AFailedSumLeavesTheRatioAndSaysSo) {
    sale("2024-06-01 00:00:00.000", 1001, 50);
    auto sheet = openRatios();
    const long long row = june(*sheet);
    ASSERT_TRUE(t().runScript(QStringLiteral("drop table jbrtab;"))) << t().sqlerrtext.toStdString();
    t().commit();
    sheet->dw_1_doubleclicked(0, 0, row, QStringLiteral("sfl"));
    EXPECT_DOUBLE_EQ(sheet->dw_1->item(row, QStringLiteral("sfl")).toDouble(), 0.8);
    EXPECT_FALSE(sheet->hasChanges());
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("操作错误"));
}

TEST_P(MonthlyRatioSheetTest, InsertAndDeleteDoNothing) {
    auto sheet = openRatios();
    sheet->dw_1->setRow(1);
    sheet->dw_1->selectRow(1, true);
    ui->answer(1);
    clickMenu("m_insert");
    clickMenu("m_d");
    clickMenu("m_save");
    EXPECT_EQ(sheet->dw_1->rowCount(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from yblb")).toInt(), 2);
    EXPECT_TRUE(ui->boxes().isEmpty());
}

TEST_P(MonthlyRatioSheetTest, ActivateNamesTheSheetAndOffersTheMonth) {
    g().g_jfm = QStringLiteral("示范超市");
    auto sheet = openRatios();
    sheet->i_j.s = QStringLiteral(":月份=2024-06");
    sheet->activate();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市月比率设置表:月份=2024-06"));
    EXPECT_EQ(sheet->i_j.m, QStringList{"月份"});
    EXPECT_EQ(sheet->i_j.c, QStringList{"bly"});
    EXPECT_EQ(sheet->i_j.g, QList<int>{19});
    EXPECT_EQ(g().g_ori, sheet->orii);
    EXPECT_TRUE(sheet->orii.startsWith(QStringLiteral("SELECT bly,sfl FROM yblb")));
}

TEST_P(MonthlyRatioSheetTest, TypedRatiosAreTakenAsTypedAndClosingCleansResponsibilities) {
    exec(QStringLiteral("insert into hszsl (hsz, hsl, hlb) values (2, 999, 1), (2, 7777, 0), (2, 999, 2)"));
    auto sheet = openRatios();
    grid::DataStore& dw = *sheet->dw_1;
    EXPECT_EQ(dw.acceptText(june(*sheet), dw.column(QStringLiteral("sfl")), QStringLiteral("1.5")), 1);
    ui->answer(1);
    EXPECT_EQ(sheet->closequery(), 0);
    EXPECT_DOUBLE_EQ(ratio(kJune).toDouble(), 1.5);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hszsl")).toInt(), 1);
}

BACKOFFICE_BOTH_BACKENDS(MonthlyRatioSheetTest);

}  // namespace
