/*
 * Exercises the commands of the w_qxsz permission window on the fixture's catalogue. cb_1 saves
 * the ticks of dw_2 into the chosen post's jqxtab words, and cb_5 copies words and i_dzbgj layouts
 * from the post in dw_3 to the one in dw_4. cb_3 and cb_4 clear or set every tick, and
 * dw_2_rbuttondown exports the list. A test first chooses a post through dw_1_itemchanged, then
 * writes ticks straight into dw_2's c_4 column. The last tests make the database refuse a commit
 * on one table, and check that the window says so, ends the transaction before any box shows and
 * leaves every row as it was.
 */
#include "PermissionFixture.h"
#include "platform/gridview/GridView.h"

#include <QApplication>
#include <QTableView>

#include <QFile>
#include <functional>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Saving the ticks, copying a post, tick all and untick all, and the export of the list.
class PermissionCommandsTest : public PermissionFixture {
protected:
    // Stores one i_dzbgj layout row for a post, with its grid name, kind and system and two fixed
    // columns; layouts() reads it back as grid/kind, such as dw_6_yg/1.
    void layout(int post, const QString& grid, int kind, int system = 0) {
        exec(QStringLiteral("insert into i_dzbgj values (:p, :d, 6, 'yx_:229/9,', :s, :k)"),
             {{"p", post}, {"d", grid}, {"s", system}, {"k", kind}});
    }
    // Lists a post's layouts for one system, sorted so comparisons do not depend on insert order,
    // and commits so the read leaves no transaction open.
    QStringList layouts(int post, int system = 0) {
        QList<db::Row> rs;
        t().selectRows(QStringLiteral("select dwn, abc from i_dzbgj where gwn = :p and stn = :s order by dwn, abc"),
                       {{"p", post}, {"s", system}}, rs);
        t().commit();
        QStringList out;
        for (const auto& r : rs)
            out << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString();
        return out;
    }
    // Ticks go into c_4 from row 1 down, one per catalogue item in list order; rows beyond the
    // list keep their ticks.
    static void setTicks(w_qxsz& w, const QList<int>& ticks) {
        for (int r = 0; r < ticks.size(); ++r)
            w.dw_2->setItem(r + 1, QStringLiteral("c_4"), ticks[r]);
    }
    // Writes the post number into row 1, column 1 of a picker's store, where the copy command
    // reads it; a null QVariant leaves the picker empty.
    static void pick(grid::DataStore* picker, const QVariant& post) { picker->setItem(1, 1, post); }
};

// Save takes the row as stored now, not as loaded. The ticks 0, 1, 1, 1 clear bit 0 and set bit 1
// of word 0, set bit 31 of word 19, and leave the address outside the words unused.
TEST_P(PermissionCommandsTest, SaveWritesTheTicksOverTheStoredWords) {
    w_qxsz w;
    ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
    // Another station sets bit 2 of word 0 and clears bit 31 of word 19 meanwhile; only the
    // listed bits take the ticks.
    exec(QStringLiteral("update jqxtab set q = 5, x9 = 0, q5 = 77 where q# = 3"));
    // Set to 1 so the check below shows that g_q takes the stored 77 after the save.
    g().g_q[5] = 1;
    setTicks(w, {0, 1, 1, 1});
    ui->answer(1);
    w.cb_1->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("信息/存盘成功！")});
    // 5 is 0b101; with bit 0 cleared and bit 1 set it becomes 0b110, which is 6. Bit 2 from the
    // other station survives.
    EXPECT_EQ(word(3, 0), 0x6);
    // x9 was set to 0, so only the tick of 丙 sets its bit 31.
    EXPECT_EQ(word(3, 19), qint32(0x80000000u));
    EXPECT_EQ(word(3, 5), 77);
    EXPECT_EQ(g().g_q[0], 6);
    EXPECT_EQ(g().g_q[5], 77);
}

// Enter presses 存盘 wherever the focus is, the list of items included.
TEST_P(PermissionCommandsTest, EnterInTheListSavesAsTheDefaultButtonDoes) {
    w_qxsz w;
    ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
    // Shown and made active so the key press reaches the focused table.
    w.show();
    QApplication::setActiveWindow(&w);
    setTicks(w, {0, 1, 1, 1});
    w.dw_2_view->table()->setFocus();
    ui->answer(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("信息/存盘成功！")});
    EXPECT_EQ(word(3, 0), 0x6);
}

// 甲二 addresses the same bit as 甲 and comes fifth in the list. Ticks 1 then 0 store 0, and 0 then 1
// store 1.
TEST_P(PermissionCommandsTest, TheLaterOfTwoItemsOnOneBitDecides) {
    exec(QStringLiteral("insert into jqxmtab (stm, b, w, m) values (0, 0, 0, '甲二')"));
    for (const auto& [first, last, expected] : {std::tuple{1, 0, 0}, std::tuple{0, 1, 1}}) {
        w_qxsz w;
        // The fixture's four items plus 甲二.
        ASSERT_EQ(w.i_rjs, 5);
        ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
        setTicks(w, {first, 0, 0, 0, last});
        ui->answer(1);
        w.cb_1->click();
        EXPECT_EQ(word(3, 0) & 1, expected);
    }
}

