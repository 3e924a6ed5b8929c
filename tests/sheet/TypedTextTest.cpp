// Text typed into a cell is a change to its row: every command and gesture that sorts, adds,
// removes, hides or reads rows again with an editor open takes it into that row first (through
// the row's checks), or drops it where the command drops the edits; it never lands in another
// row. Made as a person makes them, through the frame's window.
#include "platform/gridview/GridView.h"
#include "sheet/GridInput.h"
#include "sheet/SheetFixture.h"

#include <QLineEdit>
#include <functional>

namespace {

using Kind = ui::ScriptedService::Kind;

// Notes each value the grid's checks are asked about, with the employee of the row asked; refuses
// the name "XX" and keeps the focus in the cell.
class w_typed_hs : public w_test_hs {
    Q_OBJECT
public:
    using w_test_hs::w_test_hs;
    QStringList checked;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override {
        checked << QStringLiteral("%1 %2 %3").arg(dw_1->item(row, QStringLiteral("yx_")).toString(), dwo, data);
        return data == QLatin1String("XX") ? 1 : 0;
    }
};

class TypedTextTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        staff(1, QStringLiteral("张三"), 3);
        staff(2, QStringLiteral("李四"), 1);
        staff(3, QStringLiteral("王五"), 2);
        sheet::registerSheet<w_typed_hs>(QStringLiteral("w_typed_hs"));
        g().g_gnbzw = QStringLiteral("1");  // header clicks sort
        g().g_szg = 1;                      // the column menu may hide columns
        g().g_dy = 21;                      // and the sheet may print
        frame->resize(1000, 600);
        frame->show();
    }

    testframe::SheetHandle<w_typed_hs> openShown() {
        auto sheet = frame.open<w_typed_hs>(QStringLiteral("w_typed_hs"), editable());
        if (sheet)
            gridinput::show(*sheet);
        return sheet;
    }
    void clickAt(const w_1_hs& sheet, const char* object, long long row, Qt::KeyboardModifiers modifiers = {}) {
        gridinput::windowClick(sheet, QString::fromLatin1(object), row, modifiers);
    }
    void fromColumnMenu(const w_1_hs& sheet, const char* object, long long row, const char* item) {
        gridinput::fromColumnMenu(sheet, QString::fromLatin1(object), row, item);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { real::key(&*frame, k, modifiers); }
    void type(const char* text) { real::type(&*frame, QString::fromLatin1(text)); }

    // The employees as the grid shows them, in its order.
    static QStringList shown(const w_1_hs& sheet) {
        QStringList out;
        for (long long r = 1; r <= sheet.dw_1->rowCount(); ++r)
            out << sheet.dw_1->itemText(r, 1) + QLatin1Char(':') + sheet.dw_1->itemText(r, 2);
        return out;
    }
    // What the editor shows is what the grid would store: the typed text in its own cell, else the
    // value of the current cell.
    static void expectEditorTruthful(const w_1_hs& sheet) {
        const grid::DataStore& d = *sheet.dw_1;
        if (d.textPending()) {
            EXPECT_EQ(d.textRow(), d.currentRow()) << "typed text out of sight";
            EXPECT_EQ(d.textColumn(), d.currentColumn()) << "typed text out of sight";
        }
        auto* line = qobject_cast<QLineEdit*>(sheet.dw_1_view->editor());
        if (!line)
            return;
        const QString truth = d.textPending() ? d.text() : d.itemText(d.currentRow(), d.currentColumn());
        EXPECT_EQ(line->text(), truth);
    }
};

struct Gesture {
    const char* name;
    std::function<void(w_typed_hs&)> act;
    bool selectAbove;      // row 1 selected too before typing (a deletion above the edited row)
    QStringList shown;     // employees afterwards, in the grid's order
    QStringList checked;   // values the checks saw, by employee
    QStringList stored;    // jygtab after F1
    int boxes = 0;         // message boxes answered on the way
};

