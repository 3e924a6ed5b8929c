// The grid definitions of the serial number, recycle bin, supplier fee and partner sheets load
// whole, and each print form nests its sheet's grid.
#include "platform/grid/Definition.h"

#include <gtest/gtest.h>

namespace {

// Loads six grid definitions by name and checks that each loads with no error, the expected number
// of columns and the expected update table, and that every non-empty protect or colour expression
// of a column has compiled. It then loads three print forms and checks that each holds a Report
// object named aaa whose text is the name of its sheet's grid.
TEST(GoodsGridFilesTest, DefinitionsLoadWithTheirExpressions) {
    const struct {
        const char* name;
        int columns;
        const char* table;
    } cases[] = {
        {"d_djsh", 6, "sh_djsh"}, {"d_pdjsh", 1, ""},      {"d_spt0", 25, ""},
        {"d_hskken", 15, "c_hsfyb"}, {"d_hsdkb", 4, "hsdkb"}, {"dw_54_1_jzjl", 15, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // The load reports problems through the error string; the column count and table are still
        // checked when it does, so one bad file shows every mismatch at once.
        const grid::Definition d = grid::Definition::load(QString::fromLatin1(c.name), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(int(d.columns.size()), c.columns);
        EXPECT_EQ(d.table, QString::fromLatin1(c.table));
        for (const grid::Column& col : d.columns) {
            // Only the protect and colour expressions are checked, and an empty one is skipped
            // because it has nothing to compile; a failure names the column and the expression
            // text.
            for (const grid::Dynamic* e : {&col.protect, &col.color}) {
                if (!e->isEmpty()) {
                    EXPECT_TRUE(e->compiled) << col.name.toStdString() << ": " << e->text.toStdString();
                }
            }
        }
    }
}

TEST(GoodsGridFilesTest, PrintFormsNestTheirGrids) {
    const struct {
        const char* form;
        const char* aaa;
    } cases[] = {{"d_spt0_c", "d_spt0"}, {"d_hskken_c", "d_hskken"}, {"dw_54_1_jzjl_c", "dw_54_1_jzjl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // No error string is passed here, so a failed load shows up only as the missing nested
        // entry below.
        const grid::Definition d = grid::Definition::load(QString::fromLatin1(c.form));
        QStringList nested;
        for (const grid::GridObject& o : d.objects)
            if (o.kind == grid::GridObject::Report)
                nested << o.name + '=' + o.text;
        // Each Report object is written as name=text, so the case passes when some object named
        // aaa has the sheet grid's name as its text; on failure the whole joined list is printed.
        EXPECT_TRUE(nested.contains(QStringLiteral("aaa=") + QString::fromLatin1(c.aaa))) << nested.join(',').toStdString();
    }
}

}  // namespace
