// The base sheet driven through the frame's menu on the demo database.
#include "FrameFixture.h"
#include "RecordingSheet.h"
#include "frame/m_menu.h"
#include "platform/db/Schema.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridView.h"
#include "shared/OpenSheet.h"
#include "sheet/w_1_hs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// The staff grid as a sheet of its own, with nothing but the base sheet's scripts.
class w_demo_hs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_demo_hs(QWidget* parent = nullptr) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }
};

// A second sheet class, opened from the first as the staff sheet opens its responsibility sheet.
class w_demo2_hs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_demo2_hs(QWidget* parent = nullptr) : w_1_hs(parent) { dw_1->setDefinition(QStringLiteral("dw_6_yg")); }
};

// Stands for the menu sheet: the first sheet of the frame, with a widget that takes the focus.
class MenuSheetStandIn : public QWidget {
public:
    MenuSheetStandIn() { (new QVBoxLayout(this))->addWidget(new QTreeWidget(this)); }
};

class SheetInFrameTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(t().runScript(db::Schema::demoScript())) << t().sqlerrtext.toStdString();
        g().g_yxh = 1;
        g().g_jh = 1;
        sheet::registerSheet<w_demo_hs>(QStringLiteral("w_demo_hs"));
        sheet::registerSheet<w_demo2_hs>(QStringLiteral("w_demo2_hs"));
    }
    // Opens the staff sheet as the program opens a sheet.
    // The parameter of a sheet opened for editing.
    static s_w0 editable() {
        s_w0 parm;
        parm.q1 = true;
        return parm;
    }
    w_demo_hs* openDemo(const s_w0& parm) {
        auto* sheet = qobject_cast<w_demo_hs*>(openSheet(QStringLiteral("w_demo_hs"), parm));
        EXPECT_TRUE(sheet);
        return sheet;
    }
    void click(const char* item) {
        QAction* a = frame->menu()->item(QString::fromLatin1(item));
        ASSERT_TRUE(a) << item;
        a->trigger();
    }
    // The frame on screen with a stand-in for the menu sheet; no message notice on closing.
    QMdiSubWindow* showWithMenuSheet() {
        exec(QStringLiteral("update tzygb set tzb = 1"));
        frame->resize(1000, 700);
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QMdiSubWindow* menuSub = frame->mdi_1()->addSubWindow(new MenuSheetStandIn);
        menuSub->show();
        return menuSub;
    }
    int staffCount() { return value(QStringLiteral("select count(*) from jygtab where yx# > 0")).toInt(); }
};

TEST_P(SheetInFrameTest, RetrievesInsertsSavesDeletesAndClosesFromTheMenuAndEsc) {
    s_w0 parm = editable();
    parm.tbh = 6;
    auto* sheet = openDemo(parm);
    grid::DataStore& dw = *sheet->dw_1;
    const int staff = staffCount();
    ASSERT_GT(staff, 0);
    EXPECT_EQ(dw.rowCount(), staff);

    click("m_insert");
    ASSERT_TRUE(sheet->i_xb);
    EXPECT_EQ(dw.currentRow(), staff + 1);
    dw.setItem(sheet->i_row, QStringLiteral("yx_"), 9001);
    dw.setItem(sheet->i_row, QStringLiteral("xm"), QStringLiteral("试用"));
    click("m_save");
    EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = 9001")).toString(), QStringLiteral("试用"));

    click("m_retrieve");
    EXPECT_EQ(dw.rowCount(), staff + 1);
    const long long row = dw.find(QStringLiteral("yx_ = 9001"));
    ASSERT_GT(row, 0);
    dw.setRow(row);
    dw.selectRow(row, true);
    ui->answer(1);
    click("m_d");
    EXPECT_EQ(dw.rowCount(), staff);
    click("m_save");
    EXPECT_EQ(staffCount(), staff);

    const QVariant first = dw.item(1, QStringLiteral("yx_"));
    const QString name = dw.item(1, QStringLiteral("xm")).toString();
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("改名"));
    ui->answerWindow(QString());  // the demo holds unread messages for employee 1
    ui->answer(2);                // do not save
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(sheet, &esc);
    EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 1);
    EXPECT_TRUE(frame->mdi_1()->subWindowList().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = :n"), {{"n", first}}).toString(), name);
    EXPECT_EQ(boxTexts(), (QStringList{"删除确认/你真要删除吗？", "确认/数据已有改变，确认是否存盘？"}));
}

