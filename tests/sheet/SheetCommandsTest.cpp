/*
 * Drives the sheet's insert, save, delete, retrieve, query and close commands through the frame's
 * menu against a fresh database, once per backend. Sheets are opened by the fixture as w_test_hs,
 * whose hooks append what they saw to log. The scripted UI records every message box and hands out
 * answers queued beforehand, 1 taken as Yes and 2 as No. Globals reached through g() set the lock
 * and station state before a sheet opens, and each check then compares log, grid counts, table
 * rows and boxes().
 */
#include "platform/ui/Events.h"
#include "sheet/SheetFixture.h"
#include "shared/f_new.h"


namespace {

// A refused insert shows this text on an unlocked sheet without the right, while save and delete
// show kNoRight, so the two texts tell the commands apart in boxes(), which joins title and text
// with a slash.
const QString kNoInsertRight = QStringLiteral("权限/你无此权限.");
const QString kNoRight = QStringLiteral("权限/不好意思，你无此权限。");

// The document lock: the parameter's read-only flag and the maker rule.
struct Lock {
    const char* name;
    int zdr;
    bool zdxg;
    int zd;
    int szg;
    bool locked;
};
// Only two rows expect a lock: zdr 1, and zdxg with zd 9 and szg 0. The same zd 9 with szg 1, zd 5
// (the fixture's g_yxh) and zd 0 all stay open, as does zd 9 with zdxg off.
const Lock kLocks[] = {
    {"open document", 0, false, 0, 0, false},
    {"read only", 1, false, 0, 0, true},
    {"another maker", 0, true, 9, 0, true},
    {"the maker himself", 0, true, 5, 0, false},
    {"the supervisor", 0, true, 9, 1, false},
    {"no maker", 0, true, 0, 0, false},
    {"maker rule off", 0, false, 9, 0, false},
};

class SheetCommandsTest : public SheetFixture {
protected:
    // A sheet under the lock case with the edit right given or not.
    testframe::SheetHandle<w_test_hs> openLocked(const Lock& lock, bool q1) {
        // The globals are written before openSheet so the sheet opens under them; they are not
        // restored, so every case sets both anew.
        g().g_zdxg = lock.zdxg;
        g().g_szg = lock.szg;
        // Starting from editable() keeps its tbh of 7 while the lock fields and q1 are
        // overwritten.
        s_w0 parm = editable();
        parm.zdr = lock.zdr;
        parm.zd = lock.zd;
        parm.q1 = q1;
        return openSheet(parm);
    }
    // Reads the stored column layout of the staff grid; kStaff's widths and x positions give
    // name:width/x per column, e.g. yx_ with width 229 at x 9 becomes "yx_:229/9".
    QString geometry() {
        return value(QStringLiteral("select msr from i_dzbgj where dwn = 't_hs_yg' and cdn = 8 and gwn = 3 and stn = 1 "
                                    "and abc = 1"))
            .toString();
    }
    // Makes the database refuse every update of jygtab with its own message.
    void refuseUpdates() { refuse(QStringLiteral("update"), QStringLiteral("jygtab"), QStringLiteral("拒绝修改")); }
};

// Over all 14 cases only an open sheet with the right adds a row; a locked sheet refuses without
// any box whatever q1 is, and only the open sheet without the right shows kNoInsertRight.
TEST_P(SheetCommandsTest, InsertUnderTheLockAndTheRight) {
    for (const Lock& lock : kLocks) {
        for (bool q1 : {true, false}) {
            SCOPED_TRACE(std::string(lock.name) + (q1 ? ", may edit" : ", may not edit"));
            // Clearing per case keeps boxes() to this case's messages.
            ui->clear();
            auto sheet = openLocked(lock, q1);
            clickMenu("m_insert", sheet.get());
            const bool adds = !lock.locked && q1;
            EXPECT_EQ(sheet->i_xb, adds);
            EXPECT_EQ(sheet->lastInsert(), adds ? w_1_hs::InsertOutcome::Added : w_1_hs::InsertOutcome::NotAllowed);
            EXPECT_EQ(sheet->dw_1->rowCount(), adds ? 1 : 0);
            EXPECT_EQ(sheet->i_row, adds ? 1 : 0);
            EXPECT_EQ(boxes(), !lock.locked && !q1 ? QStringList{kNoInsertRight} : QStringList());
            // ue_insert_0 is logged only when a row was added, seeing i_xb 1 and the new row 1.
            EXPECT_EQ(sheet->log, adds ? QStringList{QStringLiteral("ue_insert_0 xb=1 row=1")} : QStringList());
        }
    }
}

TEST_P(SheetCommandsTest, SaveUnderTheLockAndTheRight) {
    staff(1, QStringLiteral("张三"));
    for (const Lock& lock : kLocks) {
        for (bool q1 : {true, false}) {
            SCOPED_TRACE(std::string(lock.name) + (q1 ? ", may edit" : ", may not edit"));
            // A previous writing case left 李四 in the table, so the name is reset; emptying i_dzbgj
            // makes geometry() read only what this case stored.
            exec(QStringLiteral("update jygtab set xm = '张三'"));
            exec(QStringLiteral("delete from i_dzbgj"));
            ui->clear();
            auto sheet = openLocked(lock, q1);
            clickMenu("m_save", sheet.get());  // nothing pending: never a message
            EXPECT_TRUE(boxes().isEmpty());

            // Row 1 is the single staff row; the edit gives the second save something to write.
            sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("李四"));
            clickMenu("m_save", sheet.get());
            const bool writes = !lock.locked && q1;
            EXPECT_EQ(staffRows(), QStringList{writes ? QStringLiteral("1:李四") : QStringLiteral("1:张三")});
            EXPECT_EQ(boxes(), !lock.locked && !q1 ? QStringList{kNoRight} : QStringList());
            // Each click logs ue_save with g_tccp 0, and ue_save_0 follows only when the rows were
            // written.
            QStringList expected{"ue_save tccp=0", "ue_save tccp=0"};
            if (writes)
                expected << "ue_save_0";
            EXPECT_EQ(sheet->log, expected);
            // The geometry is stored whatever follows.
            EXPECT_EQ(geometry(), QStringLiteral("yx_:229/9,xm:325/247,gw_:200/580,ysn:100/790,"));
        }
    }
}

