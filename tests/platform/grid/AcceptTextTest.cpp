#include "GridFixture.h"
#include "platform/gridview/GridView.h"
#include "support/ScriptedUi.h"

#include <functional>

using namespace grid;
using gridtest::define;

namespace {

class AcceptTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fresh.open(db::Backend::SQLite));
        gridtest::addDepartments(t);
        g.setTransaction(&t);
        g.setDefinition(define(gridtest::kDepartments));
        g.setEvents(&events);
        view.setDataStore(&g);
        ASSERT_EQ(g.retrieve(), 3);
    }
    // Types into row 1 of a column, as the view does, and accepts.
    int type(const char* column, const QString& text) {
        EXPECT_TRUE(g.setRow(1));
        EXPECT_TRUE(g.setColumn(QString::fromLatin1(column)));
        g.setText(text);
        return g.acceptText();
    }
    testui::Scripted ui;
    db::Transaction t{QStringLiteral("grid")};
    testdb::Fresh fresh{t};
    DataStore g;
    gridtest::Recorder events;
    GridView view;  // shows the grid's own message
};

TEST_F(AcceptTextTest, TextThatDoesNotFitRaisesItemError) {
    const struct {
        const char* column;
        QString text;
        bool fits;
    } cases[] = {
        {"tc", QStringLiteral("12"), true},
        {"tc", QStringLiteral(" -12 "), true},
        {"tc", QString(), true},
        {"tc", QStringLiteral("12.5"), false},
        {"tc", QStringLiteral("abc"), false},
        {"tc", QStringLiteral("99999999999"), false},
        {"ms", QStringLiteral("一二三四五六七八九十"), true},  // 20 bytes of code page 936
        {"ms", QStringLiteral("一二三四五六七八九十一"), false},
        {"ms", QString(20, QLatin1Char('a')), true},
        {"ms", QString(21, QLatin1Char('a')), false},
    };
    events.errorAnswer = 1;
    for (const auto& c : cases) {
        events.errors.clear();
        type(c.column, c.text);
        EXPECT_EQ(events.errors.isEmpty(), c.fits) << c.column << " " << c.text.toStdString();
    }
}

TEST_F(AcceptTextTest, EachItemErrorAnswer) {
    const struct {
        int answer;
        int result;
        QVariant cell;
        bool pending;
        int boxes;
    } cases[] = {
        {0, -1, 5, true, 1},   // refused with the grid's message, the typing stays
        {1, -1, 5, true, 0},   // refused silently
        {2, 1, 0, false, 0},   // taken as typed: a text that is not a number counts as 0
        {3, -2, 5, false, 0},  // refused, the focus may move on and the cell shows its value
    };
    for (const auto& c : cases) {
        ASSERT_EQ(g.retrieve(), 3);
        events.errors.clear();
        events.changes.clear();
        events.errorAnswer = c.answer;
        if (c.boxes)
            ui->answer(1);
        EXPECT_EQ(type("tc", QStringLiteral("abc")), c.result) << c.answer;
        EXPECT_EQ(g.item(1, "tc"), c.cell) << c.answer;
        EXPECT_EQ(g.textPending(), c.pending) << c.answer;
        EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), c.boxes) << c.answer;
        EXPECT_EQ(events.errors.size(), 1);
        EXPECT_TRUE(events.changes.isEmpty());
        ui->clear();
    }
}

