/*
 * Tests the sheet layout code in two parts: free functions that turn a grid's column geometry into
 * "name:width/x," text and back, parse comma-ended hidden-column lists and build modify strings
 * from them, and LayoutStore, which keeps those texts as rows of the i_dzbgj table. The format
 * tests run on live grid.DataStore objects and check that malformed or hostile text parses only
 * into well-formed items. The store tests run on both database backends through SheetFixture. They
 * seed rows with row(), read the table back sorted with rows(), and make inserts fail with
 * refuseInserts().
 */
#include "sheet/LayoutStore.h"
#include "sheet/SheetFixture.h"


namespace {

using sheet::ColumnGeometry;
using sheet::LayoutKey;
using sheet::LayoutKind;
using sheet::LayoutStore;

// Loads the staff definition under the name "t_hs_yg", the same name the store tests use as their
// key. The parent owns the grid, so each test's local QObject frees it.
grid::DataStore* staffGrid(QObject* parent) {
    auto* d = new grid::DataStore(parent);
    d->setDefinition(grid::Definition::fromJson(sheetgrids::kStaff, QStringLiteral("t_hs_yg")));
    return d;
}

// Joins items as "name:width/x" with no trailing comma, so an empty list gives an empty string and
// a rejected width or x shows as nothing, as in "xm:/7".
QString items(const QList<ColumnGeometry>& list) {
    QStringList out;
    for (const ColumnGeometry& g : list)
        out << g.name + QLatin1Char(':') + g.width + QLatin1Char('/') + g.x;
    return out.join(QLatin1Char(','));
}

TEST(LayoutFormats, GeometryOfTheLiveGridRoundTrips) {
    QObject owner;
    grid::DataStore* a = staffGrid(&owner);
    // Items follow the definition's column order, not their x, and each item ends with a comma.
    EXPECT_EQ(sheet::geometryText(*a), QStringLiteral("yx_:229/9,xm:325/247,gw_:200/580,ysn:100/790,"));

    // Hiding gw_ leaves its 200/580 in the text, while ysn's zero width is written as 0.
    a->modify(QStringLiteral("xm.width=400 xm.x=900 ysn.width=0 gw_.visible=0"));
    const QString text = sheet::geometryText(*a);
    EXPECT_EQ(text, QStringLiteral("yx_:229/9,xm:400/900,gw_:200/580,ysn:0/790,"));

    grid::DataStore* b = staffGrid(&owner);
    const QList<ColumnGeometry> parsed = sheet::parseGeometry(text);
    // The change built from the parsed text is accepted without error, and applying it to a fresh
    // grid reproduces the text exactly.
    EXPECT_TRUE(b->modify(sheet::geometryChange(b->definition(), parsed)).isEmpty());
    EXPECT_EQ(sheet::geometryText(*b), text);

    grid::DataStore none;
    // A grid with no definition gives an empty text.
    EXPECT_EQ(sheet::geometryText(none), QString());
}

// A column put elsewhere by a stored layout takes its header, summary and page texts along, so
// that they stand over it on the screen and on paper; a text of another column stays put.
TEST(LayoutFormats, AColumnsTextsMoveAndWidenWithIt) {
    QObject owner;
    auto* d = new grid::DataStore(&owner);
    d->setDefinition(grid::Definition::fromJson(R"json({
      "select": "SELECT yx#,xm,gw# FROM jygtab",
      "columns": [
        {"name": "yx_", "db": "yx#", "type": "long", "header": "员工号", "x": 9, "width": 229},
        {"name": "xm", "type": "char(8)", "header": "姓名", "x": 247, "width": 325},
        {"name": "gw_", "db": "gw#", "type": "long", "header": "岗位", "x": 580, "width": 200}
      ],
      "objects": [
        {"name": "xm_1t", "kind": "compute", "band": "summary", "expression": "count(xm for all)", "x": 247, "width": 325},
        {"name": "xm_3t", "kind": "compute", "band": "header", "expression": "page()", "x": 257, "width": 200},
        {"name": "yx__1t", "kind": "text", "band": "summary", "text": "合计", "x": 9, "width": 229}
      ]})json", QStringLiteral("t_follow")));
    // The name column goes first and grows, the number column follows it.
    d->modify(sheet::geometryChange(d->definition(), sheet::parseGeometry(QStringLiteral("xm:400/9,yx_:229/420,"))));
    // Trace: xm moves from 247 to 9 and grows from 325 to 400, so xm_t and xm_1t take 9/400. xm_3t
    // stood 10 past the column's left edge (257 against 247), so it lands at 19, and its width of
    // 200 grows by the column's 75 to 275.
    EXPECT_EQ(d->describe(QStringLiteral("xm.x xm_t.x xm_t.width xm_1t.x xm_1t.width xm_3t.x xm_3t.width")),
              QStringLiteral("9\n9\n400\n9\n400\n19\n275"));
    // yx_ moves by 411 with its width kept, so yx__1t keeps 229. gw_, which is absent from the
    // text, stays at 580 together with its header.
    EXPECT_EQ(d->describe(QStringLiteral("yx_.x yx__t.x yx__1t.x yx__1t.width gw_.x gw__t.x")),
              QStringLiteral("420\n420\n420\n229\n580\n580"));
}

TEST(LayoutFormats, MalformedGeometryTextsParseWithoutHarm) {
    const struct {
        const char* text;
        const char* items;
    } cases[] = {
        {"", ""},
        {"yx_:229/9,xm:325/247", "yx_:229/9"},  // the last item lacks its comma
        {"zz:10/20,xm:5/6,", "zz:10/20,xm:5/6"},
        {"xm:abc/7,", "xm:/7"},
        {"xm:12,", "xm:12/"},
        {"xm:-3/-4,", "xm:/"},
        {"nocolon,xm:1/2,", "xm:1/2"},
        {",,,", ""},
        {"a b:1/2,x.visible:1/2,'q':1/2,", ""},
        {"xm:5' Grid.Table.Select='delete from jygtab/9,", "xm:/9"},
    };
    // An unknown name such as zz still parses. A non-numeric or negative number becomes an empty
    // field. Items without a colon, with spaces, dots or quotes in the name, or without a closing
    // comma are dropped.
    for (const auto& c : cases)
        EXPECT_EQ(items(sheet::parseGeometry(QString::fromUtf8(c.text))), QString::fromUtf8(c.items)) << c.text;
}

TEST(LayoutFormats, HiddenListsKeepOrderAndRepeats) {
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"ysn,gw_,", {"ysn", "gw_"}},
        {"ysn,ysn,", {"ysn", "ysn"}},
        {"ysn,gw_", {"ysn"}},
        {"ysn", {}},
        {"", {}},
        {"x Grid.Table.Select=1,ysn,", {"ysn"}},
    };
    // Only comma-ended names count, repeats stay in order, and a name containing a space is
    // skipped.
    for (const auto& c : cases)
        EXPECT_EQ(sheet::parseHiddenList(QString::fromUtf8(c.text)), c.names) << c.text;
}