// Shows every message box and modal window as a window of its own and answers from the queue.
// The window stays up until hide(): as under a window manager, the frame gets the activation back
// only after the command that asked has gone on.
class WindowedAnswers : public ui::ScriptedService {
public:
    int messageBox(const ui::MessageBox& box) override {
        show();
        return ScriptedService::messageBox(box);
    }
    ui::Message openWithParm(const QString& window, const ui::Message& parm, QWidget* parent) override {
        show();
        return ScriptedService::openWithParm(window, parm, parent);
    }
    void hide() { shown_.reset(); }

private:
    void show() {
        shown_.reset();
        shown_ = std::make_unique<QDialog>(QApplication::activeWindow());
        shown_->setWindowModality(Qt::ApplicationModal);
        shown_->show();
        shown_->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == shown_.get(); }));
    }
    std::unique_ptr<QDialog> shown_;
};

TEST_P(SheetInFrameTest, TheActiveSheetStaysInFrontWithTheFocusAfterAModalAnswer) {
    frame->resize(1000, 700);
    frame->show();
    frame->mdi_1()->addSubWindow(new MenuSheetStandIn)->show();
    auto* sheet = openDemo(editable());
    QMdiSubWindow* sub = frame->mdi_1()->activeSubWindow();
    ASSERT_EQ(sub->widget(), sheet);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    grid::DataStore& dw = *sheet->dw_1;

    // Both commands drop the grid's open editor, the widget with the focus, while the frame waits
    // for the activation.
    const auto confirmDelete = [](WindowedAnswers& ui) { ui.answer(1); };
    const auto queryAll = [sheet](WindowedAnswers& ui) {
        s_j answer = sheet->i_j;
        answer.r.clear();
        ui::Message m;
        m.powerobjectparm = answer;
        ui.answerWindow(m);
        ui.answer(2);  // the deletion before is not saved
    };
    const struct {
        const char* item;
        std::function<void(WindowedAnswers&)> answer;
    } commands[] = {{"m_d", confirmDelete}, {"m_query", queryAll}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.item);
        const long long rows = dw.rowCount();
        dw.setRow(rows);
        dw.setColumn(QStringLiteral("xm"));
        dw.selectRow(rows, true);
        sheet->dw_1_view->setFocus();
        ASSERT_TRUE(sheet->dw_1_view->editor());
        ASSERT_TRUE(sheet->dw_1_view->editor()->hasFocus());

        auto windowed = std::make_unique<WindowedAnswers>();
        windowed->onUnexpected([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        windowed->reportErrorBoxesAtOnce();
        WindowedAnswers& answers = *windowed;
        auto scripted = ui::install(std::move(windowed));
        command.answer(answers);
        frame->menu()->item(QString::fromLatin1(command.item))->trigger();
        EXPECT_FALSE(answers.pending());
        answers.hide();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ui::install(std::move(scripted));

        EXPECT_EQ(frame->mdi_1()->activeSubWindow(), sub);
        EXPECT_TRUE(sub->isMaximized());
        EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(dw.rowCount(), staffCount());
}

// A sheet opens maximised; restored, or put back from an icon, it has a usable size.
TEST_P(SheetInFrameTest, ARestoredSheetIsNoBareTitleBar) {
    frame->resize(1000, 700);
    frame->show();
    auto* sheet = openDemo(s_w0());
    QMdiSubWindow* sub = frame->mdi_1()->activeSubWindow();
    ASSERT_EQ(sub->widget(), sheet);
    ASSERT_TRUE(sub->isMaximized());
    const QSize area = frame->mdi_1()->viewport()->size();
    for (const auto put : {&QWidget::showNormal, &QWidget::showMinimized}) {
        (sub->*put)();
        sub->showNormal();
        EXPECT_GE(sub->width(), area.width() / 2);
        EXPECT_GE(sub->height(), area.height() / 2);
        sub->showMaximized();
    }
}

// With the menu sheet maximised a sheet opens filling the client area; restored, or put back
// from an icon, it has two thirds of it.
TEST_P(SheetInFrameTest, ASheetOpenedOverTheMaximisedMenuSheetFillsTheArea) {
    ui::registerWindow(QStringLiteral("w_menu"), [](const QString&, ui::Message&, QWidget* parent) -> QWidget* {
        return new w_menu(parent);
    });
    frame->resize(1000, 700);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QWidget* menuSheet = openSheet(QStringLiteral("w_menu"));
    QMdiArea* area = frame->mdi_1();
    QMdiSubWindow* menuSub = area->activeSubWindow();
    ASSERT_EQ(menuSub->widget(), menuSheet);
    menuSub->showMaximized();
    QApplication::processEvents();

    auto* sheet = openDemo(editable());
    QApplication::processEvents();
    QMdiSubWindow* sub = area->activeSubWindow();
    ASSERT_EQ(sub->widget(), sheet);
    const QRect client = area->viewport()->rect();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), client);
    EXPECT_FALSE(menuSub->isMaximized());

    const QSize twoThirds = client.size() * 2 / 3;
    sub->showNormal();
    EXPECT_EQ(sub->size(), twoThirds);
    sub->showMaximized();
    sub->showMinimized();
    QApplication::processEvents();
    sub->showNormal();
    EXPECT_EQ(sub->size(), twoThirds);
}

