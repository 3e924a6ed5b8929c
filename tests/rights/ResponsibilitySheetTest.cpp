#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "rights/RightsWindows.h"
#include "rights/w_hszsl.h"
#include "shared/Globals.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class ResponsibilitySheetTest : public ::testing::TestWithParam<db::Backend> {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    testframe::SheetFrame frame;

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        rights::registerWindows();
        g().g_jh = 1;
        g().g_yxh = 1;
        ASSERT_NE(db::sqlca().execute(QStringLiteral("insert into hszsl (hsz, hsl, hlb) values "
                                                     "(3, 1001, 0), (3, 101, 1), (3, 102, 1), (3, 10, 3), (4, 10, 3)")),
                  db::Transaction::Error);
        db::sqlca().commit();
    }

    testframe::SheetHandle<w_hszsl> openSheet(int employee, int kind, int jt = 0) {
        g().g_au = kind;
        s_w0 parm;
        parm.lsh = employee;
        parm.jt = jt;
        parm.q1 = true;
        return frame.open<w_hszsl>(parm);
    }
    QStringList stored() {
        QList<db::Row> rs;
        db::sqlca().selectRows(QStringLiteral("select hsz, hsl, hlb from hszsl order by hsz, hlb, hsl"), {}, rs);
        db::sqlca().commit();
        QStringList out;
        for (const auto& r : rs)
            out << QStringLiteral("%1/%2/%3").arg(r.value(0).toInt()).arg(r.value(1).toInt()).arg(r.value(2).toInt());
        return out;
    }
    static QList<long long> codes(const w_hszsl& s) {
        QList<long long> out;
        for (long long r = 1; r <= s.dw_1->rowCount(); ++r)
            out << s.dw_1->item(r, QStringLiteral("hsl")).toLongLong();
        return out;
    }
};

TEST_P(ResponsibilitySheetTest, TheKindShowsOneCodeColumnAndItsRows) {
    const QStringList codeColumns{"hsl", "c_3", "c_4", "c_5", "c_6", "c_7", "c_8"};
    struct Case {
        int kind;
        QString shown;  // empty: all seven
        QList<long long> rows;
    };
    const Case cases[] = {{0, "hsl", {1001}}, {1, "c_3", {101, 102}}, {2, "c_4", {}}, {3, "c_5", {10}},
                          {6, "c_8", {}},     {9, "", {}}};
    for (const Case& c : cases) {
        auto s = openSheet(3, c.kind);
        EXPECT_EQ(s->kind(), c.kind);
        for (const QString& col : codeColumns) {
            const bool shown = c.shown.isEmpty() || col == c.shown;
            EXPECT_EQ(s->dw_1->describe(col + QStringLiteral(".width")) != QStringLiteral("0"), shown)
                << c.kind << " " << col.toStdString();
            EXPECT_EQ(s->dw_1->describe(col + QStringLiteral("_t.width")) != QStringLiteral("0"), shown);
        }
        EXPECT_NE(s->dw_1->describe(QStringLiteral("hsz.width")), QStringLiteral("0"));
        EXPECT_NE(s->dw_1->describe(QStringLiteral("c_4_3t.width")), QStringLiteral("0"));
        QList<long long> got = codes(*s);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.rows) << c.kind;
        // A retrieval shows the same rows, whatever the parameter's jt says.
        frame.command("m_retrieve", s.get());
        EXPECT_EQ(s->dw_1->rowCount(), c.rows.size());
    }
}

TEST_P(ResponsibilitySheetTest, ACodeChosenInTheKindsColumnIsStoredWhole) {
    struct Case {
        int kind;
        QString column;
        QString code;
        QString row;
    };
    const Case cases[] = {{3, "c_5", "20", "5/20/3"},
                          {6, "c_8", "10010101", "5/10010101/6"},
                          {0, "hsl", "1002", "5/1002/0"}};
    for (const Case& c : cases) {
        auto s = openSheet(5, c.kind);
        frame.command("m_insert", s.get());
        ASSERT_EQ(s->dw_1->rowCount(), 1);
        EXPECT_EQ(s->dw_1->acceptText(1, s->dw_1->column(c.column), c.code), 1);
        frame.command("m_save", s.get());
        EXPECT_TRUE(stored().contains(c.row)) << c.row.toStdString();
        // The save stores the column layout with the rows, under the sheet's grid, and says nothing.
        EXPECT_TRUE(ui->boxes().isEmpty()) << ui->boxes().value(0).text.toStdString();
        QVariant layouts;
        db::sqlca().selectValue(QStringLiteral("select count(*) into :n from i_dzbgj where dwn = 'd_hszsl'"), {}, layouts);
        db::sqlca().commit();
        EXPECT_EQ(layouts.toInt(), 1);
    }
}