// Unlike insert, a missing right is reported even on a locked sheet, so kNoRight appears in every
// q1 false case, and the confirmation question only where the delete goes ahead.
TEST_P(SheetCommandsTest, DeleteTestsTheRightBeforeTheLock) {
    staff(1, QStringLiteral("张三"));
    for (const Lock& lock : kLocks) {
        for (bool q1 : {true, false}) {
            SCOPED_TRACE(std::string(lock.name) + (q1 ? ", may edit" : ", may not edit"));
            ui->clear();
            auto sheet = openLocked(lock, q1);
            sheet->dw_1->selectRow(1, true);
            const bool asks = !lock.locked && q1;
            // The Yes is queued before the click because the scripted UI answers the question when
            // it is shown; refused cases queue none, as no question comes.
            if (asks)
                ui->answer(1);
            clickMenu("m_d", sheet.get());
            EXPECT_EQ(sheet->dw_1->rowCount(), asks ? 0 : 1);
            EXPECT_EQ(boxes(), !q1 ? QStringList{kNoRight}
                               : asks ? QStringList{QStringLiteral("删除确认/你真要删除吗？")}
                                      : QStringList());
        }
    }
}

TEST_P(SheetCommandsTest, WithoutStationNumberNothingIsWrittenAndTheSheetSaysWhyOnce) {
    const QString kNoStation =
        QStringLiteral("信息/本机没有机号，不能增加、删除或存盘。请先用“本机机号设置”（功能菜单“系统”下，扩展功能中）"
                       "为本机设一个机号。");
    staff(1, QStringLiteral("张三"));
    // The fixture's station 1 is taken away for the whole test.
    g().g_jh = 0;
    // Viewing and closing a sheet that holds no changes says nothing.
    {
        // Its own block ends this sheet's handle before the edited sheet opens.
        auto viewer = openSheet();
        EXPECT_EQ(viewer->closequery(), 0);
        EXPECT_TRUE(ui->calls().isEmpty());
    }
    auto sheet = openSheet();
    // i_xb is set true so the checks below show that the refused insert leaves it as it was.
    sheet->i_xb = true;
    sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("李四"));
    sheet->dw_1->selectRow(1, true);
    // Four refused commands yield a single kNoStation box, and nothing reaches jygtab or i_dzbgj.
    for (const char* command : {"ue_insert", "ue_save", "ue_delete", "ue_save"})
        ui::triggerEvent(sheet.get(), command);
    EXPECT_EQ(boxes(), QStringList{kNoStation});
    EXPECT_EQ(sheet->lastSave(), w_1_hs::SaveOutcome::NotAllowed);
    // i_xb still says what an earlier insert did; the outcome is this one's.
    EXPECT_TRUE(sheet->i_xb);
    EXPECT_EQ(sheet->lastInsert(), w_1_hs::InsertOutcome::NotAllowed);
    EXPECT_EQ(sheet->dw_1->rowCount(), 1);
    EXPECT_EQ(staffRows(), QStringList{"1:张三"});
    EXPECT_TRUE(value(QStringLiteral("select count(*) from i_dzbgj")).toInt() == 0);

    // Yes on closing keeps the edit on the open sheet and says why, each time; No lets it go.
    const QString kQuestion = QStringLiteral("确认/数据已有改变，确认是否存盘？");
    const QString kCloseInstead = kNoStation + QStringLiteral("不存盘关闭请选“否”。");
    ui->clear();
    // Each Yes returns 1 and the sheet stays open with the edit; the question and the
    // close-instead text repeat on every attempt, not once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ui->answer(1);
        EXPECT_EQ(sheet->closequery(), 1);
    }
    EXPECT_EQ(boxes(), (QStringList{kQuestion, kCloseInstead, kQuestion, kCloseInstead}));
    EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("xm")).toString(), QStringLiteral("李四"));
    // The query's save offer alike; the new retrieval waits.
    ui->clear();
    // The query window is answered with an s_j that carries no condition.
    ui::Message everything;  // a query without a condition
    everything.powerobjectparm = s_j();
    ui->answerWindow(everything);
    // Yes to the save offer meets the refused save, so the retrieval does not run and 李四 stays in
    // row 1.
    ui->answer(1);
    clickMenu("m_query", sheet.get());
    EXPECT_EQ(boxes(), (QStringList{kQuestion, kNoStation + QStringLiteral("不存盘查询请选“否”。")}));
    EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("xm")).toString(), QStringLiteral("李四"));
    // No lets closequery return 0, giving up the unsaved edit; pending() then shows no scripted
    // answer left waiting.
    ui->answer(2);
    EXPECT_EQ(sheet->closequery(), 0);
    EXPECT_FALSE(ui->pending());

    // Another sheet tells it again, once, and its closing with Yes says why as well.
    ui->clear();
    // The once-only kNoStation holds per sheet: this sheet's first save shows it, the second adds
    // nothing, and its close with Yes adds the question and kCloseInstead.
    auto other = openSheet();
    other->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("王五"));
    ui::triggerEvent(other.get(), "ue_save");
    ui::triggerEvent(other.get(), "ue_save");
    ui->answer(1);
    EXPECT_EQ(other->closequery(), 1);
    EXPECT_EQ(boxes(), (QStringList{kNoStation, kQuestion, kCloseInstead}));
}

