// The monthly ratio sheet: the ratio computed by a double click, the commands it switches off,
// what it keeps of the staff sheet, and months that other programs wrote.
#include "StaffFixture.h"

#include "platform/gridview/GridView.h"
#include "platform/text/Cp936.h"
#include "sheet/GridInput.h"
#include "staffdata/w_yblb.h"

#include <QTemporaryDir>

namespace {

// Drives the monthly ratio sheet w_yblb over yblb rows for May (0.5) and June (0.8), with bzsrbak
// sales linked through jsptab goods to jbrtab suppliers. A double click sets a month's sfl to the
// part of that exact time's sales that comes from counting suppliers such as 7. The value reaches
// yblb only by saving. Other tests cover insert and delete doing nothing, activation, closing,
// months written in foreign time forms, refused saves, and export and import. Each sheet is opened
// after the rows it must load are in place.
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
    // rq must be in the exact yyyy-MM-dd hh:mm:ss.zzz form; QDateTime::fromString gives an invalid
    // time for any other form.
    void sale(const char* rq, int goods, double qc) {
        exec(QStringLiteral("insert into bzsrbak (rq, s, qc) values (:rq, :s, :qc)"),
             {{"rq", QDateTime::fromString(QString::fromLatin1(rq), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))},
              {"s", goods},
              {"qc", qc}});
    }
    // Each call loads a fresh sheet with q1 set and tbh 16.
    testframe::SheetHandle<w_yblb> openRatios() {
        s_w0 parm;
        parm.q1 = true;
        parm.tbh = 16;
        return frame.open<w_yblb>(parm);
    }
    // Reads the stored sfl rather than the sheet's, so it shows whether a save happened.
    QVariant ratio(const QDateTime& month) {
        return value(QStringLiteral("select sfl from yblb where bly = :m"), {{"m", month}});
    }
    static long long june(const w_yblb& sheet) { return rowOf(sheet, kJune); }
    // Needs an exact bly match, so a month that differs in time of day is not found; 0 means no
    // row.
    static long long rowOf(const w_yblb& sheet, const QDateTime& month) {
        for (long long r = 1; r <= sheet.dw_1->rowCount(); ++r)
            if (sheet.dw_1->item(r, QStringLiteral("bly")).toDateTime() == month)
                return r;
        return 0;
    }
    // The months as another program wrote them into yblb, in place of the fixture's: on
    // PostgreSQL into a column that keeps microseconds, as a database it set up may have.
    void monthsFromElsewhere(const QList<std::pair<const char*, const char*>>& sqliteAndPostgres) {
        const bool pg = GetParam() == db::Backend::PostgreSQL;
        if (pg) {
            // PostgreSQL's column is widened to microseconds, so the inserted times keep parts
            // that the sheet does not show.
            ASSERT_TRUE(t().runNative(QStringLiteral("alter table yblb alter column bly type timestamp(6)")));
        }
        exec(QStringLiteral("delete from yblb"));
        // In the database's own language: this program's would write its own form of the time.
        for (const auto& [sqlite, postgres] : sqliteAndPostgres)
            ASSERT_TRUE(t().runNative(QStringLiteral("insert into yblb (bly, sfl) values (%1, 0.000001)")
                                          .arg(QLatin1String(pg ? postgres : sqlite))))
                << t().sqlerrtext.toStdString();
    }
    // bly as the database holds it, and sfl, by month.
    QStringList stored() {
        QList<db::Row> rows;
        // bly is cast to text so that its stored form, not a parsed time, is compared; the commit
        // ends the read's transaction.
        t().selectRows(QStringLiteral("select cast(bly as text), sfl from yblb order by bly, sfl"), {}, rows);
        t().commit();
        QStringList out;
        for (const db::Row& r : rows)
            out << r[0].toString() + QLatin1Char('=') + QString::number(r[1].toDouble());
        return out;
    }
    void typeRatio(w_yblb& sheet, long long row, const QString& text) {
        real::click(sheet.dw_1_view, real::cell(sheet.dw_1_view, row, QStringLiteral("sfl")));
        // Ctrl+A selects the old text so the typed value replaces it; Return accepts it.
        real::key(&sheet, Qt::Key_A, Qt::ControlModifier);
        real::type(&sheet, text);
        real::key(&sheet, Qt::Key_Return);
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
    // Only sales at June's exact 00:00 count: 30 from 1001 out of 30 + 30 gives 0.5, while the
    // 09:30 sale and the May sale are left out. No sales, a total of 0 or a negative total keep
    // 0.8. Sales from supplier 8 alone give a null ratio.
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

        // Calls the handler directly, naming bly; the ratio is computed for the whole row.
        sheet->dw_1_doubleclicked(0, 0, row, QStringLiteral("bly"));

        const QVariant sfl = sheet->dw_1->item(row, QStringLiteral("sfl"));
        EXPECT_EQ(sfl.isNull(), c.sfl.isNull());
        if (!c.sfl.isNull()) {
            EXPECT_NEAR(sfl.toDouble(), c.sfl.toDouble(), 1e-9);
        }
        // A change is expected whenever the ratio left 0.8, and the null result counts as one.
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
    // The double click changes only the sheet; yblb keeps 0.8 until the save.
    EXPECT_DOUBLE_EQ(ratio(kJune).toDouble(), 0.8);
    clickMenu("m_save");
    EXPECT_DOUBLE_EQ(ratio(kJune).toDouble(), 0.25);
    // May's row is not touched by June's computation.
    EXPECT_DOUBLE_EQ(ratio(QDateTime(QDate(2024, 5, 1), QTime(0, 0))).toDouble(), 0.5);
}

