#include "GridFixture.h"

#include "platform/grid/Transfer.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <limits>

using namespace grid;
using gridtest::define;

namespace {

// The grid reads the engines directly; what it holds must be what the Qt drivers read from the
// same rows (taken into the column as the program takes a driver's value), and what it writes
// must come back as it was.
class DriverValuesTest : public testdb::Fixture {
protected:
    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        g.setTransaction(&t());
    }
    bool postgres() const { return GetParam() == db::Backend::PostgreSQL; }

    void run(const QString& sql) {
        QSqlQuery q(t().database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    static bool same(const QVariant& a, const QVariant& b) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        if (a.typeId() != b.typeId())
            return false;
        if (a.typeId() == QMetaType::QDateTime)  // the driver's are UTC, the grid's local: the same digits
            return a.toDateTime().date() == b.toDateTime().date() && a.toDateTime().time() == b.toDateTime().time();
        if (a.typeId() == QMetaType::Double) {
            const double x = a.toDouble(), y = b.toDouble();
            return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
        }
        return a == b;
    }

    // Every value of the retrieved grid against the driver's reading of the grid's SELECT.
    void expectAsTheDriverReads() {
        QSqlQuery q(t().database());
        q.setForwardOnly(true);
        ASSERT_TRUE(q.exec(g.definition().select)) << q.lastError().text().toStdString();
        long long row = 0;
        int wrong = 0;
        while (q.next()) {
            ++row;
            for (int c = 1; c <= g.columnCount(); ++c) {
                // A number column holds a driver's double as it comes, one beyond every number too.
                const ColumnType type = g.definition().columns[c - 1].type;
                QVariant expected = q.value(c - 1);
                if (!(type.isNumber() && !type.isWhole() && expected.typeId() == QMetaType::Double) &&
                    !type.fromValue(q.value(c - 1), expected))
                    expected = QVariant();
                const QVariant got = g.item(row, c);
                if (!same(got, expected) && ++wrong <= 10)
                    ADD_FAILURE() << "row " << row << " column " << g.columnName(c).toStdString() << ": the server's "
                                  << q.value(c - 1).toString().toStdString() << " reads as "
                                  << got.toString().toStdString() << ", the driver reads "
                                  << expected.toString().toStdString();
            }
        }
        EXPECT_EQ(row, g.rowCount());
        EXPECT_EQ(wrong, 0);
    }

    // The rows exported to a file in the format and encoding, and imported into an empty grid of
    // the same definition.
    void exportAndImport(FileFormat format, text::Encoding encoding, DataStore& into) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rows.txt"));
        QString message;
        ASSERT_EQ(exportFile(g, file, format, encoding, &message), 1) << message.toStdString();
        into.setDefinition(g.definition());
        ASSERT_EQ(importFile(into, file, format, encoding, &message), g.rowCount()) << message.toStdString();
    }

    testdb::Fresh fresh{t()};
    DataStore g;
};

