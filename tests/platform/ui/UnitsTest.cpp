#include "platform/ui/Units.h"

#include <gtest/gtest.h>

namespace {

TEST(Units, ConvertToPixelsRoundingToNearest) {
    const struct {
        int units;
        int pixelsX;
        int pixelsY;
    } cases[] = {
        {0, 0, 0},
        {3278, 717, 820},  // the base sheet's design width: 32 units are 7 pixels across
        {2120, 464, 530},  // its design height: 4 units a pixel down
        {16, 4, 4},        // 3.5 pixels across round up
        {-16, -4, -4},     // and away from zero
        {2, 0, 1},         // half a pixel down rounds up
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::unitsToPixelsX(c.units), c.pixelsX) << c.units;
        EXPECT_EQ(ui::unitsToPixelsY(c.units), c.pixelsY) << c.units;
    }
}

TEST(Units, PixelsConvertBackToTheSameUnits) {
    EXPECT_EQ(ui::pixelsToUnitsX(7), 32);
    EXPECT_EQ(ui::pixelsToUnitsX(717), 3278);
    EXPECT_EQ(ui::pixelsToUnitsY(530), 2120);
    for (int px : {1, 10, 333, 1024, 1920}) {
        EXPECT_EQ(ui::unitsToPixelsX(ui::pixelsToUnitsX(px)), px);
        EXPECT_EQ(ui::unitsToPixelsY(ui::pixelsToUnitsY(px)), px);
    }
}

}  // namespace