TEST_P(ResponsibilitySheetTest, ChangingAStoredCodeChangesThatRow) {
    auto s = openSheet(3, 1);
    const long long row = s->dw_1->find(QStringLiteral("hsl = 102"));
    ASSERT_GT(row, 0);
    s->dw_1->acceptText(row, s->dw_1->column(QStringLiteral("c_3")), QStringLiteral("103"));
    frame.command("m_save", s.get());
    EXPECT_EQ(stored(), QStringList({"3/1001/0", "3/101/1", "3/103/1", "3/10/3", "4/10/3"}));
}

// F5 while the server cannot be reached says so and keeps the rows and their unsaved change.
TEST_P(ResponsibilitySheetTest, ARetrievalWithoutTheServerKeepsTheRows) {
    auto s = openSheet(3, 1);
    const long long row = s->dw_1->find(QStringLiteral("hsl = 102"));
    ASSERT_GT(row, 0);
    s->dw_1->acceptText(row, s->dw_1->column(QStringLiteral("c_3")), QStringLiteral("103"));
    // The connection is lost to a server that does not answer any more.
    QTemporaryDir gone;
    ASSERT_FALSE(db::sqlca().connect(gone.filePath(QStringLiteral("gone.db")), false));
    frame.command("m_retrieve", s.get());
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes()[0].text.startsWith(QStringLiteral("与数据库服务器的连接已经中断")))
        << ui->boxes()[0].text.toStdString();
    EXPECT_EQ(s->dw_1->rowCount(), 2);
    EXPECT_EQ(s->dw_1->item(row, QStringLiteral("hsl")).toInt(), 103);

    ASSERT_TRUE(db::sqlca().connect(fresh.target(), false)) << db::sqlca().sqlerrtext.toStdString();
    frame.command("m_save", s.get());
    EXPECT_EQ(stored(), QStringList({"3/1001/0", "3/101/1", "3/103/1", "3/10/3", "4/10/3"}));
}

TEST_P(ResponsibilitySheetTest, EachSheetKeepsItsOwnEmployeeAndKind) {
    auto first = openSheet(4, 3);
    auto second = openSheet(6, 1);
    frame.command("m_insert", first.get());
    ASSERT_EQ(first->dw_1->rowCount(), 2);
    const long long row = first->dw_1->currentRow();
    EXPECT_EQ(first->dw_1->item(row, QStringLiteral("hsz")).toInt(), 4);
    EXPECT_EQ(first->dw_1->item(row, QStringLiteral("hlb")).toInt(), 3);
    EXPECT_EQ(second->dw_1->rowCount(), 0);
}

TEST_P(ResponsibilitySheetTest, WithoutTheEditRightNoRowIsAdded) {
    g().g_au = 3;
    s_w0 parm;
    parm.lsh = 4;
    auto s = frame.open<w_hszsl>(parm);
    ui->answer(1);
    frame.command("m_insert");
    EXPECT_EQ(s->dw_1->rowCount(), 1);
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(ui->boxes()[0].text, QStringLiteral("你无此权限."));
}

TEST_P(ResponsibilitySheetTest, TheNameFollowsTheStaffSheetsMode) {
    for (const auto& [b, name] : {std::pair{0, "辅助条码表"}, std::pair{1, "商品证件表"}, std::pair{2, "辅助货商表"}}) {
        g().g_au = 0;
        g().g_jfm = QStringLiteral("店");
        s_w0 parm;
        parm.b = b;
        auto s = frame.open<w_hszsl>(parm);
        EXPECT_EQ(s->i_bbm, QString::fromUtf8(name));
        EXPECT_EQ(s->windowTitle(), QStringLiteral("店") + QString::fromUtf8(name));
    }
}

TEST(ResponsibilitySheetRegistration, TheStaffSheetFindsItByName) {
    testui::Scripted ui;
    rights::registerWindows();
    EXPECT_TRUE(ui::hasWindow(QStringLiteral("w_hszsl")));
}

BACKOFFICE_BOTH_BACKENDS(ResponsibilitySheetTest);
