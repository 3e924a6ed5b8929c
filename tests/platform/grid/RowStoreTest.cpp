#include "GridFixture.h"

#include "platform/grid/RowStore.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace grid;

namespace {

TEST(RowStore, KeepsEveryKindOfValueAcrossBlocks) {
    RowStore s({ColumnType(ColumnType::Int32), ColumnType(ColumnType::Decimal, 0, 2), ColumnType(ColumnType::Text, 20),
                ColumnType(ColumnType::Date), ColumnType(ColumnType::DateTime), ColumnType(ColumnType::Time)});
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    const int rows = 3000;  // several storage blocks
    for (int i = 0; i < rows; ++i) {
        const auto slot = s.addSlot();
        if (i % 7 == 0)
            continue;  // a row of nulls
        s.set(slot, 0, i);
        s.set(slot, 1, i / 4.0);
        s.set(slot, 2, i % 2 ? QStringLiteral("货品%1😀×").arg(i) : QString(QLatin1String("")));
        s.set(slot, 3, stamp.date().addDays(i));
        s.set(slot, 4, stamp.addSecs(i));
        s.set(slot, 5, stamp.time());
    }
    for (std::uint32_t i = 0; i < std::uint32_t(rows); ++i) {
        if (i % 7 == 0) {
            for (int c = 0; c < 6; ++c)
                ASSERT_TRUE(s.isNull(i, c)) << i;
            continue;
        }
        ASSERT_EQ(s.value(i, 0), QVariant(int(i)));
        ASSERT_EQ(s.value(i, 1).toDouble(), i / 4.0);
        ASSERT_EQ(s.value(i, 2).toString(), i % 2 ? QStringLiteral("货品%1😀×").arg(i) : QString());
        ASSERT_FALSE(s.isNull(i, 2));  // an empty text is not a null one
        ASSERT_EQ(s.value(i, 3).toDate(), stamp.date().addDays(i));
        ASSERT_EQ(s.value(i, 4).toDateTime(), stamp.addSecs(i));
        ASSERT_EQ(s.value(i, 5).toTime(), stamp.time());
    }
}

TEST(RowStore, PlainTextOfAStoredValueIsTheValuesText) {
    // Decimals in the shortest text that reads back to the same double, also where that takes
    // more than 15 digits; a value beyond every number in a form the import reads back.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } decimals[] = {{1.25, "1.25"}, {-0.5, "-0.5"}, {0.0001, "0.0001"}, {-0.0001, "-0.0001"}, {0.00001, "1e-05"},
                    {0.1 + 0.2, "0.30000000000000004"}, {123456789.1234, "123456789.1234"},
                    {999999999.9999, "999999999.9999"}, {1e9 + 0.5, "1000000000.5"}, {1e20, "1e+20"},
                    {2.5e-7, "2.5e-07"}, {1.0 / 3, "0.3333333333333333"}, {24, "24"}, {-3, "-3"}, {0, "0"}, {-0.0, "0"},
                    {1e15, "1e+15"}, {123456789012345678.0, "123456789012345680"},
                    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                    {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
                    {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
                    {std::numeric_limits<double>::denorm_min(), "5e-324"}, {inf, "inf"}, {-inf, "-inf"},
                    {std::numeric_limits<double>::quiet_NaN(), "nan"}, {-std::numeric_limits<double>::quiet_NaN(), "nan"}};
    const QList<ColumnType> types = {ColumnType(ColumnType::Decimal, 0, 4), ColumnType(ColumnType::Int32), ColumnType(ColumnType::Date),
                                     ColumnType(ColumnType::DateTime), ColumnType(ColumnType::Time)};
    RowStore s(types);
    for (const auto& d : decimals) {
        const auto slot = s.addSlot();
        s.set(slot, 0, d.value);
        EXPECT_EQ(s.plainText(slot, 0), QLatin1String(d.text)) << d.value;
        EXPECT_EQ(types[0].toText(d.value), QLatin1String(d.text)) << d.value;
    }
    const QVariant others[][4] = {
        {7, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)), QTime(8, 5, 3)},
        {-2147483647, QDate(1, 1, 1), QDateTime(QDate(9999, 12, 31), QTime(0, 0)), QTime(0, 0)},
        {0, QDate(12345, 6, 7), QDateTime(QDate(10000, 1, 1), QTime(1, 2, 3, 4)), QTime(23, 59, 59, 999)},
        {QVariant(), QVariant(), QVariant(), QVariant()},
    };
    const std::uint32_t first = s.slotCount();
    for (const auto& row : others) {
        const auto slot = s.addSlot();
        for (int c = 1; c < 5; ++c) {
            s.set(slot, c, row[c - 1]);
            EXPECT_EQ(s.plainText(slot, c), types[c].toText(s.value(slot, c))) << row[c - 1].toString().toStdString();
        }
    }
    EXPECT_EQ(s.plainText(first, 3), QStringLiteral("2024-02-29 23:59:58.123"));
    EXPECT_EQ(s.plainText(first + 1, 3), QStringLiteral("9999-12-31 00:00:00"));
    EXPECT_EQ(s.plainText(first, 4), QStringLiteral("08:05:03"));
    // A time keeps its milliseconds, as a date-time does.
    EXPECT_EQ(s.plainText(first + 2, 4), QStringLiteral("23:59:59.999"));
}