// PostgreSQL hands over fractions of up to six digits; the driver rounds them to milliseconds and
// carries a second rounded up into minutes, hours, days, months and years (a time of day stops at
// 23:59:59.999, 24:00:00 is midnight). SQLite's texts are read as the program reads texts.
TEST_P(DriverValuesTest, TimesAndDateTimesReadAsTheDriverReadsThem) {
    run(QStringLiteral("create table moments (id integer, ts timestamp(6), tm time(6), tl time(6))"));
    const char* edges[][3] = {
        {"2024-03-01 08:30:00.9996", "08:30:00.9996", "23:59:59.9996"},
        {"2024-03-01 08:30:00.9995", "08:30:00.9995", "23:59:59.9995"},
        {"2024-03-01 08:30:00.99949", "08:30:00.99949", "23:59:59.99949"},
        {"2024-03-01 08:30:00.0004", "08:30:00.0004", "00:00:00.0004"},
        {"2024-03-01 08:30:00.0005", "00:00:00.0005", "23:59:59.999999"},
        {"2024-02-29 23:59:59.9996", "12:59:59.9999", "24:00:00"},
        {"2023-02-28 23:59:59.9995", "08:59:59.99999", "00:00:00"},
        {"2024-12-31 23:59:59.99951", "08:30:00.1225", "08:30:00.0025"},
        {"2024-04-30 23:59:59.999999", "08:30:00.123456", "08:30:00.5"},
        {"1999-12-31 23:59:59.9999996", "08:30:00.12", "08:30:00"},
        {"2024-01-31 08:59:59.99999", nullptr, nullptr},
        {"0001-01-01 00:00:00.0001", "23:00:00", "00:00:00.000001"},
    };
    int id = 0;
    for (const auto& e : edges) {
        auto literal = [](const char* s) { return s ? QStringLiteral("'%1'").arg(QLatin1String(s)) : QStringLiteral("null"); };
        run(QStringLiteral("insert into moments values (%1, %2, %3, %4)").arg(++id).arg(literal(e[0]), literal(e[1]), literal(e[2])));
    }
    // Every fraction of four digits, and of six digits in steps of 37 microseconds.
    if (postgres()) {
        run(QStringLiteral("insert into moments select 100 + n, timestamp '2024-02-29 23:59:59' + n * interval '100 microseconds', "
                           "time '08:30:00' + n * interval '100 microseconds', time '23:59:59' + n * interval '100 microseconds' "
                           "from generate_series(0, 9999) n"));
        run(QStringLiteral("insert into moments select 20000 + n, timestamp '2023-12-31 23:59:59' + n * interval '1 microsecond', "
                           "time '08:30:00' + n * interval '1 microsecond', time '23:59:59' + n * interval '1 microsecond' "
                           "from generate_series(0, 999999, 37) n"));
    } else {
        run(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 9999) "
                           "insert into moments select 100 + i, printf('2024-02-29 23:59:59.%04d', i), "
                           "printf('08:30:00.%04d', i), printf('23:59:59.%04d', i) from n"));
    }
    g.setDefinition(define(R"j({
      "select": "SELECT id, ts, tm, tl, ts, ts, tm, tm FROM moments order by id",
      "columns": [
        {"name": "id", "type": "long"}, {"name": "ts", "type": "datetime"}, {"name": "tm", "type": "time"},
        {"name": "tl", "type": "time"}, {"name": "ts_day", "db": "ts", "type": "date"},
        {"name": "ts_time", "db": "ts", "type": "time"}, {"name": "tm_text", "db": "tm", "type": "char(20)"},
        {"name": "tm_moment", "db": "tm", "type": "datetime"}
      ]})j"));
    ASSERT_GT(g.retrieve(), 10000) << g.lastError().toStdString();
    expectAsTheDriverReads();
    if (postgres()) {
        // The cases the driver's reading is known by.
        EXPECT_EQ(g.item(1, "ts"), QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 30, 1))));
        EXPECT_EQ(g.item(1, "tl"), QVariant(QTime(23, 59, 59, 999)));
        EXPECT_EQ(g.item(6, "ts"), QVariant(QDate(2024, 3, 1).startOfDay()));
        EXPECT_EQ(g.item(6, "ts_day"), QVariant(QDate(2024, 3, 1)));
        EXPECT_EQ(g.item(6, "tl"), QVariant(QTime(0, 0)));
        EXPECT_EQ(g.item(8, "ts"), QVariant(QDate(2025, 1, 1).startOfDay()));
        EXPECT_EQ(g.item(9, "tm_text"), QVariant(QStringLiteral("08:30:00.123")));
    }
}

