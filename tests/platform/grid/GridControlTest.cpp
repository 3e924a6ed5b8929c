/*
 * Drives two GridControl objects inside one window with real mouse and key events and checks that
 * each control's Relay handlers receive their events in the control's own terms: row numbers,
 * column names, coordinates converted from pixels to units and key codes. Window logs every
 * handler call into a list the fixture owns, so the log survives the window being destroyed in the
 * last test. Handler answers matter: what itemchanged returns decides whether a typed value is
 * kept.
 */
#include "GridFixture.h"
#include "Typing.h"
#include "platform/gridview/GridControl.h"
#include "platform/gridview/GridView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Units.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace grid;
using gridtest::define;

namespace {

// Two updatable columns: yx_, a whole number read from yx#, and xm, a text, so typing non-digits
// into yx_ cannot be converted.
const char* kList = R"j({
  "select": "SELECT yx#, xm FROM jygtab",
  "table": "jygtab",
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "header": "员工号", "x": 9, "width": 229, "tab": 10},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 247, "width": 325, "tab": 20}
  ]})j";

// A window holding two grid controls, as the sheets hold theirs; every handler writes into a log
// that outlives the window.
class Window : public QWidget {
public:
    explicit Window(QStringList& log) : log_(log) {
        dw_1.create(this, QStringLiteral("dw_1"));
        dw_2.create(this, QStringLiteral("dw_2"));
        // Both controls get the same definition and handlers; each handler captures its control's
        // object name, which prefixes the log line so events of dw_1 and dw_2 can be told apart.
        for (GridControl* c : {&dw_1, &dw_2}) {
            (*c)->setDefinition(define(kList));
            const QString name = (*c)->objectName();
            GridControl::Relay& on = c->on;
            on.itemchanged = [this, name](long row, const QString& dwo, const QString& data) {
                // Answers with changeAnswer, which a test sets to 1 to refuse a change.
                return note(name + QStringLiteral("_itemchanged %1 %2 %3").arg(row).arg(dwo, data), changeAnswer);
            };
            on.itemerror = [this, name](long row, const QString& dwo, const QString& data) {
                return note(name + QStringLiteral("_itemerror %1 %2 %3").arg(row).arg(dwo, data), 1);
            };
            on.clicked = [this, name](const ControlPointer& p) {
                note(name + QStringLiteral("_clicked %1 %2 %3 %4 %5").arg(p.xpos).arg(p.ypos).arg(p.row).arg(p.dwo).arg(p.keyflags));
            };
            on.ue_key = [this, name](int key, unsigned long keyflags) {
                return note(name + QStringLiteral("_ue_key %1 %2").arg(key).arg(keyflags), 0);
            };
            on.rowfocuschanged = [this, name](long row) { note(name + QStringLiteral("_rowfocuschanged %1").arg(row)); };
        }
        // Fixed geometry keeps the two controls apart, so a click on dw_1 cannot land on dw_2.
        dw_1.view()->setGeometry(0, 0, 400, 200);
        dw_2.view()->setGeometry(0, 210, 400, 200);
    }

    GridControl dw_1;
    GridControl dw_2;
    // What itemchanged answers; 0 lets the change through.
    int changeAnswer = 0;

private:
    int note(const QString& line, int answer = 0) {
        log_ << line;
        return answer;
    }
    // A reference to a list owned by the fixture, so anything noted while the window is torn down
    // is still recorded and caught.
    QStringList& log_;
};

class GridControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<Window>(log);
        for (GridControl* c : {&window->dw_1, &window->dw_2}) {
            // One row in each control, column 1 set to 7 and column 2 to a name, before the window
            // is shown.
            const long long r = (*c)->insertRow(0);
            (*c)->setItem(r, 1, 7);
            (*c)->setItem(r, 2, QStringLiteral("张三"));
        }
        window->show();
        window->activateWindow();
        // Clicks and keys need an active window; ASSERT stops the test if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Types into dw_1's cell as an input method does.
    void type(const char* column, const QString& text) {
        GridControl& c = window->dw_1;
        ASSERT_TRUE(c->setRow(1));
        ASSERT_TRUE(c->setColumn(QString::fromLatin1(column)));
        c.view()->setFocus();
        // Lets the focus change open the cell editor before text is sent to it.
        QCoreApplication::processEvents();
        gridtest::typeInto(c.view()->editor(), text);
    }

    testui::Scripted ui;
    QStringList log;
    std::unique_ptr<Window> window;
};