// Values as the engines hand them over.
db::Field whole(std::int64_t n) {
    db::Field f;
    f.kind = db::Field::Whole;
    f.whole = n;
    return f;
}
db::Field real(double d) {
    db::Field f;
    f.kind = db::Field::Real;
    f.real = d;
    return f;
}
db::Field text(const char* utf8, db::Field::Kind kind = db::Field::Text) {
    db::Field f;
    f.kind = kind;
    f.text = utf8;
    f.size = std::uint32_t(qstrlen(utf8));
    return f;
}

TEST(RowStore, TakesEngineValuesWithoutCuttingThem) {
    RowStore s({ColumnType(ColumnType::Int32), ColumnType(ColumnType::DateTime), ColumnType(ColumnType::Text, 8),
                ColumnType(ColumnType::Decimal, 0, 2)});
    const auto a = s.addSlot(), b = s.addSlot(), c = s.addSlot();
    EXPECT_TRUE(s.setFromEngine(a, 0, whole(7)));
    EXPECT_TRUE(s.setFromEngine(b, 0, whole(4294967297)));  // a wider number than the column says
    EXPECT_EQ(s.value(a, 0).toLongLong(), 7);
    EXPECT_EQ(s.value(b, 0).toLongLong(), 4294967297LL);
    EXPECT_TRUE(s.isNull(c, 0));
    EXPECT_TRUE(s.setFromEngine(a, 1, text("2024-03-01 08:30:05.250")));
    EXPECT_TRUE(s.setFromEngine(b, 1, text("2024-03-01 08:30", db::Field::DateTime)));
    EXPECT_FALSE(s.setFromEngine(c, 1, text("next week")));
    EXPECT_EQ(s.value(a, 1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 250)));
    EXPECT_EQ(s.value(b, 1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    EXPECT_TRUE(s.isNull(c, 1));
    EXPECT_TRUE(s.setFromEngine(a, 2, real(12.5)));  // SQLite hands back what was stored
    EXPECT_EQ(s.value(a, 2).toString(), QStringLiteral("12.5"));
    const QByteArray longText = QString(3000, QChar(u'货')).toUtf8();  // more than a block of the text storage
    EXPECT_TRUE(s.setFromEngine(b, 2, text(longText.constData())));
    EXPECT_TRUE(s.setFromEngine(c, 2, text("\xff\xfe")));  // bytes SQLite took without a check
    EXPECT_EQ(s.value(b, 2).toString(), QString::fromUtf8(longText));
    EXPECT_EQ(s.value(c, 2).toString(), QString::fromUtf8("\xff\xfe"));
    EXPECT_TRUE(s.setFromEngine(a, 3, whole(24)));  // SQLite keeps 24.00 as a whole number
    EXPECT_TRUE(s.setFromEngine(b, 3, real(2.75)));
    EXPECT_TRUE(s.setFromEngine(c, 3, text("3", db::Field::Text)));
    EXPECT_EQ(s.value(a, 3), QVariant(24.0));
    EXPECT_EQ(s.value(b, 3), QVariant(2.75));
    EXPECT_EQ(s.value(c, 3), QVariant(3.0));
}

TEST(RowStore, TellsANullFromAZeroOrAnEmptyText) {
    RowStore s({ColumnType(ColumnType::Int32), ColumnType(ColumnType::Decimal, 0, 2), ColumnType(ColumnType::Text, 8)});
    const db::Field zeros[] = {whole(0), real(0), text("")};
    const auto null = s.addSlot(), zero = s.addSlot();
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(s.setFromEngine(null, c, db::Field()));
        EXPECT_TRUE(s.setFromEngine(zero, c, zeros[c]));
        EXPECT_TRUE(s.isNull(null, c)) << c;
        EXPECT_FALSE(s.isNull(zero, c)) << c;
        EXPECT_EQ(s.value(zero, c).toString(), c == 2 ? QString() : QStringLiteral("0")) << c;
    }
}

