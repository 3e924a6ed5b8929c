/*
 * Tests the grid data store over a fresh SQLite database: retrieval arguments, row and item
 * statuses through edits, conversion in setItem, which cells may take the cursor, selection,
 * multi-key sorting, find and retrieval errors. The fixture opens the database, adds the
 * department rows, binds the transaction, definition and event recorder to the store, and
 * retrieves, so every DataStoreTest case starts from three retrieved rows. The recorder collects
 * raised events, such as database errors, for the tests to count.
 */
#include "GridFixture.h"

#include "platform/text/Cp936.h"

#include <QDate>
#include <algorithm>
#include <vector>

using namespace grid;
using gridtest::define;

namespace {

class DataStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fresh.open(db::Backend::SQLite));
        gridtest::addDepartments(t);
        g.setTransaction(&t);
        g.setDefinition(define(gridtest::kDepartments));
        g.setEvents(&events);
        // Retrieval needs the transaction and definition set first; three rows is the known
        // department data.
        ASSERT_EQ(g.retrieve(), 3);
    }
    db::Transaction t{QStringLiteral("grid")};
    testdb::Fresh fresh{t};
    DataStore g;
    gridtest::Recorder events;
};

TEST_F(DataStoreTest, TakesAsManySheetValuesAsItDeclares) {
    g.setDefinition(define(R"j({
      "select": "SELECT gz, ms FROM jmgtab where :i*100 < gz and gz < (:i+1)*100 and ms <> :s order by gz",
      "arguments": [{"name": "i", "type": "number"}, {"name": "s", "type": "string"}],
      "columns": [{"name": "gz", "type": "long"}, {"name": "ms", "type": "char(20)"}]})j"));
    // The definition declares two arguments, so only 1 and the first text are taken and the
    // remaining five values are ignored; with i = 1 only gz between 100 and 200 qualify, and the
    // text excludes one of them, leaving gz 101.
    const QVariantList seven = {1, QStringLiteral("日化"), 0, QDate(2024, 1, 1), QDate(2024, 1, 31), QStringLiteral("?12"), 0};
    EXPECT_EQ(g.retrieve(seven), 1);
    EXPECT_EQ(g.item(1, "gz").toInt(), 101);
    EXPECT_EQ(g.retrieve({2}), 0);  // a missing value is null: "ms <> null" holds for no row
    // The text "2" is taken for the number argument, so the range becomes 200 to 300.
    EXPECT_EQ(g.retrieve({QStringLiteral("2"), QString()}), 1);
    EXPECT_EQ(g.item(1, "gz").toInt(), 201);
}

// The steps act on one store in turn, so each expected status and count depends on every step
// before it.
TEST_F(DataStoreTest, RowAndItemStatusesFollowTheEdits) {
    const struct {
        const char* step;
        std::function<void(DataStore&)> action;
        RowStatus row1;
        long long rows, modified, deleted;
    } steps[] = {
        {"retrieved", [](DataStore&) {}, RowStatus::NotModified, 3, 0, 0},
        {"edited", [](DataStore& s) { s.setItem(1, "ms", QStringLiteral("副食")); }, RowStatus::DataModified, 3, 1, 0},
        {"inserted before 1", [](DataStore& s) { s.insertRow(1); }, RowStatus::New, 4, 1, 0},
        {"new row edited", [](DataStore& s) { s.setItem(1, "gz", 301); }, RowStatus::NewModified, 4, 2, 0},
        {"new row deleted", [](DataStore& s) { s.deleteRow(1); }, RowStatus::DataModified, 3, 1, 0},
        {"retrieved row deleted", [](DataStore& s) { s.deleteRow(2); }, RowStatus::DataModified, 2, 1, 1},
        {"appended", [](DataStore& s) { s.insertRow(0); }, RowStatus::DataModified, 3, 1, 1},
        {"discarded", [](DataStore& s) { s.discardRows(1, 1); }, RowStatus::NotModified, 2, 0, 1},
    };
    for (const auto& s : steps) {
        s.action(g);
        EXPECT_EQ(g.rowStatus(1), s.row1) << s.step;
        EXPECT_EQ(g.rowCount(), s.rows) << s.step;
        EXPECT_EQ(g.modifiedCount(), s.modified) << s.step;
        EXPECT_EQ(g.deletedCount(), s.deleted) << s.step;
    }
    // The deleted row keeps its values and statuses for the update.
    EXPECT_EQ(g.item(1, "gz", Buffer::Deleted).toInt(), 102);
}