// A sheet opened from the menu sheet has the keyboard at once: Esc, pressed where the focus is,
// closes it, over the menu sheet maximised or not.
TEST_P(SheetInFrameTest, ASheetOpenedFromTheMenuSheetClosesOnEscAtOnce) {
    QMdiSubWindow* menuSub = showWithMenuSheet();
    QWidget* menuSheet = menuSub->widget();
    QMdiArea* area = frame->mdi_1();
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        if (maximised)
            menuSub->showMaximized();
        area->setActiveSubWindow(menuSub);
        menuSheet->findChild<QTreeWidget*>()->setFocus();
        auto* sheet = openDemo(editable());
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        ASSERT_EQ(sub->widget(), sheet);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(sheet->isAncestorOf(focus)) << focus->metaObject()->className();
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(area->subWindowList().contains(sub));
        EXPECT_EQ(area->subWindowList().size(), 1);
    }
}

// Closing a sheet that was opened from another brings back the one it was opened from, not the
// menu sheet that was opened first, whether the sheets are maximised or not.
TEST_P(SheetInFrameTest, ClosingASheetBringsBackTheSheetThatWasActiveBeforeIt) {
    QMdiSubWindow* menuSub = showWithMenuSheet();
    QMdiArea* area = frame->mdi_1();
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        if (maximised)
            menuSub->showMaximized();
        area->setActiveSubWindow(menuSub);
        auto* first = openDemo(editable());
        QApplication::processEvents();
        QMdiSubWindow* firstSub = area->activeSubWindow();
        ASSERT_EQ(firstSub->widget(), first);
        QWidget* second = openSheet(QStringLiteral("w_demo2_hs"), editable());
        QApplication::processEvents();
        ASSERT_EQ(area->activeSubWindow()->widget(), second);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_EQ(area->subWindowList().size(), 2);
        EXPECT_EQ(area->activeSubWindow(), firstSub);
        firstSub->close();
        QApplication::processEvents();
        ASSERT_EQ(area->subWindowList().size(), 1);
    }
}