TEST(RowStore, LongTextsTakeTheRoomTheyNeed) {
    RowStore s({ColumnType(ColumnType::Text)});
    const QString memo(1500, QLatin1Char('m'));
    for (int i = 0; i < 500; ++i)
        s.set(s.addSlot(), 0, memo);
    EXPECT_LT(s.memoryBytes(), 500 * 1500 * 1.2);
    EXPECT_EQ(s.value(499, 0).toString(), memo);
}

// A text's length is kept in 16 bits beside it, a longer one's in the arena: texts on either side
// of that edge, from the engine and from the grid, read back whole, export whole and sort.
TEST(RowStore, TextsOfAnyLengthReadBackWhole) {
    const int lengths[] = {65534, 65535, 65536, 70000, 200000};
    RowStore s({ColumnType(ColumnType::Text)});
    std::vector<QByteArray> texts;
    for (int n : lengths) {
        for (QChar fill : {QChar(u'x'), QChar(u'货')}) {
            // The characters that make up the last bytes tell each text apart in the sort.
            QByteArray t = QString(n / (fill == u'x' ? 1 : 3), fill).toUtf8();
            t += QByteArray::number(texts.size() % 10);
            texts.push_back(t);
            const auto slot = s.addSlot();
            if (texts.size() % 2)
                ASSERT_TRUE(s.setFromEngine(slot, 0, text(t.constData())));
            else
                s.set(slot, 0, QString::fromUtf8(t));
        }
    }
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(s.value(i, 0).toString().toUtf8(), texts[i]) << i;
        std::string out;
        s.appendPlainUtf8(out, i, 0);
        ASSERT_EQ(QByteArray::fromStdString(out), texts[i]) << i;
        order.push_back(i);
    }
    s.sort(order, {RowStore::SortKey{0}});
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(texts[order[i - 1]], texts[order[i]]) << i;
}

// A figure of the kernel's about this process, in kB; -1 where the file or the line is missing.
long kernelKb(const char* file, const QByteArray& name) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

long residentKb() {
    return kernelKb("/proc/self/status", "VmRSS:");
}

// Resident memory that the process has marked free: the kernel takes it back when it needs it.
long lazyFreeKb() {
    return std::max(0L, kernelKb("/proc/self/smaps_rollup", "LazyFree:"));
}

