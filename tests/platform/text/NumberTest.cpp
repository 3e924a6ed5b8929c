/*
 * Checks all the number conversions against one table: for each text, whether it counts as a
 * number and what each integer width and the double conversion give. The rows show surrounding
 * blanks, full-width ones included, being trimmed and a plus sign being allowed. Integers drop the
 * fraction toward zero. Any text that is not a whole number gives 0, and so does any value that
 * does not fit the type.
 */
#include "platform/text/Number.h"

#include <gtest/gtest.h>

using namespace text;

namespace {

TEST(Number, ConvertsAsTheScriptsRead) {
    const struct {
        QString text;
        // Every row where isNumber is false expects 0 from each conversion as well.
        bool number;
        // Values outside the range give 0 rather than wrapping: 32768 gives 0 here but 32768 in
        // every wider type.
        qint16 int16;
        qint32 long32;
        // Negative values give 0 for the unsigned type, so -5 gives 0.
        quint32 ulong32;
        qint64 long64;
        // Keeps the fraction that the integer fields drop: 12.7 gives 12 as an integer and 12.7
        // here.
        double real;
    } cases[] = {
        // text                    number int16   long32       ulong32      long64                 real
        {"", false, 0, 0, 0, 0, 0},
        {"   ", false, 0, 0, 0, 0, 0},
        {"abc", false, 0, 0, 0, 0, 0},
        {"12abc", false, 0, 0, 0, 0, 0},
        {"1 2", false, 0, 0, 0, 0, 0},
        {"1,000", false, 0, 0, 0, 0, 0},
        {"0x10", false, 0, 0, 0, 0, 0},
        {"inf", false, 0, 0, 0, 0, 0},
        {"nan", false, 0, 0, 0, 0, 0},
        {"--1", false, 0, 0, 0, 0, 0},
        {".", false, 0, 0, 0, 0, 0},
        {"1e400", false, 0, 0, 0, 0, 0},
        {"  12 ", true, 12, 12, 12, 12, 12},
        {"\t+7", true, 7, 7, 7, 7, 7},
        {QString::fromUtf8("\u300042\u3000"), true, 42, 42, 42, 42, 42},  // full-width blanks of the IME
        {"-5", true, -5, -5, 0, -5, -5},
        {"12.7", true, 12, 12, 12, 12, 12.7},
        {"-3.9", true, -3, -3, 0, -3, -3.9},
        {".5", true, 0, 0, 0, 0, 0.5},
        {"5.", true, 5, 5, 5, 5, 5},
        {"1e3", true, 1000, 1000, 1000, 1000, 1000},
        {"1.15", true, 1, 1, 1, 1, 1.15},
        {"32767", true, 32767, 32767, 32767, 32767, 32767},
        {"-32768", true, -32768, -32768, 0, -32768, -32768},
        {"32768", true, 0, 32768, 32768, 32768, 32768},
        {"65537", true, 0, 65537, 65537, 65537, 65537},
        {"2147483648", true, 0, 0, 2147483648u, 2147483648LL, 2147483648.0},
        {"4294967295", true, 0, 0, 4294967295u, 4294967295LL, 4294967295.0},
        {"4294967296", true, 0, 0, 0, 4294967296LL, 4294967296.0},
        {"9223372036854775807", true, 0, 0, 0, 9223372036854775807LL, 9223372036854775807.0},
        {"9223372036854775808", true, 0, 0, 0, 0, 9223372036854775808.0},
        {"9.3e18", true, 0, 0, 0, 0, 9.3e18},
    };
    for (const auto& c : cases) {
        // Labels each failure with its input text, since the table rows carry no names.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isNumber(c.text), c.number);
        EXPECT_EQ(toInteger16(c.text), c.int16);
        EXPECT_EQ(toLong(c.text), c.long32);
        EXPECT_EQ(toULong(c.text), c.ulong32);
        EXPECT_EQ(toLongLong(c.text), c.long64);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so values with no exact binary
        // form, such as 1.15 or 9.3e18, still match.
        EXPECT_DOUBLE_EQ(toDouble(c.text), c.real);
    }
}

}  // namespace