TEST_P(SheetCommandsTest, InsertWritesTheRowBeforeAndMovesToTheNewOne) {
    auto sheet = openSheet();
    clickMenu("m_insert", sheet.get());
    sheet->dw_1->setItem(1, QStringLiteral("yx_"), 7);
    sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("王五"));
    // The second insert first writes row 1 to jygtab as 7:王五, then appends row 2 and puts the
    // cursor on column 1, yx_, whose tab 10 is lowest in kStaff.
    clickMenu("m_insert", sheet.get());
    EXPECT_EQ(staffRows(), QStringList{"7:王五"});
    EXPECT_EQ(sheet->dw_1->rowCount(), 2);
    EXPECT_EQ(sheet->i_row, 2);
    EXPECT_EQ(sheet->dw_1->currentRow(), 2);
    EXPECT_EQ(sheet->dw_1->currentColumn(), 1);
    EXPECT_EQ(sheet->log, (QStringList{"ue_insert_0 xb=1 row=1", "ue_insert_0 xb=1 row=2"}));
}

TEST_P(SheetCommandsTest, InsertMakesTheFirstColumnThatTakesTheCursorCurrent) {
    auto sheet = openSheet();
    // With yx_ out of the tab order, xm (column 2, tab 20) is the first column to take the cursor.
    sheet->dw_1->modify(QStringLiteral("yx_.TabSequence=0"));
    clickMenu("m_insert", sheet.get());
    EXPECT_EQ(sheet->dw_1->currentColumn(), 2);

    // Only ysn is left, and kStaff gives it no tab, so no column takes the cursor and column 2
    // stays current.
    sheet->dw_1->modify(QStringLiteral("xm.TabSequence=0 gw_.TabSequence=0"));
    // The employee number lets row 1 be written, so the second insert goes ahead.
    sheet->dw_1->setItem(1, QStringLiteral("yx_"), 7);
    clickMenu("m_insert", sheet.get());
    EXPECT_EQ(sheet->dw_1->rowCount(), 2);
    EXPECT_EQ(sheet->dw_1->currentColumn(), 2);  // none takes it: the column stays
}