// The ratio is a decimal of six places: computed or typed, it is edited and stored so, on every
// backend.
TEST_P(MonthlyRatioSheetTest, TheRatioKeepsItsSixPlaces) {
    sale("2024-06-01 00:00:00.000", 1001, 50);
    // 50 out of 150 is one third, shown and stored rounded to six places as 0.333333.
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

    // The typed 0.1234565 in the other month is stored rounded to six places, as 0.123457.
    const long long may = row == 1 ? 2 : 1;
    real::click(sheet->dw_1_view, real::cell(sheet->dw_1_view, may, QStringLiteral("sfl")));
    real::key(sheet.get(), Qt::Key_A, Qt::ControlModifier);
    real::type(sheet.get(), QStringLiteral("0.1234565"));
    real::key(sheet.get(), Qt::Key_Return);
    // Return must accept the text fully, so no edit is left pending before the save.
    EXPECT_FALSE(sheet->dw_1->textPending());
    clickMenu("m_save");
    EXPECT_EQ(ratio(QDateTime(QDate(2024, 5, 1), QTime(0, 0))).toDouble(), 0.123457);
    EXPECT_TRUE(ui->boxes().isEmpty());
}

TEST_P(MonthlyRatioSheetTest, AFailedSumLeavesTheRatioAndSaysSo) {
    sale("2024-06-01 00:00:00.000", 1001, 50);
    auto sheet = openRatios();
    const long long row = june(*sheet);
    // Dropping jbrtab makes the sum fail; the ratio stays at 0.8, the sheet is unchanged and one
    // error box is shown.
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
    // An answer is queued in case a confirmation is asked, yet no box may appear, and both months
    // stay listed and stored.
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
    // i_j.s is appended to the title after g_jfm and the sheet's own name.
    sheet->i_j.s = QStringLiteral(":月份=2024-06");
    sheet->activate();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("示范超市月比率设置表:月份=2024-06"));
    EXPECT_EQ(sheet->i_j.m, QStringList{"月份"});
    EXPECT_EQ(sheet->i_j.c, QStringList{"bly"});
    EXPECT_EQ(sheet->i_j.g, QList<int>{19});
    EXPECT_EQ(g().g_ori, sheet->orii);
    // orii is the sheet's own select, and activate copies it into g_ori.
    EXPECT_TRUE(sheet->orii.startsWith(QStringLiteral("SELECT bly,sfl FROM yblb")));
}

