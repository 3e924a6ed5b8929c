/*
 * Checks the query::Conditions builders, which turn what the user typed for a field into a SQL
 * term plus a readable description. singleValue and range return a Checked whose result is Write
 * (term and description filled), Refuse (a box number and a message) or Clear. The list builders
 * and choice return a bare Condition. parseDay is the date reader the day kinds rely on. editorFor
 * and pickerFor map a field's kind number to the editor shown for it. String literals in terms are
 * wrapped as `'…`' with apostrophes doubled.
 */
#include "query/Conditions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace query;

namespace {

using Result = Checked::Result;

// Each Field pairs the label used in descriptions with the column expression used in terms.
const Field kName{QStringLiteral("姓名"), QStringLiteral("xm")};
const Field kCount{QStringLiteral("数量"), QStringLiteral("sl")};
const Field kDay{QStringLiteral("日期"), QStringLiteral("rq")};
const Field kTime{QStringLiteral("时间"), QStringLiteral("sj")};
const Field kMonthDay{QStringLiteral("生日"), QStringLiteral("sr")};

// One row of the singleValue/range tables; to being null selects singleValue, and the trailing
// members are checked only for the result named in their comment.
struct Case {
    const char* name;
    int kind;
    Field field;
    const char* from;
    const char* to;  // nullptr: the from-box alone
    bool negated;
    Result result;
    const char* term;         // Write
    const char* description;  // Write
    int box = 0;              // Refuse
};

// Builds the condition for one case and compares it; the result must match before the other
// members are looked at.
void check(const Case& c) {
    SCOPED_TRACE(c.name);
    const QString from = QString::fromUtf8(c.from);
    const Checked got = c.to ? range(c.kind, c.field, from, QString::fromUtf8(c.to), c.negated)
                             : singleValue(c.kind, c.field, from, c.negated);
    ASSERT_EQ(int(got.result), int(c.result));
    if (c.result == Result::Write) {
        EXPECT_EQ(got.condition.term, QString::fromUtf8(c.term));
        EXPECT_EQ(got.condition.description, QString::fromUtf8(c.description));
    }
    // box names the edit box at fault: 1 for the from-box, 2 for the to-box.
    if (c.result == Result::Refuse) {
        EXPECT_EQ(got.box, c.box);
        EXPECT_FALSE(got.message.isEmpty());
    }
}

// Kind 2 matches anywhere (%v%), kind 4 matches a prefix (v%), kind 1 is a number and kind 19 is a
// day. Numbers are trimmed and lose a leading plus, so " +12.5 " writes sl=12.5. Anything that is
// not wholly a number, such as "1 or 1=1", is refused at box 1. A single day becomes the half-open
// span from that day to the next, and negation writes the complement of that span. Kind 16 and an
// empty box give Clear.
TEST(Conditions, SingleValuesOfEachKind) {
    const Case cases[] = {
        {"contains", 2, kName, "abc", nullptr, false, Result::Write, "xm like `'%abc%`'", "姓名=abc"},
        {"contains negated", 2, kName, "abc", nullptr, true, Result::Write, "xm not like `'%abc%`'", "姓名!=abc"},
        {"starts with", 4, kName, "ab", nullptr, false, Result::Write, "xm like `'ab%`'", "姓名=ab"},
        {"starts with negated", 4, kName, "ab", nullptr, true, Result::Write, "xm not like `'ab%`'", "姓名!=ab"},
        {"an apostrophe stays in its literal", 2, kName, "O'Neil", nullptr, false, Result::Write,
         "xm like `'%O''Neil%`'", "姓名=O'Neil"},
        {"number", 1, kCount, "125", nullptr, false, Result::Write, "sl=125", "数量=125"},
        {"number negated", 1, kCount, "125", nullptr, true, Result::Write, "sl!=125", "数量!=125"},
        {"number with sign and blanks", 1, kCount, " +12.5 ", nullptr, false, Result::Write, "sl=12.5", "数量=12.5"},
        {"not a number", 1, kCount, "abc", nullptr, false, Result::Refuse, nullptr, nullptr, 1},
        {"a number followed by SQL", 1, kCount, "1 or 1=1", nullptr, false, Result::Refuse, nullptr, nullptr, 1},
        {"day", 19, kDay, "05-07-21", nullptr, false, Result::Write, "rq>=`'20050721`' and rq<`'20050722`'",
         "日期=05-07-21"},
        {"day with a time, seconds dropped", 19, kDay, "05-07-21 10:30:45", nullptr, false, Result::Write,
         "rq>=`'20050721 10:30`' and rq<`'20050722`'", "日期=05-07-21 10:30"},
        {"day negated is the complement", 19, kDay, "05-07-21", nullptr, true, Result::Write,
         "(rq<`'20050721`' or rq>=`'20050722`')", "日期!=05-07-21"},
        {"no such day", 19, kDay, "05-02-30", nullptr, false, Result::Refuse, nullptr, nullptr, 1},
        {"month-day has no single value", 16, kMonthDay, "12-01", nullptr, false, Result::Clear, nullptr, nullptr},
        {"empty box", 2, kName, "", nullptr, false, Result::Clear, nullptr, nullptr},
    };
    for (const Case& c : cases)
        check(c);
}

// Number ranges are inclusive at both ends and are not reordered: 9..5 is written as typed. A
// to-day with no time reaches to the start of the following day, so 05-07-21..05-07-22 stops
// before 20050723, while a to-day with a time stops at that time. Times and month-days are
// half-open and compared as quoted text. A reversed time range is refused at box 1, and 24:00 is
// refused at box 2. Equal times still write an empty span. An empty to-box clears the condition.
TEST(Conditions, RangesOfEachKind) {
    const Case cases[] = {
        {"numbers", 1, kCount, "5", "9", false, Result::Write, "sl>=5 and sl<=9", "数量=5,9"},
        {"numbers negated", 1, kCount, "5", "9", true, Result::Write, "(sl<5 or sl>9)", "数量!=5,9"},
        {"numbers the wrong way round", 1, kCount, "9", "5", false, Result::Write, "sl>=9 and sl<=5", "数量=9,5"},
        {"to-value not a number", 1, kCount, "5", "x", false, Result::Refuse, nullptr, nullptr, 2},
        {"from-value not a number", 1, kCount, "x", "5", false, Result::Refuse, nullptr, nullptr, 1},
        {"one day", 19, kDay, "05-07-21", "05-07-21", false, Result::Write, "rq>=`'20050721`' and rq<`'20050722`'",
         "日期=05-07-21,05-07-21"},
        {"up to a time of the to-day", 19, kDay, "05-07-21", "05-07-22 18:00", false, Result::Write,
         "rq>=`'20050721`' and rq<`'20050722 18:00`'", "日期=05-07-21,05-07-22 18:00"},
        {"from a time of the from-day", 19, kDay, "05-07-21 8:15", "05-07-22", false, Result::Write,
         "rq>=`'20050721 08:15`' and rq<`'20050723`'", "日期=05-07-21 08:15,05-07-22"},
        {"days negated", 19, kDay, "05-07-21", "05-07-22", true, Result::Write,
         "(rq<`'20050721`' or rq>=`'20050723`')", "日期!=05-07-21,05-07-22"},
        {"bad to-day", 19, kDay, "05-07-21", "05-13-01", false, Result::Refuse, nullptr, nullptr, 2},
        {"times", 29, kTime, "08:00", "12:00", false, Result::Write, "sj>=`'08:00`' and sj<`'12:00`'",
         "时间=08:00,12:00"},
        {"times negated", 29, kTime, "08:00", "12:00", true, Result::Write, "(sj<`'08:00`' or sj>=`'12:00`')",
         "时间!=08:00,12:00"},
        {"a short hour is written with two digits", 29, kTime, "8:00", "9:30", false, Result::Write,
         "sj>=`'08:00`' and sj<`'09:30`'", "时间=08:00,09:30"},
        {"times the wrong way round", 29, kTime, "12:00", "08:00", false, Result::Refuse, nullptr, nullptr, 1},
        {"no such time", 29, kTime, "08:00", "24:00", false, Result::Refuse, nullptr, nullptr, 2},
        {"the same time twice", 29, kTime, "08:00", "08:00", false, Result::Write, "sj>=`'08:00`' and sj<`'08:00`'",
         "时间=08:00,08:00"},
        {"month-days", 16, kMonthDay, "12-01", "12-31", false, Result::Write, "sr>=`'12-01`' and sr<`'12-31`'",
         "生日=12-01,12-31"},
        {"month-days negated", 16, kMonthDay, "12-01", "12-31", true, Result::Write,
         "(sr<`'12-01`' or sr>=`'12-31`')", "生日!=12-01,12-31"},
        {"no thirteenth month", 16, kMonthDay, "13-01", "12-31", false, Result::Refuse, nullptr, nullptr, 1},
        {"an empty box", 29, kTime, "08:00", "", false, Result::Clear, nullptr, nullptr},
    };
    for (const Case& c : cases)
        check(c);
}

// A date may use dashes, slashes or no separators, but not both separators at once. Two-digit
// years 98 and 49 read as 1998 and 2049. An optional time follows a blank; seconds are dropped and
// the hour is padded to two digits. Text after a valid time is ignored, while text after the date
// that is not a time refuses the whole entry. boxText is the normalised form written back to the
// box.
TEST(Conditions, ReadsDaysWithAnOptionalTime) {
    const struct {
        const char* typed;
        QDate date;  // invalid: refused
        const char* time;
        const char* box;
    } cases[] = {
        {"05-07-21", QDate(2005, 7, 21), "", "05-07-21"},
        {"2005-7-1", QDate(2005, 7, 1), "", "2005-7-1"},
        {"20050721", QDate(2005, 7, 21), "", "20050721"},
        {"05/07/21", QDate(2005, 7, 21), "", "05/07/21"},
        {"98-12-31", QDate(1998, 12, 31), "", "98-12-31"},
        {"49-01-01", QDate(2049, 1, 1), "", "49-01-01"},
        {"05-07-21 10:30:45", QDate(2005, 7, 21), "10:30", "05-07-21 10:30"},
        {"05-07-21 9:05", QDate(2005, 7, 21), "09:05", "05-07-21 09:05"},
        {"05-07-21 10:30 and more", QDate(2005, 7, 21), "10:30", "05-07-21 10:30"},
        {" 05-07-21 ", QDate(2005, 7, 21), "", "05-07-21"},
        {"05-07-21 25:00", QDate(), "", ""},
        {"05-07-21 x", QDate(), "", ""},
        {"05-02-29", QDate(), "", ""},
        {"04-02-29", QDate(2004, 2, 29), "", "04-02-29"},
        {"05-7/21", QDate(), "", ""},
        {"today", QDate(), "", ""},
        {"", QDate(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto d = parseDay(QString::fromUtf8(c.typed));
        ASSERT_EQ(d.has_value(), c.date.isValid());
        if (!d)
            continue;
        EXPECT_EQ(d->date, c.date);
        EXPECT_EQ(d->time, QString::fromUtf8(c.time));
        EXPECT_EQ(d->boxText, QString::fromUtf8(c.box));
    }
    // from() renders yyyyMMdd plus the time, dayAfter() rolls 2005-12-31 over into 20060101, and
    // until() is the day with its time when one was typed.
    const auto last = parseDay(QStringLiteral("05-12-31 23:00"));
    EXPECT_EQ(last->from(), QStringLiteral("20051231 23:00"));
    EXPECT_EQ(last->dayAfter(), QStringLiteral("20060101"));
    EXPECT_EQ(last->until(), QStringLiteral("20051231 23:00"));
}

// Entries are split at line breaks (CR LF included) and at commas, but not at blanks, so "1) or
// (1=1" stays one entry and is dropped. Blank entries are skipped without being reported. When no
// entry is a number, the term is empty and the description is not checked.
TEST(Conditions, NumberListsKeepOnlyNumbers) {
    const struct {
        const char* typed;
        bool negated;
        const char* term;  // empty: no condition
        const char* description;
        QStringList dropped;
    } cases[] = {
        {"5\n7\n9\n", false, "sl in (5,7,9)", "数量=5,7,9", {}},
        {"5\n7\n9\n", true, "sl not in (5,7,9)", "数量!=5,7,9", {}},
        {"5\n\n7", false, "sl in (5,7)", "数量=5,7", {}},
        {"5,abc\r\n7", false, "sl in (5,7)", "数量=5,7", {QStringLiteral("abc")}},
        {"-3\n+4\n 2.5 ", false, "sl in (-3,4,2.5)", "数量=-3,4,2.5", {}},
        {"1) or (1=1", false, "", "", {QStringLiteral("1) or (1=1")}},
        {"abc\n\n", false, "", "", {QStringLiteral("abc")}},
        {"\n\n", false, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList dropped;
        // dropped collects, in order, each entry that was not accepted as a number.
        const Condition got = numberList(kCount, QString::fromUtf8(c.typed), c.negated, &dropped);
        EXPECT_EQ(got.term, QString::fromUtf8(c.term));
        if (!got.isEmpty()) {
            EXPECT_EQ(got.description, QString::fromUtf8(c.description));
        }
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(Conditions, ListsChoicesAndCodes) {
    const Field tm{QStringLiteral("条码"), QStringLiteral("tm")};
    // Every code is quoted, even an empty one, and a single quote inside a code is doubled.
    Condition c = barcodeList(tm, {QStringLiteral("690"), QStringLiteral("a'b"), QString()}, false);
    EXPECT_EQ(c.term, QStringLiteral("tm in (`'690`',`'a''b`',`'`')"));
    // The description reuses the quoted list body, without its outer quotes.
    EXPECT_EQ(c.description, QStringLiteral("条码=690`',`'a''b`',`'"));
    EXPECT_EQ(barcodeList(tm, {QStringLiteral("690")}, true).description, QStringLiteral("条码!=690"));
    EXPECT_EQ(barcodeList(tm, {QStringLiteral("690")}, true).term, QStringLiteral("tm not in (`'690`')"));
    EXPECT_TRUE(barcodeList(tm, {}, false).isEmpty());

    const Field gz{QStringLiteral("部门"), QStringLiteral("gz/100")};
    // Duplicates and negative codes are kept as given, and the column expression gz/100 is used
    // verbatim.
    c = codeList(gz, {3, 7, 3}, false);
    EXPECT_EQ(c.term, QStringLiteral("gz/100 in (3,7,3)"));
    EXPECT_EQ(c.description, QStringLiteral("部门=3,7,3"));
    c = codeList(gz, {3, -7}, true);
    EXPECT_EQ(c.term, QStringLiteral("gz/100 not in (3,-7)"));
    EXPECT_EQ(c.description, QStringLiteral("部门!=3,-7"));
    EXPECT_TRUE(codeList(gz, {}, false).isEmpty());

    const Field xb{QStringLiteral("性别"), QStringLiteral("xb")};
    EXPECT_EQ(choice(xb, 1).term, QStringLiteral("xb=1"));
    // choice writes the label directly followed by the value, with no "=".
    EXPECT_EQ(choice(xb, 1).description, QStringLiteral("性别1"));
    EXPECT_EQ(choice(xb, 0).term, QStringLiteral("xb=0"));
}

// Only kinds whose editor is Picker name a picker definition. Kinds 0, 24, 28, 30 and -1 get
// Editor::None.
TEST(Conditions, ChoosesTheEditorByKind) {
    const struct {
        int kind;
        Editor editor;
        const char* picker;
    } cases[] = {
        {1, Editor::Range, ""},      {16, Editor::Range, ""},     {19, Editor::Range, ""},
        {29, Editor::Range, ""},     {2, Editor::Text, ""},       {4, Editor::Text, ""},
        {3, Editor::Choice, ""},     {20, Editor::Choice, ""},    {25, Editor::Choice, ""},
        {21, Editor::List, ""},      {22, Editor::List, ""},      {5, Editor::Picker, "dw_bm_0"},
        {6, Editor::Picker, "dw_gz_0"}, {7, Editor::Picker, "dw_zl_0"}, {8, Editor::Picker, "d_crfs_0"},
        {9, Editor::Picker, "dw_fs_0"}, {10, Editor::Picker, "dw_gw_0"}, {11, Editor::Picker, "dw_xz_0"},
        {12, Editor::Picker, "dw_yg_0"}, {13, Editor::Picker, "dw_dl_0"}, {14, Editor::Picker, "dw_xl_0"},
        {15, Editor::Picker, "dw_0l_0"}, {17, Editor::Picker, "dw_hs_0"}, {18, Editor::Picker, "dw_kh_0"},
        {23, Editor::Picker, "dw_hsl_0"}, {26, Editor::Picker, "dw_hl_0"}, {27, Editor::Picker, "dw_sn_0"},
        {0, Editor::None, ""},       {24, Editor::None, ""},      {28, Editor::None, ""},
        {30, Editor::None, ""},      {-1, Editor::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(int(editorFor(c.kind)), int(c.editor));
        EXPECT_EQ(pickerFor(c.kind), QString::fromLatin1(c.picker));
    }
}

}  // namespace
