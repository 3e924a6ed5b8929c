/*
 * Checks two helpers of the query window: assemble, which joins per-row condition terms into one
 * where-fragment and rewrites the term list in place, and descriptionLine, which joins the rows'
 * descriptions. assemble reads each row's kind to decide which filled rows merge into one
 * parenthesised "or" group. The merged group takes the place of one row's term and the other rows'
 * terms are cleared, so the rewritten list and the returned fragment must agree.
 */
#include "query/Assembly.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace query;

namespace {

// Kinds 13, 7, 14 and 15 merge with each other once two or more of them hold a term; a lone one,
// or a row of kind 2, is joined with plain "and".
TEST(Assembly, GroupsTheCategoryLevels) {
    // Rows: 1 major (13), 2 minor (7), 3 sub (14), 4 middle (15), 5 a name (2); fk is row k's term.
    const QList<int> kinds{13, 7, 14, 15, 2};
    // levels only labels the trace; after is the term list as assemble leaves it.
    const struct {
        const char* levels;
        QStringList terms;
        const char* where;
        QStringList after;
    } cases[] = {
        {"13 7", {"f13", "f7", "", "", ""}, " and (f13 or f7)", {"(f13 or f7)", "", "", "", ""}},
        {"13 14", {"f13", "", "f14", "", ""}, " and (f13 or f14)", {"(f13 or f14)", "", "", "", ""}},
        {"13 15", {"f13", "", "", "f15", ""}, " and (f13 or f15)", {"(f13 or f15)", "", "", "", ""}},
        {"7 14", {"", "f7", "f14", "", ""}, " and (f7 or f14)", {"", "(f7 or f14)", "", "", ""}},
        {"7 15", {"", "f7", "", "f15", ""}, " and (f7 or f15)", {"", "(f7 or f15)", "", "", ""}},
        {"14 15", {"", "", "f14", "f15", ""}, " and (f14 or f15)", {"", "", "(f14 or f15)", "", ""}},
        {"13 7 14", {"f13", "f7", "f14", "", ""}, " and (f13 or f7 or f14)", {"(f13 or f7 or f14)", "", "", "", ""}},
        {"13 7 15", {"f13", "f7", "", "f15", ""}, " and (f13 or f7 or f15)", {"(f13 or f7 or f15)", "", "", "", ""}},
        {"13 14 15", {"f13", "", "f14", "f15", ""}, " and (f13 or f14 or f15)", {"(f13 or f14 or f15)", "", "", "", ""}},
        {"7 14 15", {"", "f7", "f14", "f15", ""}, " and (f7 or f14 or f15)", {"", "(f7 or f14 or f15)", "", "", ""}},
        {"13 7 14 15", {"f13", "f7", "f14", "f15", ""}, " and (f13 or f7 or f14 or f15)",
         {"(f13 or f7 or f14 or f15)", "", "", "", ""}},
        {"one level stays plain", {"", "", "f14", "", "t"}, " and f14 and t", {"", "", "f14", "", "t"}},
        {"none", {"", "", "", "", ""}, "", {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        QStringList terms = c.terms;
        // For "7 14" the group lands in row 2, the earliest grouped row: terms become {"", "(f7 or
        // f14)", "", "", ""} and the fragment is " and (f7 or f14)".
        EXPECT_EQ(assemble(terms, kinds), QString::fromUtf8(c.where));
        EXPECT_EQ(terms, c.after);
    }
}

// Kinds 5 and 6 form a second group of their own, separate from the category levels.
TEST(Assembly, GroupsDepartmentWithCounterAtTheDepartmentsRow) {
    // The worked example: 1 department, 2 counter, 3 a name, 4 major and 5 minor category.
    QStringList terms{"T1", "T2", "T3", "T4", "T5"};
    // Rows 1 and 2 (kinds 5, 6) merge, row 3 stays plain, rows 4 and 5 (kinds 13, 7) merge; the
    // pieces keep row order.
    EXPECT_EQ(assemble(terms, {5, 6, 2, 13, 7}), QStringLiteral(" and (T1 or T2) and T3 and (T4 or T5)"));

    const struct {
        const char* name;
        QList<int> kinds;
        QStringList terms;
        const char* where;
    } cases[] = {
        {"department alone", {5, 6}, {"d", ""}, " and d"},
        {"counter alone", {5, 6}, {"", "c"}, " and c"},
        {"the group stands at the department's row", {6, 2, 5}, {"c", "t", "d"}, " and t and (d or c)"},
        {"of two departments only the later groups", {5, 5, 6}, {"d1", "d2", "c"}, " and d1 and (d2 or c)"},
        {"rows beyond the kinds are plain", {2}, {"a", "b"}, " and a and b"},
        {"only the rows ever clicked", {5, 6}, {"d"}, " and d"},
    };
    // With kinds {6, 2, 5} the group is written at row 3, the department's row, so "t" comes
    // before it. With two departments only the later one joins the counter. Terms past the end of
    // kinds are plain, and kinds past the end of terms are ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList t = c.terms;
        EXPECT_EQ(assemble(t, c.kinds), QString::fromUtf8(c.where));
    }
}

// Empty descriptions are skipped, each kept one is followed by a comma, and the walk runs from the
// last row to the first; with nothing to write the result is a null string.
TEST(Assembly, DescribesFromTheLastRowToTheFirst) {
    EXPECT_EQ(descriptionLine({"D1", "", "D3", "D4"}), QStringLiteral("D4,D3,D1,"));
    EXPECT_EQ(descriptionLine({"", ""}), QString());
    EXPECT_EQ(descriptionLine({}), QString());
}

}  // namespace