TEST_F(GridControlTest, HandsEachControlsEventsToItsOwnHandlersInTheSystemsTerms) {
    GridView* view = window->dw_1.view();
    const QRect cell = view->objectRect(QStringLiteral("xm"), 1);
    ASSERT_FALSE(cell.isEmpty());
    QWidget* viewport = view->table()->viewport();
    // Clicked with Shift and Control held; objectRect is in the view's pixels, so its centre is
    // mapped into the viewport that takes mouse events. The expected line pairs these modifiers
    // with keyflags 3 and the centre converted to units.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, viewport->mapFrom(view, cell.center()));
    EXPECT_EQ(log.filter(QStringLiteral("_clicked")),
              QStringList{QStringLiteral("dw_1_clicked %1 %2 1 xm 3")
                              .arg(ui::pixelsToUnitsX(cell.center().x()))
                              .arg(ui::pixelsToUnitsY(cell.center().y()))});

    log.clear();
    type("yx_", QStringLiteral("12"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    // Return reaches ue_key as the Enter code with no flags, and the typed 12 is reported for row
    // 1, column yx_.
    EXPECT_TRUE(log.contains(QStringLiteral("dw_1_ue_key %1 0").arg(ui::keys::Enter)));
    EXPECT_TRUE(log.contains(QStringLiteral("dw_1_itemchanged 1 yx_ 12")));
    EXPECT_EQ(window->dw_1->item(1, 1).toInt(), 12);
    EXPECT_EQ(log.filter(QStringLiteral("dw_2_")), QStringList());

    // A refusal keeps the value; a text the column cannot hold goes to the error event.
    log.clear();
    // From here itemchanged refuses, so the accepted 13 is dropped and the item stays 12.
    window->changeAnswer = 1;
    type("yx_", QStringLiteral("13"));
    window->dw_1->acceptText();
    EXPECT_EQ(window->dw_1->item(1, 1).toInt(), 12);
    type("yx_", QStringLiteral("x"));
    window->dw_1->acceptText();
    // The itemerror handler answers 1, so the text goes to it rather than to a grid message.
    EXPECT_TRUE(log.contains(QStringLiteral("dw_1_itemerror 1 yx_ x")));
}

TEST_F(GridControlTest, WithoutAHandlerAnEventGetsTheGridsOwnAnswer) {
    GridControl& c = window->dw_2;
    // An empty Relay removes every handler.
    c.on = GridControl::Relay();
    log.clear();
    const long long r = c->insertRow(0);
    c->setRow(r);
    c->setColumn(1);
    c.view()->setFocus();
    QCoreApplication::processEvents();
    auto* line = qobject_cast<QLineEdit*>(c.view()->editor());
    ASSERT_TRUE(line);
    QTest::keyClicks(line, QStringLiteral("x"));
    // No itemerror handler: the grid refuses with its own message.
    ui->answer(1);
    // -1 marks the refused text, and exactly one message box was shown.
    EXPECT_EQ(c->acceptText(), -1);
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::MessageBox), 1);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("8"));
    // A valid number is accepted with 1 and stored.
    EXPECT_EQ(c->acceptText(), 1);
    EXPECT_EQ(c->item(r, 1).toInt(), 8);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridControlTest, AWindowGoingAwayHearsNothingFromItsControls) {
    // Text typed and pending in a cell with the focus: a view that outlived its window, or a
    // relay that outlived its view, would hand the focus change or the text to a window or data
    // side that is gone.
    type("xm", QStringLiteral("李四"));
    QPointer<GridView> views[] = {window->dw_1.view(), window->dw_2.view()};
    log.clear();
    // Destroying the window with text still pending in dw_1 must log nothing and must take both
    // views with it.
    window.reset();
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    for (const QPointer<GridView>& v : views)
        EXPECT_TRUE(v.isNull());
}

}  // namespace
