/*
 * Checks grid definitions from loading to use. The named definition files are loaded and their
 * column, argument, update-table and key counts are compared, then retrieved against a fresh
 * database on each backend, including computed columns over inserted rows. The remaining tests
 * cover the JSON loader's error messages and the folder search path that is read before the
 * compiled-in files. They also cover a grid whose definition failed to load, and the describe and
 * modify texts that read and change attributes by object and attribute name.
 */
#include "GridFixture.h"

#include "platform/grid/Transfer.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace grid;
using gridtest::define;

namespace {

// One argument list reused wherever a definition's arguments do not matter to the check: the
// schema test, the computed-column test and the grid without a definition.
const QVariantList kSheetValues = {1, 0, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), QString(), 0};

// Expected shape of one named definition file and the arguments it is retrieved with.
struct FileCase {
    const char* name;
    // Expected number of columns after loading.
    int columns;
    // Expected number of retrieval arguments the file declares.
    int arguments;
    // Expected update table; empty for the pick lists, which name none.
    const char* table;
    // Key column names joined by commas in the order keyColumns() returns them; empty when there
    // are no keys.
    const char* keys;
    // Arguments passed to retrieve; the pick lists get one packed pattern string.
    QVariantList values;
};

// The pick lists are opened with a pattern, the goods lists with keys packed by position.
const FileCase kFiles[] = {
    {"d_4zxzc", 5, 1, "", "", kSheetValues},
    {"d_m1sp", 14, 1, "", "", {QStringLiteral("00000000032000%奶%")}},
    {"d_m1hs", 2, 1, "", "", {QStringLiteral("%乳%")}},
    {"d_m1kh", 2, 1, "", "", {QStringLiteral("%乳%")}},
    {"d_m1fl", 2, 1, "", "", {QStringLiteral("%乳%")}},
    {"d_m1sw", 12, 1, "", "", {QStringLiteral("0000%奶%")}},
    {"dw_6_yg", 13, 0, "jygtab", "yx_", kSheetValues},
    {"dw_8_bmgz", 12, 0, "jmgtab", "gz", kSheetValues},
    {"d_gfdjg", 24, 0, "gfdjg", "fhh,fdh", kSheetValues},
};

// Parameterised by database backend so each definition is retrieved against every engine's schema.
class DefinitionFiles : public ::testing::TestWithParam<db::Backend> {};
BACKOFFICE_BOTH_BACKENDS(DefinitionFiles);