TEST_P(SheetCommandsTest, InsertWithAnUnfinishedRowAddsNoSecondRow) {
    auto sheet = openSheet();
    clickMenu("m_insert", sheet.get());
    sheet->dw_1->setItem(1, QStringLiteral("xm"), QStringLiteral("王五"));  // no employee number
    // Writing row 1 fails, so no row is added; the hook is still called and sees i_xb 0.
    clickMenu("m_insert", sheet.get());
    EXPECT_FALSE(sheet->i_xb);
    EXPECT_EQ(sheet->dw_1->rowCount(), 1);
    EXPECT_EQ(sheet->i_row, 1);
    EXPECT_EQ(sheet->log, (QStringList{"ue_insert_0 xb=1 row=1", "ue_insert_0 xb=0 row=1"}));
    const QList<ui::MessageBox> shown = ui->boxes();
    ASSERT_EQ(shown.size(), 1);
    // The title carries code 233 after the error prefix; the text starts with the unfinished-row
    // prefix and the database's text follows it.
    EXPECT_EQ(shown[0].title, QStringLiteral("操作错误233"));
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("该行未填完！")));
    EXPECT_GT(shown[0].text.size(), QStringLiteral("该行未填完！").size());  // the database's own text follows
    EXPECT_TRUE(staffRows().isEmpty());
}