TEST_F(DataStoreTest, ItemsKeepTheirOriginalValue) {
    ASSERT_TRUE(g.setItem(2, "ms", QStringLiteral("洗化")));
    ASSERT_TRUE(g.setItem(2, "ms", QStringLiteral("百货")));
    EXPECT_EQ(g.item(2, "ms").toString(), QStringLiteral("百货"));
    // Two edits leave the original as it was at retrieval, not the first edited value.
    EXPECT_EQ(g.originalItem(2, g.column("ms")).toString(), QStringLiteral("日化"));
    EXPECT_EQ(g.itemStatus(2, g.column("ms")), ItemStatus::DataModified);
    EXPECT_EQ(g.itemStatus(2, g.column("tc")), ItemStatus::NotModified);

    const long long row = g.insertRow(0);
    // insertRow(0) appends; gz shows an initial value from the definition while ms has none and
    // stays null.
    EXPECT_EQ(g.item(row, "gz").toInt(), 0);  // initial value
    EXPECT_TRUE(g.item(row, "ms").isNull());  // no initial value
}

TEST_F(DataStoreTest, SetItemConvertsOrFailsWithoutChange) {
    const struct {
        QVariant row, column, value;
        bool ok;
        QVariant stored;
    } cases[] = {
        {2, QStringLiteral("tc"), QStringLiteral("12"), true, 12},
        {2, QStringLiteral("tc"), 12.6, true, 13},
        {2, QStringLiteral("tc"), QStringLiteral("abc"), false, 6},
        {2, QStringLiteral("tc"), QStringLiteral("5000000000"), false, 6},
        {2, QStringLiteral("ms"), 42, true, QStringLiteral("42")},
        {2, QStringLiteral("nothing"), 1, false, QVariant()},
        {2, 9, 1, false, QVariant()},
        {7, QStringLiteral("tc"), 1, false, QVariant()},
    };
    // Each case gets its own freshly retrieved store so modifiedCount starts at zero and earlier
    // edits do not leak in.
    for (const auto& c : cases) {
        DataStore s;
        s.setTransaction(&t);
        s.setDefinition(define(gridtest::kDepartments));
        ASSERT_EQ(s.retrieve(), 3);
        // A column given as an int picks the column-number overload, as for the out-of-range
        // column 9.
        const bool ok = c.column.typeId() == QMetaType::Int ? s.setItem(c.row.toInt(), c.column.toInt(), c.value)
                                                             : s.setItem(c.row.toInt(), c.column.toString(), c.value);
        EXPECT_EQ(ok, c.ok) << c.column.toString().toStdString() << "=" << c.value.toString().toStdString();
        // Cases with no valid stored value name a column or row that does not exist, so there is
        // nothing to read back.
        if (c.stored.isValid()) {
            EXPECT_EQ(s.item(2, c.column.toString()), c.stored) << c.value.toString().toStdString();
        }
        // A refused value must leave nothing modified; 6 stays in row 2's tc after "abc" or an
        // overflowing number.
        EXPECT_EQ(s.modifiedCount(), ok ? 1 : 0);
    }
}

TEST_F(DataStoreTest, CurrentColumnRefusesCellsThatCannotTakeTheCursor) {
    ASSERT_EQ(g.currentColumn(), g.column("gz"));  // the first in tab order
    // This edit is what the last case relies on to make tc protected in row 3.
    g.setItem(3, "ms", QStringLiteral("锁定"));
    const struct {
        long long row;
        QString column;
        bool ok;
    } cases[] = {
        {1, QStringLiteral("ms"), true},
        {1, QStringLiteral("c_2"), false},  // tab order 0
        {1, QStringLiteral("xz"), false},   // hidden
        {1, QStringLiteral("#9"), false},   // out of range
        {1, QStringLiteral("tc"), true},
        {3, QStringLiteral("tc"), false},   // protected in this row
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(g.setRow(c.row));
        // Each case starts from gz so a refused setColumn is seen as the current column staying
        // gz.
        ASSERT_TRUE(g.setColumn(QStringLiteral("gz")));
        EXPECT_EQ(g.setColumn(c.column), c.ok) << c.column.toStdString();
        EXPECT_EQ(g.currentColumn(), c.ok ? g.column(c.column) : g.column("gz")) << c.column.toStdString();
    }
    // There are only three rows; the refused move leaves the current row at 3, where the last case
    // put it.
    EXPECT_FALSE(g.setRow(4));
    EXPECT_EQ(g.currentRow(), 3);
}