// Bytes that are not UTF-8 reach an SQLite text when another program writes them; the driver
// reads them through SQLite's own conversion. The grid, the driver and the export agree on every
// one of them. PostgreSQL keeps only UTF-8: there the well-formed ones are read.
TEST_P(DriverValuesTest, TextsReadAsTheDriverReadsThemWhateverTheirBytes) {
    run(QStringLiteral("create table texts (id integer, txt varchar(200))"));
    const struct {
        const char* hex;
        bool utf8;
    } texts[] = {
        {"B0A1", false},                          // code page 936
        {"414243444546474849FF", false},          // after a run of ASCII
        {"80", false}, {"BF", false}, {"41804280BF43", false},  // lone continuation bytes
        {"E4B8", false}, {"F09F98", false}, {"C3", false}, {"E4B841", false}, {"41C32842", false},  // cut short
        {"C080", false}, {"C1BF", false}, {"E08080", false}, {"E08280", false}, {"F0808080", false},
        {"F08282AC", false},                      // overlong
        {"EDA080", false}, {"EDBFBF", false}, {"EDA0BDEDB880", false},  // surrogates
        {"F4908080", false}, {"F5808080", false}, {"F888808080", false}, {"FC8480808080", false}, {"FE", false},
        {"E4808080808080808080", false},          // more continuation bytes than a character takes
        {"EFBFBE", true}, {"EFBFBF", true},       // U+FFFE and U+FFFF, which SQLite does not keep
        {"E4B8AD41F09F9880EFBFBDC2A9", true}, {"F48FBFBF", true}, {"41", true}, {"", true},
    };
    int id = 0;
    for (const auto& text : texts) {
        ++id;
        if (postgres() && !text.utf8)
            continue;
        run(postgres() ? QStringLiteral("insert into texts values (%1, convert_from(decode('%2', 'hex'), 'UTF8'))").arg(id).arg(text.hex)
                       : QStringLiteral("insert into texts values (%1, cast(x'%2' as text))").arg(id).arg(text.hex));
    }
    g.setDefinition(define(R"j({"select": "SELECT id, txt FROM texts order by id",
      "columns": [{"name": "id", "type": "long", "x": 1, "width": 100},
                  {"name": "txt", "type": "char(200)", "x": 101, "width": 400}]})j"));
    ASSERT_EQ(g.retrieve(), postgres() ? 6 : id) << g.lastError().toStdString();
    expectAsTheDriverReads();

    // The export writes what the driver reads, and its import reads it back.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("texts.txt"));
    ASSERT_EQ(exportFile(g, file, FileFormat::Text, text::Encoding::Utf8), 1);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(in.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    QSqlQuery q(t().database());
    ASSERT_TRUE(q.exec(g.definition().select));
    for (int r = 0; q.next(); ++r) {
        ASSERT_LT(r, lines.size());
        EXPECT_EQ(lines[r], q.value(0).toString() + '\t' + q.value(1).toString()) << "row " << r + 1;
    }
    DataStore back;
    back.setDefinition(g.definition());
    ASSERT_EQ(importFile(back, file, FileFormat::Text, text::Encoding::Utf8), g.rowCount());
    for (long long r = 1; r <= g.rowCount(); ++r)
        EXPECT_EQ(back.item(r, "txt"), g.item(r, "txt")) << "row " << r;
}

// The export writes every double so that its import reads back the same double: the extremes,
// subnormal numbers, values that take 17 digits, and the values beyond every number that a
// double column can hold.
TEST_P(DriverValuesTest, DoublesComeBackFromTheExportUnchanged) {
    run(QStringLiteral("create table nums (id integer, r double precision)"));
    QStringList values = {"1.7976931348623157e308", "-1.7976931348623157e308", "2.2250738585072014e-308",
                          "2.225073858507201e-308", "4.9406564584124654e-324", "-4.9406564584124654e-324", "-0.0",
                          "0.30000000000000004", "0.3333333333333333", "123456789.12345679", "9007199254740993",
                          "1e15", "1e16", "123456789012345680000", "1e-5", "0.1", "-2.5e-7", "1e300", "1e-300", "0.0001"};
    values += postgres() ? QStringList{"'Infinity'", "'-Infinity'", "'NaN'"} : QStringList{"9e999", "-9e999"};
    for (int i = 0; i < values.size(); ++i)
        run(QStringLiteral("insert into nums values (%1, %2)").arg(i + 1).arg(values[i]));
    run(QStringLiteral("insert into nums values (%1, null)").arg(values.size() + 1));
    g.setDefinition(define(R"j({"select": "SELECT id, r, r FROM nums order by id",
      "columns": [{"name": "id", "type": "long", "x": 1, "width": 100}, {"name": "r", "type": "real", "x": 101, "width": 100},
                  {"name": "d", "db": "r", "type": "decimal(4)", "x": 201, "width": 100}]})j"));
    ASSERT_EQ(g.retrieve(), values.size() + 1) << g.lastError().toStdString();
    expectAsTheDriverReads();
    EXPECT_EQ(g.item(1, "r"), QVariant(std::numeric_limits<double>::max()));
    EXPECT_EQ(g.itemText(1, 2), QStringLiteral("1.7976931348623157e+308"));

    for (const auto& [format, encoding] : {std::pair(FileFormat::Csv, text::Encoding::Utf8),
                                           std::pair(FileFormat::TextWithHeaders, text::Encoding::Gbk)}) {
        DataStore back;
        exportAndImport(format, encoding, back);
        for (long long r = 1; r <= g.rowCount(); ++r)
            for (int c = 2; c <= 3; ++c) {
                // The decimal column takes what it reads in rounded to its places, as it takes any value.
                const ColumnType& type = g.definition().columns[c - 1].type;
                const QVariant read = g.item(r, c), b = back.item(r, c);
                const QVariant a = read.typeId() == QMetaType::Double ? QVariant(type.held(read.toDouble())) : read;
                // A zero is written as 0 whatever its sign, which every number column compares alike.
                EXPECT_TRUE(same(a, b) || (a.toDouble() == 0 && b == QVariant(0.0)))
                    << "row " << r << ": " << g.itemText(r, c).toStdString() << " came back as "
                    << back.itemText(r, c).toStdString();
            }
    }
}

// A time of day is written with its milliseconds and found again by them as a key.
TEST_P(DriverValuesTest, TimesAreWrittenWithTheirMilliseconds) {
    run(QStringLiteral("create table shifts (tm time(3), note varchar(20))"));
    g.setDefinition(define(R"j({"select": "SELECT tm, note FROM shifts order by tm", "table": "shifts",
      "columns": [{"name": "tm", "type": "time", "key": true, "update": true},
                  {"name": "note", "type": "char(20)", "update": true}]})j"));
    const QTime times[] = {QTime(0, 0), QTime(0, 0, 0, 1), QTime(8, 30, 0, 123), QTime(12, 0), QTime(23, 59, 59, 999)};
    for (const QTime& tm : times) {
        const long long row = g.insertRow(0);
        g.setItem(row, "tm", tm);
        g.setItem(row, "note", QStringLiteral("新"));
    }
    ASSERT_EQ(g.update(), 1) << t().sqlerrtext.toStdString();
    ASSERT_EQ(t().commit(), db::Transaction::Success);
    ASSERT_EQ(g.retrieve(), 5);
    expectAsTheDriverReads();
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(g.item(r, "tm"), QVariant(times[r - 1]));
        g.setItem(r, "note", QStringLiteral("改"));  // the row found by its time as the key
    }
    g.setItem(3, "tm", QTime(8, 30, 0, 124));
    ASSERT_EQ(g.update(), 1) << t().sqlerrtext.toStdString();
    ASSERT_EQ(t().commit(), db::Transaction::Success);
    ASSERT_EQ(g.retrieve(), 5);
    expectAsTheDriverReads();
    EXPECT_EQ(g.item(3, "tm"), QVariant(QTime(8, 30, 0, 124)));
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(g.item(r, "note"), QVariant(QStringLiteral("改"))) << r;
}