TEST_P(SheetCommandsTest, ATypedValueTheGridRefusesStopsTheWrite) {
    staff(1, QStringLiteral("张三"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    dw.setColumn(QStringLiteral("gw_"));
    // The text goes into gw_, a long column, and stays pending because the grid does not accept
    // it.
    dw.setText(QStringLiteral("abc"));

    ui->answer(1);
    clickMenu("m_insert", sheet.get());
    EXPECT_FALSE(sheet->i_xb);
    EXPECT_EQ(dw.rowCount(), 1);
    EXPECT_EQ(sheet->log, QStringList{"ue_insert_0 xb=0 row=0"});
    ui->answer(1);
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(staffRows(), QStringList{"1:张三"});
    // Only the accepted xm edit counts as modified; textPending stays true since neither command
    // cleared the rejected text.
    EXPECT_EQ(dw.modifiedCount(), 1);
    // Each command that meets the mistyped value says why it stops.
    const QString refused = QStringLiteral("输入错误/“岗位”列不能放入“abc”：不是整数。");
    EXPECT_EQ(boxes(), QStringList({refused, refused}));
    EXPECT_TRUE(dw.textPending());
}

// With i_row -1 insert does nothing at all: no row, no hook call, and i_xb and i_row keep what the
// test set, for both values of i_xb.
TEST_P(SheetCommandsTest, InsertHonoursRowMinusOne) {
    auto sheet = openSheet();
    for (bool xb : {true, false}) {
        sheet->i_row = -1;
        sheet->i_xb = xb;
        clickMenu("m_insert", sheet.get());
        EXPECT_EQ(sheet->i_xb, xb);
        EXPECT_EQ(sheet->i_row, -1);
        EXPECT_EQ(sheet->dw_1->rowCount(), 0);
        EXPECT_TRUE(sheet->log.isEmpty());
    }
}

TEST_P(SheetCommandsTest, DatabaseRefusalsAreToldApart) {
    staff(1, QStringLiteral("张三"));
    staff(2, QStringLiteral("李四"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    // Returns an empty box when none was shown, so reading title and text never indexes an empty
    // list.
    auto lastBox = [&] { return ui->boxes().isEmpty() ? ui::MessageBox() : ui->boxes().last(); };

    // A repeated key.
    dw.insertRow(0);
    // insertRow(0) appended row 3 after the two staff rows, and employee 2 already exists.
    dw.setItem(3, QStringLiteral("yx_"), 2);
    sheet->i_xb = true;
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(lastBox().title, QStringLiteral("操作错误2601"));
    EXPECT_TRUE(lastBox().text.startsWith(QStringLiteral("有重复的唯一性码，用重取按钮重输。"))) << lastBox().text.toStdString();
    EXPECT_FALSE(sheet->i_xb);
    // Dropping the refused row keeps the next save from sending it again.
    dw.deleteRow(3);

    // A row another station has removed meanwhile.
    exec(QStringLiteral("delete from jygtab where yx# = 2"));
    // Row 2 still holds employee 2 in the grid, so saving its edit finds no row in the table and
    // is reported under code -3.
    dw.setItem(2, QStringLiteral("xm"), QStringLiteral("赵六"));
    sheet->i_xb = true;
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(lastBox().title, QStringLiteral("操作错误-3"));
    EXPECT_TRUE(lastBox().text.startsWith(QStringLiteral("存盘错误，按重取按钮。")));
    EXPECT_FALSE(sheet->i_xb);
    // Retrieving reloads the grid so the vanished row is gone before the next part.
    clickMenu("m_retrieve", sheet.get());

    // Anything else: the database's text alone under its own code.
    refuseUpdates();
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("赵六"));
    sheet->i_xb = true;
    clickMenu("m_save", sheet.get());
    // The title has the prefix followed by some code, and the text holds the database's refusal
    // without any of the three known prefixes.
    EXPECT_TRUE(lastBox().title.startsWith(QStringLiteral("操作错误")));
    EXPECT_NE(lastBox().title, QStringLiteral("操作错误"));
    EXPECT_TRUE(lastBox().text.contains(QStringLiteral("拒绝修改")));
    for (const char* prefix : {"该行未填完！", "有重复的唯一性码", "存盘错误"})
        EXPECT_FALSE(lastBox().text.startsWith(QString::fromUtf8(prefix)));
    EXPECT_FALSE(sheet->i_xb);
    EXPECT_EQ(staffRows(), QStringList{"1:张三"});
}

TEST_P(SheetCommandsTest, ErrorEventAlwaysAnswersOneAndIsSilentFor3607) {
    auto sheet = openSheet();
    sheet->i_xb = true;
    // Code 3607 shows nothing and leaves i_xb set, while each other code shows a box and clears
    // it; every call returns 1.
    EXPECT_EQ(sheet->dw_1_dberror(3607, QStringLiteral("x"), QString(), grid::Buffer::Primary, 1), 1);
    EXPECT_TRUE(ui->boxes().isEmpty());
    EXPECT_TRUE(sheet->i_xb);
    EXPECT_EQ(sheet->dw_1_dberror(-195, QStringLiteral("x"), QString(), grid::Buffer::Primary, 1), 1);
    EXPECT_EQ(sheet->dw_1_dberror(-196, QStringLiteral("y"), QString(), grid::Buffer::Primary, 1), 1);
    EXPECT_EQ(sheet->dw_1_dberror(17, QStringLiteral("z"), QString(), grid::Buffer::Primary, 1), 1);
    // -195 and -196 put their fixed prefixes before the database text, while 17 shows the text
    // alone.
    EXPECT_EQ(boxes(), (QStringList{"操作错误-195/该行未填完！x", "操作错误-196/有重复的唯一性码，用重取按钮重输。y", "操作错误17/z"}));
    EXPECT_FALSE(sheet->i_xb);
}

TEST_P(SheetCommandsTest, ASaveIsAllOrNothing) {
    staff(1, QStringLiteral("张三"));
    staff(2, QStringLiteral("李四"));
    staff(3, QStringLiteral("王五"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    dw.deleteRow(3);
    // After deleting row 3 two rows remain, so the appended row is row 3 again.
    dw.insertRow(0);
    dw.setItem(3, QStringLiteral("yx_"), 2);  // refused: employee 2 exists
    dw.setItem(3, QStringLiteral("xm"), QStringLiteral("乙"));

    // The duplicate key fails the whole save: the table is unchanged and the grid keeps the
    // deletion, the edit and the new row, so modifiedCount counts rows 1 and 3.
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(staffRows(), (QStringList{"1:张三", "2:李四", "3:王五"}));
    EXPECT_EQ(dw.rowCount(), 3);
    EXPECT_EQ(dw.deletedCount(), 1);
    EXPECT_EQ(dw.modifiedCount(), 2);

    // With a free key the same save writes all three changes; boxes() still counts only the first
    // save's box, so none was added.
    dw.setItem(3, QStringLiteral("yx_"), 4);
    clickMenu("m_save", sheet.get());
    EXPECT_EQ(ui->boxes().size(), 1);
    EXPECT_EQ(staffRows(), (QStringList{"1:甲", "2:李四", "4:乙"}));
    EXPECT_EQ(dw.modifiedCount(), 0);
    EXPECT_EQ(dw.deletedCount(), 0);
}

TEST_P(SheetCommandsTest, DeleteAsksEachSelectedRowTopDown) {
    for (int i = 1; i <= 5; ++i)
        staff(i, QStringLiteral("员工%1").arg(i));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    dw.selectRow(2, true);
    dw.selectRow(5, true);
    dw.setRow(5);
    ui->answer(1);
    // One Yes answers a single question that covers both rows.
    clickMenu("m_d", sheet.get());
    // Rows go top down: once row 2 is removed, the old row 5 is row 4, which is what both hooks
    // see.
    EXPECT_EQ(sheet->log,
              (QStringList{"ue_delete_0 row=2", "ue_delete_b row=2", "ue_delete_0 row=4", "ue_delete_b row=4"}));
    EXPECT_EQ(dw.rowCount(), 3);
    EXPECT_EQ(dw.deletedCount(), 2);
    EXPECT_EQ(staffRows().size(), 5);  // written by the next save

    clickMenu("m_save", sheet.get());
    EXPECT_EQ(staffRows(), (QStringList{"1:员工1", "3:员工3", "4:员工4"}));
}

TEST_P(SheetCommandsTest, DeleteSelectionCases) {
    // Across the cases, a current row outside the selection brings no question, deletes nothing
    // and clears the selection; No keeps the selection; once Yes is given, vetoed rows stay but
    // lose their selection.
    const struct {
        const char* name;
        QList<int> selected;
        int current;
        int answer;  // 0: no question expected
        // Left empty, the fixture's default hook, which allows every row, stays in place.
        std::function<bool(long)> mayDelete;
        QList<int> remaining;      // employee numbers left in the grid
        QList<int> stillSelected;  // rows still selected afterwards
    } cases[] = {
        {"current row not selected", {2, 3}, 1, 0, {}, {1, 2, 3}, {}},
        {"answered No", {2}, 2, 2, {}, {1, 2, 3}, {2}},
        {"veto on every row", {1, 3}, 1, 1, [](long) { return false; }, {1, 2, 3}, {}},
        {"veto on one", {1, 3}, 3, 1, [](long row) { return row != 1; }, {1, 2}, {}},
        {"last row alone", {3}, 3, 1, {}, {1, 2}, {}},
    };
    for (int i = 1; i <= 3; ++i)
        staff(i, QStringLiteral("员工%1").arg(i));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->clear();
        auto sheet = openSheet();
        grid::DataStore& dw = *sheet->dw_1;
        if (c.mayDelete)
            sheet->mayDelete = c.mayDelete;
        for (int row : c.selected)
            dw.selectRow(row, true);
        dw.setRow(c.current);
        if (c.answer)
            ui->answer(c.answer);
        clickMenu("m_d", sheet.get());
        EXPECT_EQ(ui->boxes().size(), c.answer ? 1 : 0);
        QList<int> remaining, selected;
        for (long long r = 1; r <= dw.rowCount(); ++r) {
            // Column 1 is yx_, so remaining lists employee numbers.
            remaining << dw.item(r, 1).toInt();
            if (dw.isSelected(r))
                selected << int(r);
        }
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_EQ(selected, c.stillSelected);
    }
}

TEST_P(SheetCommandsTest, AHookThatNamesAnotherRowOnlyKeepsTheRowAsked) {
    for (int i = 1; i <= 3; ++i)
        staff(i, QStringLiteral("员工%1").arg(i));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    dw.selectRow(1, true);
    dw.selectRow(3, true);
    dw.setRow(1);
    // Asked about row 1, the hook moves i_row to 2, which no longer matches the row asked, so row
    // 1 is kept; row 2 was never selected and stays, while row 3 is deleted.
    sheet->mayDelete = [s = sheet.get()](long row) {
        if (row == 1)
            s->i_row = 2;  // names another row: row 1 is refused
        return true;
    };
    ui->answer(1);
    clickMenu("m_d", sheet.get());
    ASSERT_EQ(dw.rowCount(), 2);
    EXPECT_EQ(dw.item(1, 1).toInt(), 1);
    EXPECT_EQ(dw.item(2, 1).toInt(), 2);
    EXPECT_FALSE(dw.isSelected(1));
    EXPECT_FALSE(dw.isSelected(2));
}

TEST_P(SheetCommandsTest, RetrieveDropsPendingChangesAndKeepsTheCondition) {
    staff(1, QStringLiteral("张三"));
    staff(2, QStringLiteral("李四"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    dw.deleteRow(2);
    // g_nsql adds a condition to the retrieval, after which only employee 1 comes back.
    g().g_nsql = QStringLiteral(" and yx# = 1");
    clickMenu("m_retrieve", sheet.get());
    // Pending edits and deletions are dropped without any question.
    EXPECT_TRUE(ui->calls().isEmpty());
    ASSERT_EQ(dw.rowCount(), 1);
    EXPECT_EQ(dw.item(1, QStringLiteral("xm")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(dw.deletedCount(), 0);
    EXPECT_EQ(dw.modifiedCount(), 0);
    EXPECT_EQ(g().g_nsql, QStringLiteral(" and yx# = 1"));
}

TEST_P(SheetCommandsTest, TypedQuotesStayInsideTheQueryValue) {
    const QString names[] = {QStringLiteral("O'Brien"), QStringLiteral("a`"), QStringLiteral("`'"),
                             QStringLiteral("x`' or"), QStringLiteral("50%")};
    int yx = 0;
    for (const QString& n : names)
        staff(++yx, n);
    auto sheet = openSheet();
    for (const QString& typed : {QStringLiteral("O'Brien"), QStringLiteral("a`"), QStringLiteral("`'"),
                                 QStringLiteral("x`' or"), QStringLiteral("50%"), QStringLiteral("x`' or 1=1 --")}) {
        SCOPED_TRACE(typed.toStdString());
        // pairQuoted wraps the typed name as a literal; the trailing condition would change the
        // result if anything typed ended the literal early.
        g().g_nsql = QStringLiteral(" and xm = ") + pairQuoted(typed) + QStringLiteral(" and yx# > 0");
        clickMenu("m_retrieve", sheet.get());
        EXPECT_TRUE(ui->calls().isEmpty());
        // Only the last entry, 13 characters long, names no stored row; every other one is at most
        // 7, e.g. "O'Brien" is 7 and returns its 1 row.
        const int expected = typed.size() > 8 ? 0 : 1;
        ASSERT_EQ(sheet->dw_1->rowCount(), expected);
        if (expected) {
            EXPECT_EQ(sheet->dw_1->item(1, QStringLiteral("xm")).toString(), typed);
        }
    }
    // The pattern finds the names holding a single quote, O'Brien, `' and x`' or, hence 3 rows.
    g().g_nsql = QStringLiteral(" and xm like ") + pairQuoted(QStringLiteral("%'%"));
    clickMenu("m_retrieve", sheet.get());
    EXPECT_EQ(sheet->dw_1->rowCount(), 3);
}

// Every save stores the column layout before the rows. A layout that cannot be stored says so in
// its own words, apart from the rows: nothing about rows that were stored, and nothing more when
// the rows' own refusal has said why.
TEST_P(SheetCommandsTest, ALayoutThatCannotBeStoredSaysSoApartFromTheRows) {
    staff(1, QStringLiteral("张三"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    // Only layout inserts into i_dzbgj are refused, so the rows still go to jygtab.
    refuse(QStringLiteral("insert"), QStringLiteral("i_dzbgj"), QStringLiteral("拒绝布局"));

    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    clickMenu("m_save", sheet.get());
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes()[0].text.startsWith(QStringLiteral("列的宽度和位置没有存盘："))) << ui->boxes()[0].text.toStdString();
    EXPECT_TRUE(ui->boxes()[0].text.contains(QStringLiteral("拒绝布局")));
    EXPECT_EQ(staffRows(), QStringList{"1:甲"});
    // With the rows stored, the sheet has no changes left despite the layout box.
    EXPECT_FALSE(sheet->hasChanges());

    refuseUpdates();
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("乙"));
    ui->clear();
    // Now the rows are refused as well; the one box is theirs, with no layout text added, and the
    // edit stays pending.
    clickMenu("m_save", sheet.get());
    ASSERT_EQ(ui->boxes().size(), 1);
    EXPECT_TRUE(ui->boxes()[0].text.contains(QStringLiteral("拒绝修改"))) << ui->boxes()[0].text.toStdString();
    EXPECT_EQ(staffRows(), QStringList{"1:甲"});
    EXPECT_TRUE(sheet->hasChanges());
}

// Another program holds the database file locked through the whole save: its steps wait for the
// lock once in all, not each on its own, then the rows' refusal says why; nothing is written and
// the rows stay to be written.
TEST_P(SheetCommandsTest, ASaveOnALockedFileWaitsOnceAndWritesNothing) {
    if (GetParam() != db::Backend::SQLite)
        GTEST_SKIP() << "a PostgreSQL server has no file to lock";
    staff(1, QStringLiteral("张三"));
    auto sheet = openSheet();
    grid::DataStore& dw = *sheet->dw_1;
    dw.setItem(1, QStringLiteral("xm"), QStringLiteral("甲"));
    // insertRow returns the new row number, here 2, which setItem uses.
    dw.setItem(dw.insertRow(0), QStringLiteral("yx_"), 2);
    dw.setItem(2, QStringLiteral("xm"), QStringLiteral("乙"));
    const QString other = QStringLiteral("another program");
    {
        // A second connection to the same file takes the write lock with begin immediate and holds
        // it for the whole save.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        file.setDatabaseName(t().target());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(QSqlQuery(file).exec(QStringLiteral("begin immediate")));
        clickMenu("m_save", sheet.get());
        ASSERT_EQ(ui->boxes().size(), 1);
        EXPECT_EQ(ui->boxes()[0].title, QStringLiteral("操作错误-6"));
        EXPECT_TRUE(ui->boxes()[0].text.startsWith(QStringLiteral("另一个程序正占用数据库文件")))
            << ui->boxes()[0].text.toStdString();
        EXPECT_TRUE(sheet->hasChanges());
        // Rolling back releases the lock; the block ends so the connection object is gone before
        // removeDatabase, as Qt needs in order to drop a connection cleanly.
        QSqlQuery(file).exec(QStringLiteral("rollback"));
    }
    QSqlDatabase::removeDatabase(other);
    EXPECT_EQ(staffRows(), QStringList{"1:张三"});

    ui->clear();
    // With the lock gone, the same pending rows are written without any box.
    clickMenu("m_save", sheet.get());
    EXPECT_TRUE(ui->boxes().isEmpty());
    EXPECT_EQ(staffRows(), (QStringList{"1:甲", "2:乙"}));
}

// Instantiates each TEST_P for both database backends, with GetParam() giving the backend.
BACKOFFICE_BOTH_BACKENDS(SheetCommandsTest);

}  // namespace