TEST(LayoutFormats, AStoredTextCannotChangeTheSelect) {
    QObject owner;
    grid::DataStore* d = staffGrid(&owner);
    const QString select = d->select();
    const QList<ColumnGeometry> parsed =
        sheet::parseGeometry(QStringLiteral("xm:5' Grid.Table.Select='delete from jygtab/9,zz:1/2,yx_:50/60,"));
    d->modify(sheet::geometryChange(d->definition(), parsed));
    for (const QString& name : sheet::parseHiddenList(QStringLiteral("xm Grid.Table.Select='x',gw_,")))
        d->modify(sheet::hideChange(name));
    EXPECT_EQ(d->select(), select);
    EXPECT_EQ(sheet::geometryText(*d), QStringLiteral("yx_:50/60,xm:325/9,gw_:200/580,ysn:100/790,"));
    EXPECT_EQ(d->describe(QStringLiteral("gw_.visible xm.visible")), QStringLiteral("0\n1"));
}

class LayoutStoreTest : public SheetFixture {
protected:
    LayoutStore store{db::sqlca()};
    // Judging by the rows written, the fields land in dwn, cdn, gwn and stn; abc holds the kind, 1
    // for geometry and 2 for the hidden list.
    const LayoutKey key{QStringLiteral("t_hs_yg"), 8, 3, 1};