TEST_P(MonthlyRatioSheetTest, TypedRatiosAreTakenAsTypedAndClosingCleansResponsibilities) {
    // Three hszsl rows with hsz 2; after the close only one of them is left.
    exec(QStringLiteral("insert into hszsl (hsz, hsl, hlb) values (2, 999, 1), (2, 7777, 0), (2, 999, 2)"));
    auto sheet = openRatios();
    grid::DataStore& dw = *sheet->dw_1;
    // 1.5 is taken although it is above 1, so a typed ratio is not limited to a fraction.
    EXPECT_EQ(dw.acceptText(june(*sheet), dw.column(QStringLiteral("sfl")), QStringLiteral("1.5")), 1);
    ui->answer(1);
    // With answer 1 queued, closequery returns 0 and yblb holds 1.5 afterwards.
    EXPECT_EQ(sheet->closequery(), 0);
    EXPECT_DOUBLE_EQ(ratio(kJune).toDouble(), 1.5);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hszsl")).toInt(), 1);
}

// The months come from other programs, in the forms they write times: each is saved by F1 as
// the month the sheet shows, and keeps the form it was written in.
TEST_P(MonthlyRatioSheetTest, MonthsWrittenByOtherProgramsAreSaved) {
    // Each pair gives the SQLite and the PostgreSQL text: a datetime() result, a bare date, a
    // T-separated time and a time with microseconds.
    monthsFromElsewhere({{"datetime('2024-08-01')", "'2024-08-01 00:00:00'"},
                         {"'2030-02-01'", "'2030-02-01'"},
                         {"'2030-03-01T08:00:00'", "'2030-03-01T08:00:00'"},
                         {"'2030-04-01 00:00:00.000123'", "'2030-04-01 00:00:00.000123'"}});
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 4);
    frame->resize(1200, 600);
    frame->show();
    auto sheet = openRatios();
    gridinput::show(*sheet);
    const QDateTime months[] = {QDateTime(QDate(2024, 8, 1), QTime(0, 0)), QDateTime(QDate(2030, 2, 1), QTime(0, 0)),
                                QDateTime(QDate(2030, 3, 1), QTime(8, 0)), QDateTime(QDate(2030, 4, 1), QTime(0, 0))};
    QStringList after;
    for (int i = 0; i < 4; ++i) {
        // The 08:00 of 1 March is shown, but the 0.000123 seconds of 1 April are not, so that row
        // matches midnight.
        const long long row = rowOf(*sheet, months[i]);
        ASSERT_GT(row, 0) << i;
        typeRatio(*sheet, row, QStringLiteral("0.%1").arg(i + 1));
        // The expected text is the stored one with 1e-06 replaced by the typed 0.1 to 0.4, so the
        // save must not change how bly is written.
        after << QString(before[i]).replace(QStringLiteral("=1e-06"), QStringLiteral("=0.%1").arg(i + 1));
    }
    real::key(sheet.get(), Qt::Key_F1);
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_EQ(stored(), after);
}

// The month does not settle everything: one that another station changed meanwhile is refused
// as before, and of two months that differ by less than a millisecond, which the sheet shows
// alike, neither is written.
TEST_P(MonthlyRatioSheetTest, AMonthChangedElsewhereOrNotToldApartIsNotWritten) {
    monthsFromElsewhere({{"'2030-03-01T08:00:00'", "'2030-03-01 08:00:00.000123'"},
                         {"'2030-05-01'", "'2030-05-01 00:00:00.0001'"},
                         {"'2030-05-01 00:00:00'", "'2030-05-01 00:00:00.0002'"}});
    const struct {
        QDateTime month;
        const char* box;
    } cases[] = {
        {QDateTime(QDate(2030, 3, 1), QTime(8, 0)), "操作错误-3/存盘错误，按重取按钮。表 yblb 中找不到原来的行"},
        {QDateTime(QDate(2030, 5, 1), QTime(0, 0)), "操作错误-5/表 yblb 中有 2 行与这一行的键相同"},
    };
    frame->resize(1200, 600);
    frame->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        ui->clear();
        auto sheet = openRatios();
        gridinput::show(*sheet);
        // Runs after the sheet has loaded and sets sfl to 0.3 on the rows still at 0.000001, so
        // March's row no longer matches what the sheet read; the two May rows both match the month
        // the sheet shows.
        exec(QStringLiteral("update yblb set sfl = 0.3 where sfl = 0.000001 and bly < '20300401'"));
        const QStringList before = stored();
        typeRatio(*sheet, rowOf(*sheet, c.month), QStringLiteral("0.7"));
        real::key(sheet.get(), Qt::Key_F1);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].startsWith(QString::fromUtf8(c.box))) << boxes()[0].toStdString();
        // The refused save keeps the edit pending and leaves yblb as the update left it.
        EXPECT_TRUE(sheet->hasChanges());
        EXPECT_EQ(stored(), before);
        // Resets sfl so that the next case's update changes the rows again behind its sheet.
        exec(QStringLiteral("update yblb set sfl = 0.000001"));
    }
}