// Against a fresh, empty schema, each file must load without error and retrieve 0 rows; a failed
// SELECT would give -1 instead, and the first recorded database error is shown.
TEST_P(DefinitionFiles, LoadAndRetrieveAgainstTheSchema) {
    db::Transaction t(QStringLiteral("grid"));
    testdb::Fresh fresh(t);
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    for (const FileCase& f : kFiles) {
        // Tags failures with the file name, since all files run in one loop.
        SCOPED_TRACE(f.name);
        QString error;
        const Definition d = Definition::load(QString::fromLatin1(f.name), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(d.columns.size(), f.columns);
        EXPECT_EQ(d.arguments.size(), f.arguments);
        EXPECT_EQ(d.table, QString::fromLatin1(f.table));
        EXPECT_EQ(d.keyColumns().join(','), QString::fromLatin1(f.keys));
        DataStore g;
        g.setTransaction(&t);
        g.setDefinition(d);
        gridtest::Recorder events;
        g.setEvents(&events);
        // Recorder collects database errors so a failing retrieve can report the server's message.
        EXPECT_EQ(g.retrieve(f.values), 0) << (events.dbErrors.isEmpty() ? "" : events.dbErrors[0].text.toStdString());
    }
}

TEST_P(DefinitionFiles, ComputedColumnsSplitThePackedValues) {
    db::Transaction t(QStringLiteral("grid"));
    testdb::Fresh fresh(t);
    BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
    // The leading "*" in this name is what the colour check below depends on.
    gridtest::exec(t, QStringLiteral("insert into jygtab (yx#, xm, ybm, ygz) values (7, '*王五', 21, 107)"));
    gridtest::exec(t, QStringLiteral("insert into jbrtab (bx#, mc) values (12, '光明乳业')"));
    gridtest::exec(t, QStringLiteral("insert into jsptab (sx#, tm, na, gg, hs, bzt, thh, lsj) values (10001, '6901', '纯牛奶', '250ml', 12, 0, 0, 3.5)"));
    gridtest::exec(t, QStringLiteral("insert into jkcxtab (ks#, yl) values (10001, 2.5)"));
    // A second stock row for goods 10001, so the one-row result below shows these rows do not
    // multiply the goods row.
    gridtest::exec(t, QStringLiteral("insert into jkcxtab (ks#, yl) values (10001, 1)"));
    gridtest::exec(t, QStringLiteral("insert into gfdjg (fhh, fdh, fry) values (10001, 3, 10012)"));

    DataStore g;
    g.setTransaction(&t);
    ASSERT_TRUE(g.setDefinition(QStringLiteral("dw_6_yg")));
    ASSERT_EQ(g.retrieve(kSheetValues), 1);
    // These three values are computed from the packed numbers of the employee row inserted above
    // (ybm 21, ygz 107), not read directly.
    EXPECT_EQ(g.item(1, "c_5").toInt(), 1);
    EXPECT_EQ(g.item(1, "c_6").toInt(), 1);
    EXPECT_EQ(g.item(1, "c_7").toInt(), 7);
    // evaluate runs the column's colour expression against row 1.
    EXPECT_EQ(g.evaluate(g.definition().columns[1].color, 1).toLongLong(), 255);  // a name with "*" is red

    ASSERT_TRUE(g.setDefinition(QStringLiteral("d_gfdjg")));
    ASSERT_EQ(g.retrieve(kSheetValues), 1);
    // Name and specification of goods 10001 are joined into one text, "纯牛奶" plus "250ml".
    EXPECT_EQ(g.item(1, "c_3").toString(), QStringLiteral("纯牛奶250ml"));
    EXPECT_EQ(g.item(1, "c_9").toInt(), 1);
    EXPECT_EQ(g.item(1, "c_10").toInt(), 12);

    // The goods pick list: customer 0001, supplier 0012, group 032000, then the name pattern.
    ASSERT_TRUE(g.setDefinition(QStringLiteral("d_m1sp")));
    // Traced: supplier 0012 matches the bx# 12 row, and "%奶%" matches 纯牛奶, so one row comes back
    // carrying lsj 3.5.
    EXPECT_EQ(g.retrieve({QStringLiteral("00010012032000%奶%")}), 1);
    EXPECT_DOUBLE_EQ(g.item(1, "c_10").toDouble(), 3.5);
    // Supplier 0099 and the pattern "%咖啡%" match none of the inserted rows, so nothing is
    // retrieved.
    EXPECT_EQ(g.retrieve({QStringLiteral("00010099032000%咖啡%")}), 0);

    ASSERT_TRUE(g.setDefinition(QStringLiteral("d_4zxzc")));
    // This list takes the goods number itself as its argument.
    EXPECT_EQ(g.retrieve({10001}), 1);
    EXPECT_DOUBLE_EQ(g.item(1, "c_5").toDouble(), 3.5);
}

// Needs no database: header texts of the shown columns, in display order, must equal the listed
// headers.
TEST(DefinitionFiles, ColumnsAppearInTheStatedOrder) {
    const struct {
        const char* name;
        const char* headers;
    } cases[] = {
        {"dw_6_yg", "员工号,姓名,分店,部门,岗位,打印,辖天,提成,备注,帐套"},
        {"dw_8_bmgz", "部柜码,部,柜,部柜名,柜组性质,元/分,倒算毛利%,买几元,送几元,整送"},
        {"d_gfdjg", "货号,条码,内部码,品名规格,分店,成本价,优惠价,零售价,修改人,修改日,现进价,下限,上限,传,周销1,周销2,"
                    "周销3,周销4,末入量,末入日,末销日"},
    };
    for (const auto& c : cases) {
        DataStore g;
        ASSERT_TRUE(g.setDefinition(QString::fromLatin1(c.name)));
        QStringList headers;
        for (int col : shownColumns(g))
            headers << headerText(g, col);
        EXPECT_EQ(headers.join(','), QString::fromUtf8(c.headers)) << c.name;
    }
}

// Each case must yield an empty definition and an error that starts with the given file name and
// names the place. The first case lacks a comma on its third line, so it is placed by line. The
// others are placed by a path into the JSON, such as columns[1].name for the second of two names
// that differ only in case.
TEST(Definition, MalformedFileNamesFileAndPlace) {
    const struct {
        const char* json;
        const char* place;
    } cases[] = {
        {"{\n  \"select\": \"SELECT a FROM t\",\n  \"columns\": [ {\"name\": \"a\" \"type\": \"long\"} ]\n}", "line 3"},
        {R"j({"select": "s", "columns": [{"name": "a", "type": "lon"}]})j", "columns[0].type"},
        {R"j({"select": "s", "columns": [{"name": "a", "type": "long", "protect": "if(a=1,"}]})j", "columns[0].protect"},
        {R"j({"select": "s", "table": "t", "columns": [{"name": "a", "db": "a+1", "type": "long", "update": true, "key": true}]})j", "columns[0].db"},
        {R"j({"select": "s", "table": "t", "columns": [{"name": "a", "type": "long", "update": true}]})j", "top.table"},
        {R"j({"select": "s", "columns": [{"name": "a", "type": "long"}, {"name": "A", "type": "long"}]})j", "columns[1].name"},
        {R"j({"select": "s", "colums": []})j", "unknown key \"colums\""},
        {R"j({"columns": [{"name": "a", "type": "long"}]})j", "top.select"},
        {R"j({"select": "s", "columns": [{"name": "a", "type": "long", "edit": {"style": "dropdown", "grid": "x"}}]})j", "columns[0].edit"},
        {R"j({"select": "s", "columns": [{"name": "a", "type": "long", "x": -5}]})j", "columns[0].x"},
        {"[1, 2]", "top"},
    };
    for (const auto& c : cases) {
        QString error;
        const Definition d = Definition::fromJson(QByteArray(c.json), QStringLiteral("grids/bad.json"), &error);
        EXPECT_TRUE(d.isEmpty()) << c.json;
        EXPECT_TRUE(error.startsWith(QStringLiteral("grids/bad.json: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.place))) << error.toStdString() << " lacks " << c.place;
    }
}

// A file in the search path is used even when it is broken, instead of the compiled-in one of the
// same name.
TEST(Definition, LoadReadsFoldersBeforeTheCompiledInFiles) {
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("dw_6_yg.json")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\n  \"select\": \"SELECT 1\",\n  \"columns\": [,]\n}");
    bad.close();
    // The search path is global state; it is emptied again below so later tests load the
    // compiled-in files.
    Definition::setSearchPath({dir.path()});
    QString error;
    EXPECT_TRUE(Definition::load(QStringLiteral("dw_6_yg"), &error).isEmpty());
    EXPECT_TRUE(error.contains(bad.fileName()) && error.contains(QStringLiteral("line 3"))) << error.toStdString();
    Definition::setSearchPath({});
    // With the path cleared, the compiled-in dw_6_yg loads again with its 13 columns.
    EXPECT_EQ(Definition::load(QStringLiteral("dw_6_yg"), &error).columns.size(), 13) << error.toStdString();
}

TEST(Definition, UnknownNameLeavesAGridWithoutColumns) {
    DataStore g;
    EXPECT_FALSE(g.setDefinition(QStringLiteral("no_such_grid")));
    EXPECT_FALSE(g.lastError().isEmpty());
    // A name that reaches outside the folder with ".." is refused like an unknown one.
    EXPECT_FALSE(g.setDefinition(QStringLiteral("../grids/dw_6_yg")));
    EXPECT_EQ(g.columnCount(), 0);
    // Without columns, retrieve and insertRow return -1 and setItem fails, while update still
    // returns 1.
    EXPECT_EQ(g.retrieve(kSheetValues), -1);
    EXPECT_EQ(g.insertRow(0), -1);
    EXPECT_FALSE(g.setItem(1, 1, 5));
    // Each space-separated query answers on its own line, and "!" stands for an object that does
    // not exist.
    EXPECT_EQ(g.describe(QStringLiteral("Grid.Column.Count #1.Name")), QStringLiteral("0\n!"));
    EXPECT_EQ(g.update(), 1);
}

// Queries address columns by position (#3), by name, by header object (ms_t) and by Grid
// attributes. A position beyond the five columns, an unknown attribute and a column's own Text all
// answer "!".
TEST(Definition, DescribeAnswersByAttributeText) {
    DataStore g;
    g.setDefinition(define(gridtest::kDepartments));
    const struct {
        const char* query;
        const char* answer;
    } cases[] = {
        {"#3.Name", "ms"},
        {"#9.Name", "!"},
        {"ms.visible", "1"},
        {"xz.visible", "0"},
        {"ms.width", "400"},
        {"ms.x", "327"},
        {"ms.TabSequence", "20"},
        {"ms.ColType", "char(20)"},
        {"c_2.dbName", "gz/100"},
        {"ms_t.Text", "部柜名"},
        {"ms.Text", "!"},
        {"ms.nonsense", "!"},
        {"nobody.visible", "!"},
        {"Grid.Column.Count", "5"},
        {"Grid.Table.UpdateTable", "jmgtab"},
        {"Grid.Detail.Height", "76"},
        {"gz.key ms.key", "yes\nno"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.describe(QString::fromUtf8(c.query)), QString::fromUtf8(c.answer)) << c.query;
    // The SELECT's text is long, so only its start is compared.
    EXPECT_TRUE(g.describe(QStringLiteral("Grid.Table.Select")).startsWith(QStringLiteral("SELECT gz, gz/100")));
}

TEST(Definition, ModifySkipsUnknownObjectsAndAppliesTheRest) {
    DataStore g;
    g.setDefinition(define(gridtest::kDepartments));
    // Unknown objects (nobody, ms_1t) and a value that does not fit (gz.width=abc) are named in
    // the returned text, while every other assignment still applies; gz.width keeps 200.
    const QString result = g.modify(
        QStringLiteral("ms.width='229' nobody.visible=0 ms_t.visible=0 ms_1t.visible=0 ms.x=247 tc.TabSequence=0 "
                       "gz.width=abc Grid.Color=255"));
    EXPECT_TRUE(result.contains(QStringLiteral("nobody")));
    EXPECT_TRUE(result.contains(QStringLiteral("ms_1t")));
    EXPECT_TRUE(result.contains(QStringLiteral("gz.width")));
    EXPECT_EQ(g.describe(QStringLiteral("ms.width ms.x ms_t.visible tc.TabSequence gz.width Grid.Color")),
              QStringLiteral("229\n247\n0\n0\n200\n255"));

    // A text that does not parse changes nothing at all.
    EXPECT_FALSE(g.modify(QStringLiteral("ms.width=300 ms_t.Text='open")).isEmpty());
    // The unclosed quote rejects the whole text, so the earlier ms.width=300 is not applied
    // either.
    EXPECT_EQ(g.describe(QStringLiteral("ms.width")), QStringLiteral("229"));

    // Values with quotes, blanks and line breaks come back as they were given.
    const QString select = QStringLiteral("SELECT gz FROM jmgtab\r\n where ms = '食''品' and \"x\"~y");
    // quote() produces a form that modify reads back exactly: CR LF, doubled single quotes and
    // double quotes all survive.
    EXPECT_EQ(g.modify(QStringLiteral("Grid.Table.Select=") + Definition::quote(select)), QString());
    EXPECT_EQ(g.select(), select);
    EXPECT_EQ(g.modify(QStringLiteral("ms_t.Text=\"部柜 名称\"")), QString());
    EXPECT_EQ(g.describe(QStringLiteral("ms_t.Text")), QStringLiteral("部柜 名称"));

    // Objects created and destroyed at run time, with attributes the grid only keeps.
    EXPECT_EQ(g.modify(QStringLiteral("create text(band=header text=\"标题\" x=\"243\" y=\"40\" width=\"3000\" "
                                      "height=\"93\" font.face=\"Arial\" name=t_title)")),
              QString());
    // A created text object keeps attributes such as font.face and band and returns them
    // unchanged.
    EXPECT_EQ(g.describe(QStringLiteral("t_title.Text t_title.x t_title.font.face t_title.band")),
              QStringLiteral("标题\n243\nArial\nheader"));
    EXPECT_EQ(g.modify(QStringLiteral("destroy t_title")), QString());
    // After destroy the object is gone, so its Text answers "!".
    EXPECT_EQ(g.describe(QStringLiteral("t_title.Text")), QStringLiteral("!"));
}

}  // namespace