// With no post chosen, and after 7 is refused with 2, cb_1 shows no box and stores nothing.
TEST_P(PermissionCommandsTest, SaveWithoutAPostOrWithoutItsRowWritesNothing) {
    {
        w_qxsz w;
        w.cb_1->click();  // no post chosen
        EXPECT_EQ(choose(w, QStringLiteral("7")), 2);
        w.cb_1->click();
        EXPECT_TRUE(boxes().isEmpty());
    }
    w_qxsz w;
    ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
    // The row vanishes after it was loaded; save then reports 存盘失败！ and does not insert the row
    // again.
    exec(QStringLiteral("delete from jqxtab where q# = 3"));
    setTicks(w, {1, 1, 1, 1});
    ui->answer(1);
    w.cb_1->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("信息/存盘失败！")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) into :n from jqxtab where q# = 3")), 0);
}

TEST_P(PermissionCommandsTest, CopyGivesTheTargetTheSourcesWordsAndLayouts) {
    struct Case {
        QVariant source;
        QVariant target;
        bool targetHasRow;
        QStringList targetLayouts;
        qint32 targetWord0;  // 0 with no row
        QString targetName;
    };
    const QStringList sourceLayouts{"dw_6_yg/1", "dw_6_yg/2"};
    const QStringList ownLayouts{"dw_8_bmgz/1"};
    // Traced per case. 3 to 8 takes word 0 of 5 and both layouts but keeps the name 营业员, and 3 to
    // 9 creates a row with an empty name. 7 to 8 takes -1 and drops 8's own layout. A source
    // without a row leaves 8 with neither row nor layouts, and an empty source changes nothing.
    const Case cases[] = {
        {3, 8, true, sourceLayouts, 5, "营业员"},
        {3, 9, true, sourceLayouts, 5, ""},          // no row before: an empty name
        {7, 8, true, {}, -1, "营业员"},               // from the front-end post
        {3, 7, false, {}, 0, ""},                    // never onto the front-end post
        {3, 3, true, sourceLayouts, 5, "采购"},       // onto itself: as it was
        {6, 8, false, {}, 0, ""},                    // a source without a row
        {QVariant(), 8, true, ownLayouts, 12, "营业员"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same rows: post 8 named 营业员 with word 0 of 12 and a layout of
        // its own, and post 3 with two system-0 layouts and one of system 1.
        exec(QStringLiteral("delete from jqxtab where q# in (8, 9)"));
        exec(QStringLiteral("delete from i_dzbgj"));
        post(8, QStringLiteral("营业员"), {{0, 12}});
        layout(3, QStringLiteral("dw_6_yg"), 1);
        layout(3, QStringLiteral("dw_6_yg"), 2);
        layout(3, QStringLiteral("dw_6_yg"), 1, 1);
        layout(8, QStringLiteral("dw_8_bmgz"), 1);
        const int target = c.target.toInt();
        w_qxsz w;
        pick(w.dw_3, c.source);
        pick(w.dw_4, c.target);
        w.cb_5->click();
        const QString what = c.source.toString() + QStringLiteral(">") + c.target.toString();
        // For post 7 as target, only its word 0 staying -1 is checked.
        if (target == 7) {
            EXPECT_EQ(word(7, 0), -1);
            continue;
        }
        EXPECT_EQ(rows(QStringLiteral("select count(*) into :n from jqxtab where q# = :q and st = 0"), {{"q", target}}),
                  c.targetHasRow ? 1 : 0)
            << what.toStdString();
        EXPECT_EQ(layouts(target), c.targetLayouts) << what.toStdString();
        // Post 3's system-1 layout is never copied or removed.
        EXPECT_EQ(layouts(3, 1), QStringList{"dw_6_yg/1"});
        if (c.targetHasRow) {
            EXPECT_EQ(word(target, 0), c.targetWord0) << what.toStdString();
            EXPECT_EQ(value(QStringLiteral("select qm into :m from jqxtab where q# = :q and st = 0"), {{"q", target}})
                          .toString(),
                      c.targetName);
        }
        EXPECT_EQ(word(3, 0), 5);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// cb_3 clears every tick and keeps the layouts. cb_4 sets every tick and deletes the acting post
// 3's system-0 layouts, leaving system 1 and post 8 alone. Neither saves, so word 0 stays 5 after
// cb_2.
TEST_P(PermissionCommandsTest, AllOnDropsTheActingPostsLayoutsAllOffKeepsThem) {
    layout(3, QStringLiteral("dw_6_yg"), 1);
    layout(3, QStringLiteral("dw_6_yg"), 2, 1);
    layout(8, QStringLiteral("dw_6_yg"), 1);
    {
        w_qxsz w;
        ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
        w.cb_3->click();
        EXPECT_EQ(ticks(w), QList<int>({0, 0, 0, 0}));
        EXPECT_EQ(layouts(3).size(), 1);
        w.cb_4->click();
        EXPECT_EQ(ticks(w), QList<int>({1, 1, 1, 1}));
        w.cb_2->click();
    }
    EXPECT_TRUE(layouts(3).isEmpty());
    EXPECT_EQ(layouts(3, 1).size(), 1);
    EXPECT_EQ(layouts(8).size(), 1);
    EXPECT_EQ(word(3, 0), 5);  // nothing saved
}

TEST_P(PermissionCommandsTest, ACommitTheDatabaseRefusesIsSaidAndLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        const char* faulty;  // the table whose commit the database refuses
        std::function<void(w_qxsz&)> run;
        QString lead;  // what the refusal's text starts with
        QString done;  // the box once the fault is gone
        std::function<void()> stored;  // what is stored then
    };
    // With save refused on jqxtab, the box starts 存盘失败！. With copy, the words go through but the
    // layouts are refused, so neither is copied and the box starts 复制失败：. With all on, the layout
    // delete is refused. Each box must contain the database's reason.
    const QList<Case> cases{
        {"save", "jqxtab", [](w_qxsz& w) { w.cb_1->click(); }, QStringLiteral("存盘失败！"),
         QStringLiteral("信息/存盘成功！"), [this] { EXPECT_EQ(word(3, 0), 6); }},
        // The words go through, the layouts are refused: neither is copied.
        {"copy", "i_dzbgj",
         [](w_qxsz& w) {
             pick(w.dw_3, 3);
             pick(w.dw_4, 8);
             w.cb_5->click();
         },
         QStringLiteral("复制失败："), QString(),
         [this] {
             EXPECT_EQ(word(8, 0), 5);
             EXPECT_EQ(layouts(8), QStringList{"dw_6_yg/1"});
         }},
        {"all on", "i_dzbgj", [](w_qxsz& w) { w.cb_4->click(); }, QString(), QString(),
         [this] { EXPECT_TRUE(layouts(3).isEmpty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from jqxtab where q# = 8"));
        exec(QStringLiteral("delete from i_dzbgj"));
        exec(QStringLiteral("update jqxtab set q = 5 where q# = 3"));
        post(8, QStringLiteral("营业员"), {{0, 12}});
        layout(3, QStringLiteral("dw_6_yg"), 1);
        layout(8, QStringLiteral("dw_8_bmgz"), 1);
        w_qxsz w;
        ASSERT_EQ(choose(w, QStringLiteral("3")), 0);
        setTicks(w, {0, 1, 1, 1});
        ui->clear();
        bool openWhileShown = false;
        // onBox runs as each box opens and records whether a transaction was still open then, so a
        // box shown before the rollback fails the check.
        ui->onBox([&](const ui::MessageBox&) { openWhileShown = openWhileShown || t().inTransaction(); });
        // failCommit returns the reason the database will give, which the box text must contain.
        const QString why = failCommit(QString::fromLatin1(c.faulty));

        c.run(w);

        ASSERT_EQ(ui->boxes().size(), 1);
        const ui::MessageBox shown = ui->boxes().first();
        EXPECT_NE(shown.text, QStringLiteral("存盘成功！"));
        EXPECT_TRUE(shown.text.startsWith(c.lead) && shown.text.contains(why)) << shown.text.toStdString();
        EXPECT_FALSE(openWhileShown);
        EXPECT_FALSE(t().inTransaction());
        // The ticks on screen are not rolled back: all on keeps its four ticks though its delete
        // was refused.
        EXPECT_EQ(ticks(w), c.name == std::string("all on") ? QList<int>({1, 1, 1, 1}) : QList<int>({0, 1, 1, 1}));
        EXPECT_EQ(word(3, 0), 5);
        EXPECT_EQ(word(8, 0), 12);
        EXPECT_EQ(value(QStringLiteral("select qm into :m from jqxtab where q# = 8 and st = 0")).toString(),
                  QStringLiteral("营业员"));
        EXPECT_EQ(layouts(3), QStringList{"dw_6_yg/1"});
        EXPECT_EQ(layouts(8), QStringList{"dw_8_bmgz/1"});

        // With the fault gone the same command does its work.
        allowCommit(QString::fromLatin1(c.faulty));
        ui->clear();
        // The same window runs the command again, so after a refusal it must still be usable.
        c.run(w);
        EXPECT_EQ(boxes(), c.done.isEmpty() ? QStringList() : QStringList{c.done});
        EXPECT_FALSE(openWhileShown);
        c.stored();
        // Drops the hook so it cannot outlive the per-case flag it captures by reference.
        ui->onBox(nullptr);
    }
}

// The export writes the list as it is on screen: a first line, then one line per item whose last
// tab field is its tick, saved or not.
TEST_P(PermissionCommandsTest, TheExportHoldsTicksNeverSaved) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qx.txt"));
    w_qxsz w;
    setTicks(w, {1, 0, 0, 1});
    ui->answerFile(file);
    // The file name is queued above for the dialog this call opens.
    w.dw_2_rbuttondown();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromLatin1(line.trimmed());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t1")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t0")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("\t1")));
}

BACKOFFICE_BOTH_BACKENDS(PermissionCommandsTest);