// A long result is read in two ways: its first rows as they come, the rest copied out of the
// server's results and stored on a thread of its own. Every row of both reads as the driver
// reads it, in its place: nulls, empty texts, numbers of every width, times, truth values and
// bytes.
TEST_P(DriverValuesTest, EveryRowOfALongResultReadsAsTheDriverReadsIt) {
    if (!postgres())
        GTEST_SKIP() << "SQLite's rows are read as they come";
    run(QStringLiteral("create table kinds (id integer, i2 smallint, i8 bigint, dec numeric(18, 4), r double precision, "
                       "txt varchar(40), d date, ts timestamp(3), tm time, b boolean, raw bytea)"));
    run(QStringLiteral(
        "insert into kinds select n, case when n % 7 = 0 then null else n % 65536 - 32768 end, "
        "case when n % 11 = 0 then null else n * 3000000007 end, case when n % 13 = 0 then null else n * 1.0001 - 2500 end, "
        "case when n % 17 = 0 then null else n / 7.0 end, "
        "case when n % 5 = 0 then null when n % 5 = 1 then '' else '商品 ' || n end, "
        "case when n % 19 = 0 then null else date '2024-01-01' + n end, "
        "case when n % 29 = 0 then null else timestamp '2024-01-01 08:00' + n * interval '1.5 second' end, "
        "case when n % 31 = 0 then null else time '00:00' + n * interval '17 second' end, "
        "case when n % 3 = 0 then null else n % 2 = 0 end, "
        "case when n % 23 = 0 then null else decode(lpad(to_hex(n), 8, '0') || '00ff41', 'hex') end "
        "from generate_series(1, 6000) n"));
    g.setDefinition(define(R"j({
      "select": "SELECT id, i2, i8, dec, r, txt, d, ts, tm, b, raw FROM kinds order by id",
      "columns": [
        {"name": "id", "type": "long"}, {"name": "i2", "type": "int"}, {"name": "i8", "type": "longlong"},
        {"name": "dec", "type": "decimal(4)"}, {"name": "r", "type": "real"}, {"name": "txt", "type": "char(40)"},
        {"name": "d", "type": "date"}, {"name": "ts", "type": "datetime"}, {"name": "tm", "type": "time"},
        {"name": "b", "type": "long"}, {"name": "raw", "type": "char(40)"}
      ]})j"));
    ASSERT_EQ(g.retrieve(), 6000) << g.lastError().toStdString();
    expectAsTheDriverReads();
    EXPECT_EQ(g.item(6000, "id"), QVariant(6000));
    EXPECT_EQ(g.item(5999, "txt"), QVariant(QStringLiteral("商品 5999")));
    EXPECT_EQ(g.item(5996, "txt"), QVariant(QStringLiteral("")));
    EXPECT_TRUE(g.item(5995, "txt").isNull());
}

BACKOFFICE_BOTH_BACKENDS(DriverValuesTest);

}  // namespace
