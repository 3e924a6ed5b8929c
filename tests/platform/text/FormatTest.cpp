/*
 * Pins the mask-driven formatters. These are formatNumber for number masks, formatDate and
 * formatTime for date masks, format choosing between them by the QVariant's type, and
 * roundDecimals for rounding to a decimal place. Each row gives a value, a mask and the exact
 * expected text, so a change in rounding, padding or section choice fails as one named row.
 */
#include "platform/text/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace text;

namespace {

// '#' writes a digit only when needed and '0' always writes one, so "####" on 0 is empty and
// "0000" on 5 is "0005". Optional decimals after required ones keep only what the rounded value
// needs: 1.23456789 with "##0.00####" rounds at the sixth place to 1.234568, and 1.5 keeps its two
// required places as 1.50.
TEST(Format, NumberMasks) {
    const struct {
        double value;
        const char* mask;
        QString expected;
    } cases[] = {
        {0, "#0", "0"},
        {12.5, "#0", "13"},
        {-12.5, "#0", "-13"},  // halves away from zero
        {0, "####", ""},
        {1234, "####", "1234"},
        {12345, "####", "12345"},
        {3.14159, "#0.00", "3.14"},
        {2.675, "#0.00", "2.68"},  // 2.67499999... as a double
        {1.005, "#0.00", "1.01"},
        {-0.001, "#0.00", "0.00"},  // no negative zero
        {0.999, "#0.00", "1.00"},
        {1.5, "##0.000", "1.500"},
        {5, "#0.##", "5"},
        {5.1, "#0.##", "5.1"},
        {5.126, "#0.##", "5.13"},
        {1.5, "##0.00####", "1.50"},
        {1.23456789, "##0.00####", "1.234568"},
        {12, "###0.00##", "12.00"},
        {12.34567, "###0.00##", "12.3457"},
        {1.0005, "#0.###", "1.001"},
        {0.5, "##0.###", "0.5"},
        {1234.5, "###0.##", "1234.5"},
        {5, "0000", "0005"},
        {12345, "0000", "12345"},
        {-5, "0000", "-0005"},
        {100000000, "0000000000", "0100000000"},
        {32000, "000000;-00000", "032000"},
        {-5, "000000;-00000", "-00005"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234, "#,##0.00", "-1,234.00"},
        {12, "#,##0.00", "12.00"},
        {0.256, "0.0%", "25.6%"},
        {3.5, "¥#0.00", "¥3.50"},
        {3.5, "#0.00\"元\"", "3.50元"},
        {0, "#0.00;-#0.00;\"零\"", "零"},
        {-0.004, "#0.00;(#0.00);\"零\"", "零"},
        {-2, "#0.00;(#0.00)", "(2.00)"},
        {12, "", "12"},
        {0.1 + 0.2, "", "0.3"},
        {-2.5, "[general]", "-2.5"},
        {1e20, "[General]", "100000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "#0", ""},
    };
    // Sections split by ';' are positive, negative (with its own sign text) and zero, chosen after
    // rounding. So -0.004 at two places takes the zero section, and -0.001 without one gives
    // "0.00". An empty mask writes the shortest text (0.1 + 0.2 gives "0.3"), and NaN gives empty
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.mask)), c.expected) << c.value << " " << c.mask;
}