TEST_F(DataStoreTest, SelectionWithZeroMeaningAllRows) {
    // Row 0 stands for every row, both when selecting and when clearing.
    g.selectRow(2, true);
    EXPECT_TRUE(g.isSelected(2));
    EXPECT_FALSE(g.isSelected(1));
    g.selectRow(0, true);
    EXPECT_EQ(g.selectedCount(), 3);
    g.selectRow(1, false);
    EXPECT_EQ(g.selectedCount(), 2);
    g.selectRow(0, false);
    EXPECT_EQ(g.selectedCount(), 0);
    // A row past the end is refused.
    EXPECT_FALSE(g.selectRow(4, true));
}

TEST_F(DataStoreTest, SortsByColumnListOnAnIndex) {
    // All three rows are edited so every row ends DataModified, and only row 3 (gz 201) is
    // selected.
    g.setItem(1, "tc", 7);
    g.setItem(2, "ms", QStringLiteral("张三"));
    g.setItem(3, "ms", QStringLiteral("李四"));
    g.selectRow(3, true);
    const struct {
        const char* sort;
        const char* rows;  // gz of the rows after sorting
    } cases[] = {
        {"gz D", "201,102,101"},
        {"tc A,gz D", "102,201,101"},
        {"tc D,gz A", "101,201,102"},
        {"ms A", "201,101,102"},              // code page 936 order: 李 < 食 < 张
        {"nothing A,gz A", "101,102,201"},    // an unknown name sorts every row alike
        {"gz A,gz D", "101,102,201"},         // the first entry decides
        {"c_2 D,ms D", "201,102,101"},
    };
    // The cases sort one after another on the same rows, each starting from the order the previous
    // one left.
    for (const auto& c : cases) {
        g.setSort(QString::fromLatin1(c.sort));
        ASSERT_TRUE(g.sort());
        QStringList rows;
        for (long long r = 1; r <= g.rowCount(); ++r)
            rows << g.itemText(r, g.column("gz"));
        EXPECT_EQ(rows.join(','), QString::fromLatin1(c.rows)) << c.sort;
    }
    // Statuses and the selection travel with their rows.
    for (long long r = 1; r <= g.rowCount(); ++r) {
        const int gz = g.item(r, "gz").toInt();
        EXPECT_EQ(g.isSelected(r), gz == 201);
        EXPECT_EQ(g.rowStatus(r), RowStatus::DataModified);
    }
}