    // Every row as "gwn dwn cdn stn abc msr", sorted.
    QStringList rows() {
        QList<db::Row> list;
        t().selectRows(QStringLiteral("select gwn, dwn, cdn, stn, abc, msr from i_dzbgj order by gwn, stn, dwn, cdn, abc"),
                       {}, list);
        t().commit();
        QStringList out;
        for (const db::Row& r : list)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                            r[5].isNull() ? QStringLiteral("null") : r[5].toString());
        return out;
    }
    void row(int gwn, const char* dwn, int cdn, const char* msr, int stn, int abc) {
        // The values go in the table's column order gwn, dwn, cdn, msr, stn, abc; a null msr is
        // stored as SQL NULL.
        exec(QStringLiteral("insert into i_dzbgj values (:gwn, :dwn, :cdn, :msr, :stn, :abc)"),
             {{"gwn", gwn}, {"dwn", QString::fromLatin1(dwn)}, {"cdn", cdn},
              {"msr", msr ? QVariant(QString::fromLatin1(msr)) : QVariant()}, {"stn", stn}, {"abc", abc}});
    }
    // The database refuses every new row of the table from now on.
    void refuseInserts() { refuse(QStringLiteral("insert"), QStringLiteral("i_dzbgj"), QStringLiteral("refused")); }
};

TEST_P(LayoutStoreTest, GeometryIsReplacedAndHiddenNamesAppended) {
    // storeGeometry replaces the key's abc=1 row, while appendHidden appends the name and a comma
    // to the abc=2 row, keeping repeats.
    EXPECT_TRUE(store.storeGeometry(key, QStringLiteral("yx_:229/9,")));
    EXPECT_TRUE(store.storeGeometry(key, QStringLiteral("xm:325/247,")));
    EXPECT_TRUE(store.appendHidden(key, QStringLiteral("ysn")));
    EXPECT_TRUE(store.appendHidden(key, QStringLiteral("gw_")));
    EXPECT_TRUE(store.appendHidden(key, QStringLiteral("ysn")));
    EXPECT_EQ(rows(), (QStringList{"3 t_hs_yg 8 1 1 xm:325/247,", "3 t_hs_yg 8 1 2 ysn,gw_,ysn,"}));

    QString text;
    EXPECT_TRUE(store.read(key, LayoutKind::Hidden, text));
    EXPECT_EQ(text, QStringLiteral("ysn,gw_,ysn,"));
    // read fails for a key differing only in gwn or in stn.
    EXPECT_FALSE(store.read({QStringLiteral("t_hs_yg"), 8, 4, 1}, LayoutKind::Hidden, text));
    EXPECT_FALSE(store.read({QStringLiteral("t_hs_yg"), 8, 3, 2}, LayoutKind::Geometry, text));
}

TEST_P(LayoutStoreTest, AListStoredAsNullTakesTheName) {
    // A NULL list is taken as empty, so the first append gives just "xm,".
    row(3, "t_hs_yg", 8, nullptr, 1, 2);
    EXPECT_TRUE(store.appendHidden(key, QStringLiteral("xm")));
    EXPECT_EQ(rows(), QStringList{"3 t_hs_yg 8 1 2 xm,"});
}

// With inserts refused, both calls return false, the stored row is left as it was, and no
// transaction stays open.
TEST_P(LayoutStoreTest, ARefusedInsertKeepsTheOldGeometry) {
    row(3, "t_hs_yg", 8, "yx_:229/9,", 1, 1);
    refuseInserts();
    EXPECT_FALSE(store.storeGeometry(key, QStringLiteral("yx_:1/1,")));
    EXPECT_FALSE(store.appendHidden(key, QStringLiteral("xm")));
    EXPECT_EQ(rows(), QStringList{"3 t_hs_yg 8 1 1 yx_:229/9,"});
    EXPECT_FALSE(t().inTransaction());
}