TEST(AcceptTextMessage, TheGridsOwnMessageNamesTheColumnAndTheRule) {
    testui::Scripted ui;
    DataStore g;
    GridView view;
    view.setDataStore(&g);
    g.setDefinition(define(R"j({"select": "SELECT hl, q, qm, rq, sj, zt FROM t", "columns": [
      {"name": "hl", "type": "decimal(3)", "header": "汇率", "x": 9, "width": 100, "tab": 10},
      {"name": "q_", "type": "int", "header": "编码", "x": 110, "width": 100, "tab": 20},
      {"name": "qm", "type": "char(10)", "header": "岗位", "x": 220, "width": 100, "tab": 30},
      {"name": "rq", "type": "date", "header": "日期", "x": 330, "width": 100, "tab": 40},
      {"name": "sj", "type": "time", "header": "时间", "x": 440, "width": 100, "tab": 50},
      {"name": "zt", "type": "long", "x": 550, "width": 100, "tab": 60}]})j"));
    ASSERT_EQ(g.insertRow(0), 1);
    const QString forty = QStringLiteral("abcdefghij").repeated(4);
    const struct {
        const char* column;
        QString typed;
        QString message;
    } cases[] = {
        {"hl", QStringLiteral("abc"), QStringLiteral("“汇率”列不能放入“abc”：不是数字。")},
        {"q_", QStringLiteral("1.5"), QStringLiteral("“编码”列不能放入“1.5”：不是整数。")},
        {"q_", QStringLiteral("40000"), QStringLiteral("“编码”列不能放入“40000”：超出范围。")},
        {"qm", forty, QStringLiteral("“岗位”列不能放入“") + forty + QStringLiteral("”：超过 10 个字节。")},
        {"qm", QStringLiteral("岗位名称很长"), QStringLiteral("“岗位”列不能放入“岗位名称很长”：超过 10 个字节。")},
        {"rq", QStringLiteral("24-13-01"), QStringLiteral("“日期”列不能放入“24-13-01”：不是日期。")},
        {"sj", QStringLiteral("25:00"), QStringLiteral("“时间”列不能放入“25:00”：不是时间。")},
        // Without a header text the column goes by its name; a long text is quoted by its start.
        {"zt", forty + QStringLiteral("x"), QStringLiteral("“zt”列不能放入“") + forty + QStringLiteral("…”：不是整数。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui->clear();
        ui->answer(1);
        ASSERT_TRUE(g.setColumn(QString::fromLatin1(c.column)));
        g.setText(c.typed);
        EXPECT_EQ(g.acceptText(), -1);
        ASSERT_EQ(ui->boxes().size(), 1);
        EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("输入错误"));
        EXPECT_EQ(ui->boxes()[0].text, c.message);
        EXPECT_EQ(g.lastError(), c.message);
        EXPECT_TRUE(g.textPending());
    }
}

TEST_F(AcceptTextTest, OneKeyPressJudgesATypedTextOnce) {
    events.errorAnswer = 1;
    g.beginKeyPress();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(type("tc", QStringLiteral("abc")), -1);
    EXPECT_EQ(events.errors.size(), 1);
    // What the handler types anew is judged anew.
    EXPECT_EQ(type("tc", QStringLiteral("abd")), -1);
    EXPECT_EQ(events.errors.size(), 2);
    g.endKeyPress();
    // The next key press judges the same text again, and a text taken is taken.
    EXPECT_EQ(type("tc", QStringLiteral("abd")), -1);
    EXPECT_EQ(events.errors.size(), 3);
    g.beginKeyPress();
    EXPECT_EQ(type("tc", QStringLiteral("9")), 1);
    EXPECT_EQ(g.item(1, "tc").toInt(), 9);
    g.endKeyPress();
}