// Thousands of rows with many alike values, nulls, empty texts, signs and texts alike in more
// bytes than a sort entry holds, in every order a reference sort of the values gives.
TEST(DataStoreSort, ManyRowsSortAsTheirValuesCompare) {
    // No transaction is bound: the rows are built by insertRow and setItem alone.
    DataStore g;
    g.setDefinition(define(R"j({"select": "SELECT id, t, n, k FROM rows",
      "columns": [{"name": "id", "type": "long"}, {"name": "t", "type": "char(80)"},
      {"name": "n", "type": "decimal(2)"}, {"name": "k", "type": "long"}]})j"));
    // Two equal long prefixes make texts that match in more bytes than a sort entry holds, so
    // ordering must fall back to the full values.
    const QString prefixes[] = {"", "b", "光明", "光明纯牛奶", "上海市浦东新区张江高科技园区碧波路", "上海市浦东新区张江高科技园区碧波路"};
    const QVariant numbers[] = {-2.5, -0.0, 0.0, 1.25, 3.5, 1e20, QVariant()};
    struct Row {
        int id;
        QVariant t, n, k;
    };
    std::vector<Row> rows;
    // A fixed seed and a linear congruential step give the same rows each run; the shift drops the
    // weakest low bits.
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int id = 1; id <= 5000; ++id) {
        const std::uint32_t r = next();
        // Braced initialisers run left to right, so the draws for n and k come in a fixed order; k
        // is null about one time in nine, otherwise -3 to 3.
        Row row{id, {}, numbers[next() % 7], next() % 9 == 0 ? QVariant() : QVariant(int(next() % 7) - 3)};
        // r % 10 == 1 gives an empty text, r % 10 == 0 leaves t null, any other r builds a
        // prefixed text.
        if (r % 10 == 1)
            row.t = QStringLiteral("");
        else if (r % 10 != 0)
            row.t = prefixes[r % 6] + QString::number(r % 37) + (r % 3 ? QStringLiteral("末") : QString());
        // r % 6 of 4 or 5 picks the long prefixes; giving those rows the same n makes the text the
        // only key that separates them.
        if (r % 6 >= 4)
            row.n = 1.25;  // the long texts alike in the next key too: only the texts order them
        rows.push_back(row);
        // insertRow(0) appends, so row order matches id order before any sort.
        const long long at = g.insertRow(0);
        g.setItem(at, "id", id);
        g.setItem(at, "t", row.t);
        g.setItem(at, "n", row.n);
        g.setItem(at, "k", row.k);
    }
    // Reference order: null sorts before any value and equals another null, texts compare by their
    // code page 936 bytes, numbers as doubles, so -0.0 and 0.0 tie.
    const auto compare = [](const QVariant& a, const QVariant& b) {
        if (a.isNull() || b.isNull())
            return int(b.isNull()) - int(a.isNull());
        if (a.typeId() == QMetaType::QString) {
            const QByteArray x = text::toGbk(a.toString()), y = text::toGbk(b.toString());
            return x < y ? -1 : y < x ? 1 : 0;
        }
        return a.toDouble() < b.toDouble() ? -1 : b.toDouble() < a.toDouble() ? 1 : 0;
    };
    const struct {
        const char* sort;
        // Each key pairs a Row member pointer with a descending flag.
        std::vector<std::pair<QVariant Row::*, bool>> keys;  // member, descending
    } orders[] = {
        {"t A,n D", {{&Row::t, false}, {&Row::n, true}}},
        {"t D,n A,k D", {{&Row::t, true}, {&Row::n, false}, {&Row::k, true}}},  // more keys than an entry holds
        {"k A", {{&Row::k, false}}},
        {"n D,k A", {{&Row::n, true}, {&Row::k, false}}},
    };
    for (const auto& o : orders) {
        std::vector<Row> expected = rows;
        // stable_sort keeps ties in id order, which the store must match.
        std::stable_sort(expected.begin(), expected.end(), [&](const Row& a, const Row& b) {
            for (const auto& [member, descending] : o.keys)
                if (const int c = compare(a.*member, b.*member))
                    return descending ? c > 0 : c < 0;
            return false;
        });
        // Sorted from the order the rows were added in, which ties keep.
        g.setSort(QStringLiteral("id A"));
        ASSERT_TRUE(g.sort());
        g.setSort(QString::fromLatin1(o.sort));
        ASSERT_TRUE(g.sort());
        // ASSERT stops at the first wrong row instead of reporting thousands.
        for (long long r = 1; r <= g.rowCount(); ++r)
            ASSERT_EQ(g.item(r, "id").toInt(), expected[std::size_t(r - 1)].id) << o.sort << " row " << r;
    }
}

TEST_F(DataStoreTest, FindsTheFirstRowOfAnExpression) {
    // Searching starts at row 1 by default; rows 2 and 3 both match.
    EXPECT_EQ(g.find(QStringLiteral("tc > 5")), 2);
    EXPECT_EQ(g.find(QStringLiteral("tc > 5"), 3), 3);
    // No match gives 0, while an expression that does not parse gives -1.
    EXPECT_EQ(g.find(QStringLiteral("ms = '无'")), 0);
    EXPECT_EQ(g.find(QStringLiteral("tc >")), -1);
}

TEST_F(DataStoreTest, RetrievalFailureRaisesTheDatabaseError) {
    g.setSelect(QStringLiteral("SELECT gz, no_such_column FROM jmgtab"));
    // A failed retrieval returns -1, raises one database error with row 0, and keeps the rows read
    // before.
    EXPECT_EQ(g.retrieve(), -1);
    ASSERT_EQ(events.dbErrors.size(), 1);
    EXPECT_EQ(events.dbErrors[0].row, 0);
    EXPECT_FALSE(events.dbErrors[0].text.isEmpty());
    EXPECT_EQ(g.rowCount(), 3);  // the rows read before stay

    // With the connection gone a valid select fails too and raises a second error.
    t.disconnect();
    g.setSelect(QStringLiteral("SELECT gz FROM jmgtab"));
    EXPECT_EQ(g.retrieve(), -1);
    EXPECT_EQ(events.dbErrors.size(), 2);
}

}  // namespace