// F3 writes the ratios with their six places in every format, the smallest as plainly as the
// others, and F6 reads them back as they were.
TEST_P(MonthlyRatioSheetTest, AnExportWritesTheRatiosWithTheirPlaces) {
    // Adds 0.000001 and 12.25, so the export must write the smallest ratio in plain digits and pad
    // a ratio above 1 to six places.
    exec(QStringLiteral("insert into yblb (bly, sfl) values ('2024-07-01 00:00:00.000', 0.000001), ('2024-08-01 00:00:00.000', 12.25)"));
    g().g_dy = 2;
    frame->resize(1200, 600);
    frame->show();
    QTemporaryDir dir;
    // The bytes of each format are compared exactly: the text file begins with the UTF-8 byte
    // order mark and separates by tabs, the CSV header is in GBK, and both end lines with CRLF.
    const struct {
        const char* filter;
        const char* file;
        QByteArray written;
    } formats[] = {
        {"文本文件，制表符分隔，带标题行，UTF-8 编码 (*.txt)", "ratios.txt",
         "\xEF\xBB\xBF" + QStringLiteral("日期\t商分率\r\n").toUtf8() +
             "2024-05-01 00:00:00\t0.500000\r\n2024-06-01 00:00:00\t0.800000\r\n"
             "2024-07-01 00:00:00\t0.000001\r\n2024-08-01 00:00:00\t12.250000\r\n"},
        {"CSV 文件，逗号分隔，带标题行，GBK 编码 (*.csv)", "ratios.csv",
         text::toGbk(QStringLiteral("日期,商分率\r\n")) +
             "2024-05-01 00:00:00,0.500000\r\n2024-06-01 00:00:00,0.800000\r\n"
             "2024-07-01 00:00:00,0.000001\r\n2024-08-01 00:00:00,12.250000\r\n"},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.file);
        auto sheet = openRatios();
        gridinput::show(*sheet);
        const QString path = dir.filePath(QString::fromLatin1(f.file));
        ui->answerFile(path, QString::fromUtf8(f.filter));
        // F3 writes to the path queued for the file dialog; F6 below reads the same file back.
        real::key(sheet.get(), Qt::Key_F3);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), f.written);

        ui->answerFile(path, QString::fromUtf8(f.filter));
        real::key(sheet.get(), Qt::Key_F6);
        // The import appends, so the four exported rows follow the four loaded ones, and rows 5 to
        // 8 must carry the sfl of rows 1 to 4.
        ASSERT_EQ(sheet->dw_1->rowCount(), 8);
        for (long long r = 1; r <= 4; ++r)
            EXPECT_EQ(sheet->dw_1->item(r + 4, QStringLiteral("sfl")), sheet->dw_1->item(r, QStringLiteral("sfl"))) << r;
        EXPECT_EQ(boxes(), QStringList());
    }

    // The cell's editor shows the smallest ratio as plainly, without the places it does not need.
    auto sheet = openRatios();
    gridinput::show(*sheet);
    // The editor drops trailing zeros, showing 12.25 rather than 12.250000, and keeps 0.000001 in
    // plain digits.
    for (const auto& [month, shown] : {std::pair{QDate(2024, 7, 1), "0.000001"}, std::pair{QDate(2024, 8, 1), "12.25"}}) {
        real::click(sheet->dw_1_view, real::cell(sheet->dw_1_view, rowOf(*sheet, QDateTime(month, QTime(0, 0))),
                                                 QStringLiteral("sfl")));
        EXPECT_EQ(sheet->dw_1_view->editText(), QString::fromLatin1(shown));
    }
}

// Runs every test of this fixture once for each backend.
BACKOFFICE_BOTH_BACKENDS(MonthlyRatioSheetTest);

}  // namespace