TEST_P(SheetInFrameTest, AnExitThatASheetStopsLeavesTheMenuSheetAndTheSheetOpen) {
    exec(QStringLiteral("update tzygb set tzb = 1"));
    exec(QStringLiteral("update jjwtab set uig = 1 where j# = 1"));
    refuse(QStringLiteral("update"), QStringLiteral("jygtab"), QStringLiteral("拒绝写入"), QStringLiteral("new.xm = '拒绝'"));
    frame->show();
    auto* menuSheet = new w_menu;
    QMdiSubWindow* menuSub = frame->mdi_1()->addSubWindow(menuSheet);
    menuSub->setAttribute(Qt::WA_DeleteOnClose);
    menuSub->show();
    auto* sheet = openDemo(editable());
    QMdiSubWindow* sheetSub = frame->mdi_1()->activeSubWindow();
    grid::DataStore& dw = *sheet->dw_1;
    const QVariant first = dw.item(1, QStringLiteral("yx_"));
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("拒绝"));

    // Exit from the maximised menu sheet; the sheet's save is refused and it stays open. Its save
    // question is asked with the sheet in front.
    frame->mdi_1()->setActiveSubWindow(menuSub);
    menuSub->showMaximized();
    QList<QMdiSubWindow*> inFront;
    ui->onBox([&](const ui::MessageBox&) { inFront << frame->mdi_1()->activeSubWindow(); });
    ui->answer(1);  // 真要退出系统吗？
    ui->answer(1);  // 数据已有改变，确认是否存盘？
    click("m_exit");
    ASSERT_GE(inFront.size(), 2);
    EXPECT_EQ(inFront[1], sheetSub);
    EXPECT_TRUE(sheetSub->isMaximized());
    ui->onBox({});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(menuSheet->closes, 0);
    EXPECT_EQ(frame->mdi_1()->subWindowList(), (QList<QMdiSubWindow*>{menuSub, sheetSub}));
    EXPECT_EQ(frame->mdi_1()->activeSubWindow(), sheetSub);
    EXPECT_EQ(dw.item(1, QStringLiteral("xm")).toString(), QStringLiteral("拒绝"));
    EXPECT_TRUE(sheet->hasChanges());
    EXPECT_TRUE(boxTexts().last().contains(QStringLiteral("拒绝写入")));
    EXPECT_EQ(value(QStringLiteral("select uig from jjwtab where j# = 1")).toInt(), 1);

    // With an acceptable value the next exit saves it and closes everything.
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("王大"));
    frame->mdi_1()->setActiveSubWindow(menuSub);
    ui->answer(1);
    ui->answer(1);
    click("m_exit");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(menuSheet->closes, 1);
    EXPECT_EQ(value(QStringLiteral("select xm from jygtab where yx# = :n"), {{"n", first}}).toString(),
              QStringLiteral("王大"));
    EXPECT_EQ(value(QStringLiteral("select uig from jjwtab where j# = 1")).toInt(), 0);
}

// F7 with changes on a document that may not be changed: "Yes" to the save question says why
// nothing was saved, and the sheet keeps its rows, its condition and its title.
TEST_P(SheetInFrameTest, F7OnALockedSheetSaysWhyItKeepsTheSheet) {
    frame->resize(1000, 700);
    frame->show();
    g().g_zdxg = true;
    const struct {
        const char* name;
        int zdr;  // read-only
        int zd;   // the maker, when only he may change it
    } cases[] = {{"read-only", 1, 0}, {"another maker's", 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_w0 parm = editable();
        parm.zdr = c.zdr;
        parm.zd = c.zd;
        auto* sheet = openDemo(parm);
        ASSERT_TRUE(sheet->locked());
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        grid::DataStore& dw = *sheet->dw_1;
        const long long rows = dw.rowCount();
        dw.setItem(1, QStringLiteral("xm"), QStringLiteral("改名"));
        g().g_nsql = QStringLiteral(" and yx#>0");
        sheet->setWindowTitle(QStringLiteral("员工信息表"));
        const s_j before = sheet->i_j;

        s_j asked;
        asked.r = QStringLiteral(" and yx#=2");
        asked.s = QStringLiteral("员工号=2,");
        ui::Message answer;
        answer.powerobjectparm = asked;
        ui->clear();
        ui->answerWindow(answer);
        ui->answer(1);  // save first
        sheet->dw_1_view->setFocus();
        QTest::keyClick(sheet->dw_1_view, Qt::Key_F7);

        EXPECT_EQ(ui->count(ui::ScriptedService::Kind::Window), 1);
        EXPECT_EQ(boxTexts(), (QStringList{"确认/数据已有改变，确认是否存盘？",
                                           "信息/这张单据已锁定（只读，或只有制单人能改），改动不能存盘。不存盘查询请选“否”。"}));
        EXPECT_EQ(dw.rowCount(), rows);
        EXPECT_EQ(dw.item(1, QStringLiteral("xm")).toString(), QStringLiteral("改名"));
        EXPECT_EQ(g().g_nsql, QStringLiteral(" and yx#>0"));
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("员工信息表"));
        EXPECT_EQ(sheet->i_j.r, before.r);
        EXPECT_EQ(sheet->i_j.s, before.s);
    }
}

BACKOFFICE_BOTH_BACKENDS(SheetInFrameTest);

}  // namespace

#include "SheetInFrameTest.moc"