TEST_F(AcceptTextTest, EachItemChangedAnswer) {
    const struct {
        const char* name;
        int answer;
        std::function<void(DataStore&, const ItemEvent&)> handler;
        int result;
        int tc, xz;
        bool pending;
    } cases[] = {
        {"accept", 0, nullptr, 1, 9, 1, false},
        {"reject", 1, nullptr, -1, 5, 1, true},
        {"reject and move on", 2, nullptr, -2, 5, 1, false},
        {"accept, row items set", 0, [](DataStore& s, const ItemEvent& e) { s.setItem(e.row, "xz", 40); }, 1, 9, 40, false},
        {"accept, the cell set", 0, [](DataStore& s, const ItemEvent& e) { s.setItem(e.row, e.column, 60); }, 1, 60, 1, false},
        // A refusal that put the script's own value into the cell keeps the cursor on that value.
        {"reject, the cell set", 1, [](DataStore& s, const ItemEvent& e) { s.setItem(e.row, e.column, 60); }, -1, 60, 1,
         false},
        {"reject, row items set", 1, [](DataStore& s, const ItemEvent& e) { s.setItem(e.row, "xz", 40); }, -1, 5, 40, true},
        {"keep what the script set", 2,
         [](DataStore& s, const ItemEvent& e) {
             s.setItem(e.row, "xz", 42);
             s.setItem(e.row, "tc", 60);
         },
         -2, 60, 42, false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(g.retrieve(), 3);
        events.changes.clear();
        events.changeAnswer = c.answer;
        events.onChange = c.handler;
        EXPECT_EQ(type("tc", QStringLiteral("9")), c.result) << c.name;
        ASSERT_EQ(events.changes.size(), 1) << c.name;
        EXPECT_EQ(events.changes[0].name, QStringLiteral("tc"));
        EXPECT_EQ(events.changes[0].text, QStringLiteral("9"));
        EXPECT_EQ(g.item(1, "tc").toInt(), c.tc) << c.name;
        EXPECT_EQ(g.item(1, "xz").toInt(), c.xz) << c.name;
        EXPECT_EQ(g.textPending(), c.pending) << c.name;
    }
}

TEST_F(AcceptTextTest, HandlersCannotReEnterTheProtocol) {
    // The name-to-code pattern: the handler writes a code into the cell, accepts the pending
    // edit and refuses the typed text; the accept must not raise the event again. Its answer says
    // where the cursor goes: 1 keeps it on the code, 3 lets it move. Either way nothing typed is
    // left, so the next move takes nothing and raises nothing.
    const struct {
        int answer;
        int result;
    } cases[] = {{1, -1}, {3, -2}};
    for (const auto& c : cases) {
        events.errors.clear();
        events.changes.clear();
        events.errorAnswer = c.answer;
        int inner = 0;
        events.onError = [&](DataStore& s, const ItemEvent& e) {
            s.setItem(e.row, e.column, 10001);
            inner = s.acceptText();
        };
        EXPECT_EQ(type("tc", QStringLiteral("牛奶")), c.result) << c.answer;
        EXPECT_EQ(inner, 1);
        EXPECT_EQ(events.errors.size(), 1);
        EXPECT_TRUE(events.changes.isEmpty());
        EXPECT_EQ(g.item(1, "tc").toInt(), 10001);
        EXPECT_FALSE(g.textPending());
        EXPECT_EQ(g.text(), QStringLiteral("10001"));
        EXPECT_EQ(g.acceptText(), 1) << c.answer;
        EXPECT_EQ(events.errors.size(), 1);
    }

    events.onError = nullptr;
    events.onChange = [](DataStore& s, const ItemEvent&) { s.acceptText(); };
    EXPECT_EQ(type("tc", QStringLiteral("7")), 1);
    EXPECT_EQ(events.changes.size(), 1);
}

TEST_F(AcceptTextTest, UnchangedTextRaisesNothing) {
    EXPECT_EQ(type("ms", QStringLiteral("食品")), 1);
    EXPECT_EQ(type("tc", QStringLiteral("5.0")), 1);
    EXPECT_TRUE(events.changes.isEmpty());
    EXPECT_EQ(g.modifiedCount(), 0);
    EXPECT_EQ(g.acceptText(), 1);  // nothing pending
}

TEST_F(AcceptTextTest, UpdateAcceptsThePendingTextFirst) {
    events.errorAnswer = 1;
    type("tc", QStringLiteral("x"));
    EXPECT_EQ(g.update(), -1);  // the refused typing stops the save
    g.setText(QStringLiteral("8"));
    EXPECT_EQ(g.update(), 1);
    t.commit();
    EXPECT_EQ(gridtest::value(t, QStringLiteral("select tc from jmgtab where gz = 101")).toInt(), 8);
}

// The text typed into 日化's name belongs to 日化: whatever moves, adds or removes rows or takes
// the column out of reach takes it into that row first, through itemchanged on that row; a row
// that goes takes its text with it, and a new retrieval drops it. A refusal stops the change.
TEST_F(AcceptTextTest, ChangesOfTheRowsTakeTheTypedTextIntoItsRowFirst) {
    using Change = std::function<bool(DataStore&)>;
    const struct {
        const char* name;
        Change change;
        bool taken;    // itemchanged raised for 日化 and the name stored there
        bool pending;  // the text still waits afterwards
    } cases[] = {
        {"sort", [](DataStore& d) { d.setSort(QStringLiteral("gz D")); return d.sort(); }, true, false},
        {"insert above", [](DataStore& d) { return d.insertRow(1) == 1; }, true, false},
        {"insert at its row", [](DataStore& d) { return d.insertRow(2) == 2; }, true, false},
        {"append", [](DataStore& d) { return d.insertRow(0) == 4; }, true, false},
        {"delete above", [](DataStore& d) { return d.deleteRow(1); }, true, false},
        {"discard below", [](DataStore& d) { return d.discardRows(3, 3); }, true, false},
        {"hide its column", [](DataStore& d) { return d.modify(QStringLiteral("ms.visible=0")).isEmpty(); }, true, false},
        {"its column's width 0", [](DataStore& d) { return d.modify(QStringLiteral("ms.width=0")).isEmpty(); }, true, false},
        {"hide another column", [](DataStore& d) { return d.modify(QStringLiteral("tc.visible=0")).isEmpty(); }, false, true},
        {"delete its row", [](DataStore& d) { return d.deleteRow(2); }, false, false},
        {"discard its row", [](DataStore& d) { return d.discardRows(1, 2); }, false, false},
        {"retrieve", [](DataStore& d) { return d.retrieve() == 3; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g.setDefinition(define(gridtest::kDepartments));
        ASSERT_EQ(g.retrieve(), 3);
        events.changes.clear();
        events.changeAnswer = 0;
        ASSERT_TRUE(g.setRow(2) && g.setColumn(QStringLiteral("ms")));
        g.setText(QStringLiteral("洗化"));
        EXPECT_TRUE(c.change(g));
        ASSERT_EQ(events.changes.size(), c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(events.changes[0].row, 2);
        }
        const long long row = g.find(QStringLiteral("gz = 102"));
        if (row > 0) {
            EXPECT_EQ(g.item(row, "ms").toString(), c.taken ? QStringLiteral("洗化") : QStringLiteral("日化"));
        }
        EXPECT_EQ(g.textPending(), c.pending);
        if (c.pending) {
            EXPECT_EQ(g.textRow(), row);
        }
    }

    // Refused with the focus kept: nothing moves and the text waits in its cell.
    const Change refused[] = {
        [](DataStore& d) { d.setSort(QStringLiteral("gz D")); return d.sort(); },
        [](DataStore& d) { return d.insertRow(1) > 0; },
        [](DataStore& d) { return d.deleteRow(1); },
        [](DataStore& d) { return d.discardRows(3, 3); },
        [](DataStore& d) { return d.modify(QStringLiteral("ms.visible=0")).isEmpty(); },
    };
    for (const Change& change : refused) {
        g.setDefinition(define(gridtest::kDepartments));
        ASSERT_EQ(g.retrieve(), 3);
        events.changeAnswer = 1;
        ASSERT_TRUE(g.setRow(2) && g.setColumn(QStringLiteral("ms")));
        g.setText(QStringLiteral("洗化"));
        EXPECT_FALSE(change(g));
        EXPECT_FALSE(g.lastError().isEmpty());
        EXPECT_EQ(g.rowCount(), 3);
        EXPECT_EQ(g.find(QStringLiteral("gz = 102")), 2);
        EXPECT_EQ(g.describe(QStringLiteral("ms.visible")), QStringLiteral("1"));
        EXPECT_EQ(g.textRow(), 2);
        EXPECT_EQ(g.text(), QStringLiteral("洗化"));
    }
}

}  // namespace
