// Mouse gestures on the grid view as a person makes them: each event goes to the widget under the
// pointer at that moment, which after the first press on a cell that takes typing is its editor.
#include "GridFixture.h"
#include "Typing.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "support/WindowInput.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace grid;

namespace {

// A name that takes typing, a post from a list, a number that takes no cursor at all and a
// protected remark.
const char* kGrid = R"j({
  "select": "SELECT yx#, xm, gw#, bz FROM jygtab",
  "table": "jygtab",
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "header": "员工号", "x": 9, "width": 229},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 247, "width": 325, "tab": 10},
    {"name": "gw_", "db": "gw#", "type": "long", "update": true, "header": "岗位", "x": 581, "width": 250, "tab": 20,
     "edit": {"style": "codetable", "values": [["收银", 7], ["经理", 1]]}},
    {"name": "bz", "type": "char(20)", "update": true, "header": "备注", "x": 840, "width": 300, "tab": 30,
     "protect": "1"}
  ]})j";

// What the window heard, one line an event; a double click may take the focus elsewhere, as a
// handler that opens a window does.
class Window : public ViewEvents {
public:
    QStringList log;
    std::function<void()> onDoubleClick;

    void clicked(GridView&, const PointerEvent& e) override { note("clicked", e); }
    void doubleClicked(GridView&, const PointerEvent& e) override {
        note("doubleclicked", e);
        if (onDoubleClick)
            onDoubleClick();
    }
    void rbuttonDown(GridView&, const PointerEvent& e) override { note("rbuttondown", e); }

    QStringList of(const char* kind) const {
        QStringList out;
        for (const QString& line : log)
            if (line.startsWith(QLatin1String(kind) + QLatin1Char(' ')))
                out << line;
        return out;
    }

private:
    void note(const char* kind, const PointerEvent& e) {
        log << QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(e.row).arg(e.object);
    }
};

class GridGestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.setDefinition(gridtest::define(kGrid));
        for (int i = 1; i <= 3; ++i) {
            const long long r = store.insertRow(0);
            store.setItem(r, QStringLiteral("yx_"), i);
            store.setItem(r, QStringLiteral("xm"), QStringLiteral("张三%1").arg(i));
            store.setItem(r, QStringLiteral("gw_"), 7);
        }
        store.setRow(1);
        view = new GridView(&top);
        view->setDataStore(&store);
        view->setEvents(&window);
        other = new QLineEdit(&top);
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(view, 1);
        layout->addWidget(other);
        top.resize(800, 300);
        top.show();
        QApplication::setActiveWindow(&top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
        view->setFocus();
        QCoreApplication::processEvents();
    }

    // The middle of an object, in the view's pixels.
    QPoint at(const char* object, long long row) const { return real::cell(view, row, QString::fromLatin1(object)); }
    QHeaderView* header() const { return view->table()->horizontalHeader(); }
    int section(const char* column) const { return view->model()->modelColumnOf(QString::fromLatin1(column)); }

    DataStore store;
    Window window;
    QWidget top;
    GridView* view = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(GridGestureTest, ADoubleClickIsRaisedOnceWhereverItsSecondHalfLands) {
    enum Lands { Viewport, LineEdit, List };
    const struct {
        const char* what;
        const char* column;
        long long row;
        Lands lands;
    } cases[] = {
        {"a name in another row", "xm", 2, LineEdit},
        {"the name being edited", "xm", 2, LineEdit},
        {"a post", "gw_", 3, List},
        {"a number without the cursor", "yx_", 1, Viewport},
        {"a protected remark", "bz", 2, Viewport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.log.clear();
        const real::Took took = real::doubleClick(view, at(c.column, c.row));
        switch (c.lands) {
        case Viewport: EXPECT_EQ(took, view->table()->viewport()); break;
        case LineEdit: EXPECT_TRUE(took.is<QLineEdit>()); break;
        case List: EXPECT_TRUE(took.is<QComboBox>()); break;
        }
        EXPECT_EQ(window.of("doubleclicked"), QStringList{QStringLiteral("doubleclicked %1 %2").arg(c.row).arg(c.column)});
        EXPECT_EQ(store.currentRow(), c.row);
        // The list stays up: a double click is no request for it.
        if (auto* box = qobject_cast<QComboBox*>(view->editor())) {
            EXPECT_FALSE(box->view()->isVisible());
        }
    }
}

TEST_F(GridGestureTest, AHandlerThatTakesTheFocusAwayLeavesNoEditorOpen) {
    window.onDoubleClick = [this] { other->setFocus(); };
    for (const char* column : {"xm", "gw_"}) {
        SCOPED_TRACE(column);
        view->setFocus();
        const real::Took took = real::doubleClick(view, at(column, 2));
        EXPECT_NE(took, view->table()->viewport());
        EXPECT_EQ(window.of("doubleclicked").size(), 1);
        EXPECT_EQ(view->editor(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), other);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        window.log.clear();
    }
    // Back in the grid, the current cell is edited again.
    view->setFocus();
    EXPECT_TRUE(qobject_cast<QComboBox*>(view->editor()));
}

// A cell clicked first and double clicked later: the first press of the double click lands on
// the open editor, and on a list drops the list, which then takes the rest of the double click.
TEST_F(GridGestureTest, ADoubleClickOnAnOpenEditorIsTheGridsAndLeavesNoListDropped) {
    for (const bool handlerTakesFocus : {false, true}) {
        for (const char* column : {"xm", "gw_"}) {
            SCOPED_TRACE(std::string(column) + (handlerTakesFocus ? " with a window opened" : ""));
            window.onDoubleClick = handlerTakesFocus ? std::function<void()>([this] { other->setFocus(); }) : nullptr;
            view->setFocus();
            real::click(view, real::cell(view, 2, QString::fromLatin1(column)));
            ASSERT_TRUE(view->editor());
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
            window.log.clear();
            real::doubleClick(view, real::cell(view, 2, QString::fromLatin1(column)));
            EXPECT_EQ(window.of("doubleclicked"), QStringList{QStringLiteral("doubleclicked 2 %1").arg(column)});
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(store.item(2, QStringLiteral("gw_")).toInt(), 7);
            if (handlerTakesFocus) {
                EXPECT_EQ(view->editor(), nullptr);
                EXPECT_EQ(QApplication::focusWidget(), other);
            } else {
                EXPECT_TRUE(view->editor());
            }
        }
    }
}

TEST_F(GridGestureTest, ARightClickIsTheGridsOnACellWithOrWithoutAnEditor) {
    const struct {
        const char* what;
        const char* column;
        long long row;
        bool editor;
    } cases[] = {
        {"a name being edited", "xm", 1, true},
        {"a post being edited", "gw_", 1, true},
        {"a number without the cursor", "yx_", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        real::click(view, at(c.column, 1));
        if (c.editor) {
            ASSERT_TRUE(view->editor());
        }
        if (qobject_cast<QLineEdit*>(view->editor()))
            gridtest::typeInto(view->editor(), QStringLiteral("李"));
        window.log.clear();
        const real::Took took = real::rightClick(view, at(c.column, c.row));
        EXPECT_EQ(took == view->table()->viewport(), !c.editor);
        EXPECT_EQ(window.log, QStringList{QStringLiteral("rbuttondown %1 %2").arg(c.row).arg(c.column)});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(store.currentRow(), 1);
        store.acceptText();
    }
}

TEST_F(GridGestureTest, OnlyAPressAndReleaseThatChangedNoColumnClicksTheHeader) {
    const QPoint name = view->mapToGlobal(at("xm_t", 0));
    const QPoint post = view->mapToGlobal(at("gw__t", 0));
    QWidget* h = header()->viewport();
    const auto drag = [h](QPoint from, QPoint to) {
        QTest::mousePress(h, Qt::LeftButton, {}, h->mapFromGlobal(from));
        QTest::mouseMove(h, h->mapFromGlobal((from + to) / 2));
        QTest::mouseMove(h, h->mapFromGlobal(to));
        QTest::mouseRelease(h, Qt::LeftButton, {}, h->mapFromGlobal(to));
    };

    // The name dragged behind the post.
    const int before = header()->visualIndex(section("xm"));
    drag(name, post + QPoint(header()->sectionSize(section("gw_")) / 3, 0));
    EXPECT_NE(header()->visualIndex(section("xm")), before);
    // The post's right edge dragged wider.
    const int width = header()->sectionSize(section("gw_"));
    const QPoint edge = view->mapToGlobal(view->objectRect(QStringLiteral("gw__t"), 0).topRight()) + QPoint(0, 5);
    drag(edge, edge + QPoint(40, 0));
    EXPECT_GT(header()->sectionSize(section("gw_")), width);
    EXPECT_TRUE(window.of("clicked").isEmpty());

    // A real click; a double click is one click and a double click.
    real::click(view, at("xm_t", 0));
    EXPECT_EQ(window.of("clicked"), QStringList{QStringLiteral("clicked 0 xm_t")});
    window.log.clear();
    real::doubleClick(view, at("gw__t", 0));
    EXPECT_EQ(window.log, (QStringList{QStringLiteral("clicked 0 gw__t"), QStringLiteral("doubleclicked 0 gw__t")}));
}

}  // namespace