// "mm" after an hour means minutes and otherwise month. Single letters drop the leading zero,
// quoted text is copied, and an empty mask writes year-month-day with time.
TEST(Format, DateMasks) {
    const QDateTime when(QDate(2005, 3, 7), QTime(14, 8, 9));
    const struct {
        const char* mask;
        QString expected;
    } cases[] = {
        {"yy-mm-dd", "05-03-07"},
        {"yy-mm-dd hh:mm", "05-03-07 14:08"},
        {"yyyy-mm-dd", "2005-03-07"},
        {"yyyymmdd", "20050307"},
        {"hh:mm", "14:08"},
        {"mm-dd", "03-07"},
        {"m/d h:m:s", "3/7 14:8:9"},
        {"[shortdate] [time]", "2005/3/7 14:08:09"},
        {"yyyy\"年\"m\"月\"", "2005年3月"},
        {"", "2005-03-07 14:08:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDate(when, QString::fromUtf8(c.mask)), c.expected) << c.mask;

    // A bare QDate formats with a midnight time, an invalid one as empty text, and an empty mask
    // on a date writes no time.
    EXPECT_EQ(formatDate(QDate(2024, 12, 31), "yy-mm-dd hh:mm"), "24-12-31 00:00");
    EXPECT_EQ(formatDate(QDate(2024, 12, 31), ""), "2024-12-31");
    EXPECT_EQ(formatTime(QTime(9, 5), "hh:mm"), "09:05");
    EXPECT_EQ(formatDate(QDate(), "yy-mm-dd"), "");
}

// 64-bit integers keep every digit, which a double's 53-bit significand could not hold, and
// strings pass through whatever the mask. A null double takes a fourth mask section when there is
// one and is otherwise empty, and an invalid QVariant gives empty text.
TEST(Format, VariantDispatchesByType) {
    const struct {
        QVariant value;
        const char* mask;
        QString expected;
    } cases[] = {
        {QVariant(5), "0000", "0005"},
        {QVariant(std::numeric_limits<qint64>::max()), "#0", "9223372036854775807"},  // no detour through double
        {QVariant(std::numeric_limits<qint64>::min()), "#,##0", "-9,223,372,036,854,775,808"},
        {QVariant(quint64(18446744073709551615ULL)), "", "18446744073709551615"},
        {QVariant(2.675), "#0.00", "2.68"},
        {QVariant(QDate(2005, 3, 7)), "yy-mm-dd", "05-03-07"},
        {QVariant(QDateTime(QDate(2005, 3, 7), QTime(14, 8))), "yy-mm-dd hh:mm", "05-03-07 14:08"},
        {QVariant(QTime(14, 8)), "hh:mm", "14:08"},
        {QVariant(QString::fromUtf8("合计")), "#0.00", "合计"},
        {QVariant(QMetaType::fromType<double>()), "#0.00", ""},
        {QVariant(QMetaType::fromType<double>()), "#0;-#0;0;\"空\"", "空"},
        {QVariant(), "yy-mm-dd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.value, QString::fromUtf8(c.mask)), c.expected) << c.mask;
}

// As the database's numeric rounds the decimal text it is given: halves away from zero, on the
// digits as written, not on the binary value.
TEST(Format, RoundDecimalsAsANumericColumn) {
    // 2.675 is stored just below the half yet rounds up, because rounding works on the decimal
    // digits. When the place is finer than the double can show, the value, infinity included,
    // comes back unchanged.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int places;
        double expected;
    } cases[] = {
        {0.8317144793313757, 6, 0.831714},
        {0.25, 6, 0.25},
        {2.675, 2, 2.68},  // 2.67499999... as a double
        {-2.675, 2, -2.68},
        {1.005, 2, 1.01},
        {0.0000005, 6, 0.000001},
        {-0.0000005, 6, -0.000001},
        {0.0000004999, 6, 0},
        {12.5, 0, 13},
        {-12.5, 0, -13},
        {0.1 + 0.2, 2, 0.3},  // the binary rest goes too
        {999999.9999995, 6, 1000000},
        {-999999.9999994, 6, -999999.999999},
        {123456789012.345, 2, 123456789012.35},
        // Nothing left to round: too large for a digit at that place, or beyond every number.
        {1234567890123456.7, 2, 1234567890123456.7},
        {1e300, 6, 1e300},
        {-1.7976931348623157e308, 2, -1.7976931348623157e308},
        {inf, 2, inf},
        {1e-300, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundDecimals(c.value, c.places), c.expected) << c.value << " at " << c.places;
    // EXPECT_EQ would accept -0.0 as 0, so signbit separately checks that a negative value
    // rounding to nothing gives positive zero.
    const double negativeNothing = roundDecimals(-0.0000004, 6);
    EXPECT_EQ(negativeNothing, 0);
    EXPECT_FALSE(std::signbit(negativeNothing));
    EXPECT_TRUE(std::isnan(roundDecimals(std::numeric_limits<double>::quiet_NaN(), 2)));
}

}  // namespace