// A store filled again takes the memory it holds, no new; one destroyed leaves none behind but
// what is kept, marked free, for the next store, which fills it instead of new memory.
TEST(RowStore, FillsItsMemoryAgainAndGivesItBackWhenGone) {
    const auto fill = [](RowStore& s) {
        for (int i = 0; i < 400000; ++i) {
            const auto slot = s.addSlot();
            s.set(slot, 0, i);
            s.set(slot, 1, i * 0.25);
            s.set(slot, 2, QStringLiteral("货品%1").arg(i));
        }
    };
    const long before = residentKb();
    if (before < 0)
        GTEST_SKIP() << "no /proc/self/status";
    {
        RowStore s({ColumnType(ColumnType::Int32), ColumnType(ColumnType::Real), ColumnType(ColumnType::Text, 20)});
        fill(s);
        const std::size_t held = s.memoryBytes();
        const long filled = residentKb();
        EXPECT_GT(filled - before, long(held / 1024) / 2);
        s.recycle();
        fill(s);
        EXPECT_EQ(s.memoryBytes(), held);
        EXPECT_LT(residentKb() - filled, 1024);
        EXPECT_EQ(s.value(399999, 2).toString(), QStringLiteral("货品399999"));
    }
    const long gone = residentKb();
    EXPECT_LT(gone - lazyFreeKb() - before, 2048);
    {
        RowStore s({ColumnType(ColumnType::Int32), ColumnType(ColumnType::Real), ColumnType(ColumnType::Text, 20)});
        fill(s);
        EXPECT_LT(residentKb() - gone, 2048);
        EXPECT_EQ(s.value(7, 2).toString(), QStringLiteral("货品7"));
    }
    StoreMemory::releaseSpare();
    EXPECT_LT(residentKb() - before, 2048);
}

// Memory a store gave back comes to the next one cleared wherever cleared memory is asked for.
TEST(StoreMemory, KeptChunksComeBackClearedWhereAsked) {
    constexpr std::size_t kBig = std::size_t(6) << 20;
    {
        StoreMemory m;
        std::memset(m.takeZeroed(kBig), 0x5A, kBig);
    }
    StoreMemory m;
    const auto* p = static_cast<const unsigned char*>(m.takeZeroed(kBig));
    EXPECT_EQ(std::count(p, p + kBig, 0), std::ptrdiff_t(kBig));
}

// A failed import drops the slots it added; the texts stored after that must read back whole,
// also where the dropped ones had taken new allocations.
TEST(RowStore, TextsStoredAfterATruncationReadBackWhole) {
    RowStore s({ColumnType(ColumnType::Text)});
    const auto text = [](int i) { return QStringLiteral("货品%1").arg(i) + QString(i % 300, QChar(u'中')); };
    for (int i = 0; i < 100; ++i)
        s.set(s.addSlot(), 0, text(i));
    const RowStore::Extent before = s.extent();
    for (int i = 0; i < 2000; ++i)
        s.set(s.addSlot(), 0, QString(4000, QLatin1Char('x')));
    s.truncate(before);
    for (int i = 100; i < 3000; ++i)
        s.set(s.addSlot(), 0, text(i));
    for (std::uint32_t i = 0; i < 3000; ++i)
        ASSERT_EQ(s.value(i, 0).toString(), text(int(i))) << i;
}

TEST(DataStoreSignals, TellAViewWhatChanged) {
    DataStore g;
    g.setDefinition(gridtest::define(gridtest::kDepartments));
    QStringList seen;
    QObject::connect(&g, &DataStore::rowsInserted, [&](long long r, long long n) { seen << QStringLiteral("ins %1 %2").arg(r).arg(n); });
    QObject::connect(&g, &DataStore::rowsRemoved, [&](long long r, long long n) { seen << QStringLiteral("del %1 %2").arg(r).arg(n); });
    QObject::connect(&g, &DataStore::valueChanged, [&](long long r, int c) { seen << QStringLiteral("set %1 %2").arg(r).arg(c); });
    QObject::connect(&g, &DataStore::rowsReordered, [&] { seen << QStringLiteral("sort"); });
    g.insertRow(0);
    g.insertRow(1);
    g.setItem(2, "ms", QStringLiteral("乙"));
    g.setSort(QStringLiteral("ms D"));
    g.sort();
    g.deleteRow(1);
    g.discardRows(1, 1);
    EXPECT_EQ(seen.join(','), QStringLiteral("ins 1 1,ins 1 1,set 2 3,sort,del 1 1,del 1 1"));
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.currentRow(), 0);
}

}  // namespace
