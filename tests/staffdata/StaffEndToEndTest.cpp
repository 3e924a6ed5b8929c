// One request from end to end: the staff sheet opened from the launcher in the real frame, a
// name changed and saved with F1.
#include "frame/FrameFixture.h"
#include "frame/m_menu.h"
#include "platform/db/Schema.h"
#include "platform/grid/DataStore.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "shared/Launcher.h"
#include "staffdata/StaffDataWindows.h"
#include "staffdata/w_6_yg.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// Runs the real frame on the demo data, with a second connection through sqlc2 to write behind the
// sheet's back, and with the staff windows registered.
class StaffEndToEndTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The demo script supplies the ten staff rows and the names the test reads back.
        ASSERT_TRUE(t().runScript(db::Schema::demoScript())) << t().sqlerrtext.toStdString();
        // sqlc2 connects to the same target as the main connection, so its commits are visible to
        // the main one.
        ASSERT_TRUE(db::sqlc2().connect(main.target(), false)) << db::sqlc2().sqlerrtext.toStdString();
        staffdata::registerWindows();
        g().g_yxh = 1;
        g().g_szg = 1;
        g().g_jh = 1;
        g().g_jfm = QStringLiteral("示范超市");
    }
    // The second connection opened in SetUp is closed before the base teardown runs.
    void TearDown() override {
        db::sqlc2().disconnect();
        FrameFixture::TearDown();
    }
    // Every row of jygtab as text, in key order.
    QStringList staffTable() {
        // Each row becomes its ten columns joined by '|', as in the expected line for employee 3
        // below.
        QList<db::Row> rows;
        t().selectRows(QStringLiteral("select yx#, xm, ysn, gw#, xsl, ybz, ybg, ybm, ygz, se from jygtab order by yx#"),
                       {}, rows);
        t().commit();
        QStringList out;
        for (const db::Row& r : rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// Opens the staff sheet from its launch entry, checks that codes are shown by name, types a new
// name for employee 3 while another connection changes the same employee's se, then saves with F1
// on the frame.
TEST_P(StaffEndToEndTest, F1SavesExactlyTheChangedNameAndKeepsAPasswordChangedMeanwhile) {
    LaunchEntry entry;
    for (const LaunchEntry& e : launchEntries())
        if (e.window == QLatin1String("w_6_yg"))
            entry = e;
    ASSERT_EQ(entry.caption, QStringLiteral("员工信息表"));
    launch(entry);
    QMdiSubWindow* sub = frame->mdi_1()->activeSubWindow();
    ASSERT_TRUE(sub);
    auto* sheet = qobject_cast<w_6_yg*>(sub->widget());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("示范超市员工信息表"));
    grid::DataStore& dw = *sheet->dw_1;
    ASSERT_EQ(dw.rowCount(), 10);
    const grid::GridModel& model = *sheet->dw_1_view->model();
    // Employee 1's store, post, department and c_5 must show names rather than the stored codes.
    const long long supervisor = dw.find(QStringLiteral("yx_ = 1"));
    QStringList shown;
    for (const char* column : {"ysn", "gw_", "ybg", "c_5"})
        shown << model.displayText(supervisor, model.modelColumnOf(QString::fromLatin1(column)));
    EXPECT_EQ(shown, (QStringList{"示范超市", "经理", "食品部", "2报表,资料"}));

    // This snapshot is taken before any edit; only row 3 is rewritten in it below.
    QStringList expected = staffTable();
    const long long row = dw.find(QStringLiteral("yx_ = 3"));
    ASSERT_GT(row, 0);
    ASSERT_TRUE(dw.setRow(row));
    ASSERT_TRUE(dw.setColumn(QStringLiteral("xm")));
    // The text only sits in the cell, so the F1 save itself has to accept it.
    dw.setText(QStringLiteral("王海"));

    // The employee's password changes at another station while the name is being typed.
    db::Transaction& other = db::sqlc2();
    ASSERT_EQ(other.execute(QStringLiteral("update jygtab set se = 4242 where yx# = 3")), db::Transaction::Success);
    ASSERT_EQ(other.commit(), db::Transaction::Success);

    // The key goes to the frame window, so the frame must be shown and active first.
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_F1);

    // Only row 3 may differ: the typed name together with the 4242 from the other connection,
    // which shows that the save did not write back the old se.
    for (QString& line : expected)
        if (line.startsWith(QLatin1String("3|")))
            line = QStringLiteral("3|王海|1|3|0|食品采购|100|11|105|4242");
    EXPECT_EQ(staffTable(), expected);
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Instantiates these TEST_P cases for each parameter the fixture opens its database with.
BACKOFFICE_BOTH_BACKENDS(StaffEndToEndTest);

}  // namespace