// Five rows differ from key in one field each: removeGeometry takes only abc 1 of the key,
// removeLayout both kinds of it, and removePost(3, 1) every row with gwn 3 and stn 1, whatever its
// dwn and cdn.
TEST_P(LayoutStoreTest, RemovingByKeyKindAndPost) {
    row(3, "t_hs_yg", 8, "g", 1, 1);
    row(3, "t_hs_yg", 8, "h", 1, 2);
    row(3, "t_hs_yg", 9, "g", 1, 1);
    row(3, "t_hs_yg", 8, "g", 2, 1);
    row(4, "t_hs_yg", 8, "g", 1, 1);

    EXPECT_TRUE(store.removeGeometry(key));
    EXPECT_EQ(rows().size(), 4);
    EXPECT_TRUE(rows().contains("3 t_hs_yg 8 1 2 h"));
    EXPECT_TRUE(store.removeLayout(key));
    EXPECT_EQ(rows(), (QStringList{"3 t_hs_yg 9 1 1 g", "3 t_hs_yg 8 2 1 g", "4 t_hs_yg 8 1 1 g"}));
    EXPECT_TRUE(store.removePost(3, 1));
    EXPECT_EQ(rows(), (QStringList{"3 t_hs_yg 8 2 1 g", "4 t_hs_yg 8 1 1 g"}));
}

TEST_P(LayoutStoreTest, CopyingAPostReplacesTheTargetsRowsOfTheSystem) {
    row(3, "a", 8, "a8", 1, 1);
    row(3, "a", 8, "ysn,", 1, 2);
    row(3, "b", 2, "b2", 1, 1);
    row(3, "a", 8, "other system", 2, 1);
    row(5, "c", 4, "old", 1, 1);
    row(5, "c", 4, "kept", 2, 1);

    // The copy is part of the caller's transaction, which the caller ends.
    EXPECT_TRUE(store.copyPost(3, 5, 1));
    EXPECT_TRUE(t().inTransaction());
    t().commit();
    EXPECT_EQ(rows(), (QStringList{"3 a 8 1 1 a8", "3 a 8 1 2 ysn,", "3 b 2 1 1 b2", "3 a 8 2 1 other system",
                                   "5 a 8 1 1 a8", "5 a 8 1 2 ysn,", "5 b 2 1 1 b2", "5 c 4 2 1 kept"}));

    const QStringList before = rows();
    // Copying a post onto itself leaves the rows unchanged.
    EXPECT_TRUE(store.copyPost(5, 5, 1));
    t().commit();
    EXPECT_EQ(rows(), before);

    refuseInserts();
    for (int target : {6, 5}) {
        // A refused copy returns false; the caller's rollback restores the target, whether it had
        // rows (5) or none (6).
        EXPECT_FALSE(store.copyPost(3, target, 1));
        t().rollback();
    }
    EXPECT_EQ(rows(), before);
}

TEST_P(LayoutStoreTest, PostsThatNoLongerExistLoseTheirLayoutsInEverySystem) {
    exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (1, 'a', 1)"));
    exec(QStringLiteral("insert into jqxtab (q#, qm, st) values (3, 'b', 2)"));
    row(1, "a", 8, "g", 1, 1);
    row(2, "a", 8, "g", 1, 1);
    row(3, "a", 8, "g", 1, 1);
    row(9, "a", 8, "g", 2, 2);
    // Only existence in jqxtab counts: gwn 2 and 9 have no q# and go in every stn, while 3 stays
    // although its jqxtab st is 2.
    EXPECT_TRUE(store.removeMissingPosts());
    EXPECT_EQ(rows(), (QStringList{"1 a 8 1 1 g", "3 a 8 1 1 g"}));
}

BACKOFFICE_BOTH_BACKENDS(LayoutStoreTest);

}  // namespace