TEST_P(TypedTextTest, TheTypedTextGoesIntoItsOwnRowWhateverMovesTheRows) {
    const QStringList renamed{"1:张三", "2:RR", "3:王五"};
    const QStringList asRead{"1:张三", "2:李四", "3:王五"};
    const Gesture gestures[] = {
        {"header 姓名", [this](w_typed_hs& s) { clickAt(s, "xm_t", 0); }, false,
         {"2:RR", "3:王五", "1:张三"}, {"2 xm RR"}, renamed},
        {"header 员工号 twice",
         [this](w_typed_hs& s) {
             clickAt(s, "yx__t", 0);
             clickAt(s, "yx__t", 0);
         },
         false, {"3:王五", "2:RR", "1:张三"}, {"2 xm RR"}, renamed},
        {"组合该列反向序 on 员工号", [this](w_typed_hs& s) { fromColumnMenu(s, "yx_", 1, "m_fxx"); }, false,
         {"3:王五", "2:RR", "1:张三"}, {"2 xm RR"}, renamed},
        {"组合该列正向序 on 岗位", [this](w_typed_hs& s) { fromColumnMenu(s, "gw_", 3, "m_zxx"); }, false,
         {"2:RR", "3:王五", "1:张三"}, {"2 xm RR"}, renamed},
        {"delete the row above",
         [this](w_typed_hs&) {
             ui->answer(1);
             key(Qt::Key_Delete, Qt::AltModifier);
         },
         true, {"2:RR", "3:王五"}, {"2 xm RR"}, {"2:RR", "3:王五"}, 1},
        {"delete the edited row",
         [this](w_typed_hs&) {
             ui->answer(1);
             key(Qt::Key_Delete, Qt::AltModifier);
         },
         false, {"1:张三", "3:王五"}, {}, {"1:张三", "3:王五"}, 1},
        {"增加", [this](w_typed_hs&) { key(Qt::Key_Insert); }, false,
         {"1:张三", "2:RR", "3:王五", ":"}, {"2 xm RR"}, renamed},
        {"取消该列 on 姓名", [this](w_typed_hs& s) { fromColumnMenu(s, "xm", 2, "m_qxgl"); }, false,
         {"1:张三", "2:RR", "3:王五"}, {"2 xm RR"}, renamed},
        // Reading again drops the edits without a question.
        {"重取", [this](w_typed_hs&) { key(Qt::Key_F5); }, false, asRead, {}, asRead},
        {"万能查询器, saving",
         [this](w_typed_hs& s) {
             s_j answer = s.i_j;
             answer.r = QString();
             ui::Message m;
             m.powerobjectparm = answer;
             ui->answerWindow(m);
             ui->answer(1);
             key(Qt::Key_F7);
         },
         false, renamed, {"2 xm RR"}, renamed, 1},
        {"打印",
         [this](w_typed_hs&) {
             ui->answerWindow(ui::Message());
             key(Qt::Key_F2);
         },
         false, renamed, {"2 xm RR"}, renamed},
    };
    for (const Gesture& c : gestures) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from jygtab"));
        exec(QStringLiteral("delete from i_dzbgj"));
        staff(1, QStringLiteral("张三"), 3);
        staff(2, QStringLiteral("李四"), 1);
        staff(3, QStringLiteral("王五"), 2);
        ui->clear();
        auto sheet = openShown();
        ASSERT_TRUE(sheet);
        if (c.selectAbove) {
            // Rows 1 and 2 selected, and the sheet keeps row 2.
            sheet->mayDelete = [&](long row) { return sheet->dw_1->item(row, QStringLiteral("yx_")).toInt() != 2; };
            clickAt(*sheet, "xm", 1);
        }
        clickAt(*sheet, "xm", 2, c.selectAbove ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_TRUE(qobject_cast<QLineEdit*>(sheet->dw_1_view->editor()));
        type("RR");
        ASSERT_EQ(sheet->dw_1->text(), QStringLiteral("RR"));

        c.act(*sheet);
        EXPECT_EQ(shown(*sheet), c.shown);
        EXPECT_EQ(sheet->checked, c.checked);
        expectEditorTruthful(*sheet);

        key(Qt::Key_F1);
        EXPECT_EQ(staffRows(), c.stored);
        EXPECT_EQ(ui->count(Kind::MessageBox), c.boxes) << ui->boxes().value(0).text.toStdString();
    }
}

// A typed text that the row's checks refuse stops what would move the rows away from it: the rows,
// the sort and the columns stay, and the text waits in its cell's editor.
TEST_P(TypedTextTest, ARefusedTextStopsWhatWouldMoveItsRow) {
    const Gesture gestures[] = {
        {"header 姓名", [this](w_typed_hs& s) { clickAt(s, "xm_t", 0); }, false, {}, {}, {}},
        {"组合该列反向序 on 员工号", [this](w_typed_hs& s) { fromColumnMenu(s, "yx_", 1, "m_fxx"); }, false,
         {}, {}, {}},
        {"delete the row above",
         [this](w_typed_hs&) {
             ui->answer(1);
             key(Qt::Key_Delete, Qt::AltModifier);
         },
         true, {}, {}, {}},
        {"取消该列 on 姓名", [this](w_typed_hs& s) { fromColumnMenu(s, "xm", 2, "m_qxgl"); }, false, {}, {},
         {}},
        {"增加", [this](w_typed_hs&) { key(Qt::Key_Insert); }, false, {}, {}, {}},
    };
    for (const Gesture& c : gestures) {
        SCOPED_TRACE(c.name);
        ui->clear();
        auto sheet = openShown();
        ASSERT_TRUE(sheet);
        sheet->i_ad = QStringLiteral("gw_ D");
        if (c.selectAbove)
            clickAt(*sheet, "xm", 1);
        clickAt(*sheet, "xm", 2, c.selectAbove ? Qt::ControlModifier : Qt::NoModifier);
        type("XX");

        c.act(*sheet);
        EXPECT_EQ(shown(*sheet), (QStringList{"1:张三", "2:李四", "3:王五"}));
        EXPECT_FALSE(sheet->checked.isEmpty());
        EXPECT_EQ(sheet->i_ad, QStringLiteral("gw_ D"));
        EXPECT_EQ(sheet->dw_1->describe(QStringLiteral("xm.visible")), QStringLiteral("1"));
        EXPECT_EQ(sheet->dw_1->deletedCount(), 0);
        EXPECT_EQ(sheet->dw_1->currentRow(), 2);
        ASSERT_TRUE(sheet->dw_1_view->editor());
        EXPECT_EQ(sheet->dw_1_view->editText(), QStringLiteral("XX"));
        expectEditorTruthful(*sheet);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from i_dzbgj where abc = 2")).toInt(), 0);
}

BACKOFFICE_BOTH_BACKENDS(TypedTextTest);

}  // namespace

#include "TypedTextTest.moc"
