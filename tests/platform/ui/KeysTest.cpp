/*
 * Checks the mapping from Qt key constants to the numeric codes that event handlers compare
 * against, and whether a modifier named by such a code is held.
 */
#include "platform/ui/Keys.h"

#include <gtest/gtest.h>

namespace {

TEST(Keys, QtKeysGiveTheCodesHandlersCompare) {
    // Return and Enter both give 13, and Tab and Backtab both give 9. Keys without a code, such as
    // F13, Menu or an unknown key, give 0.
    const struct {
        int qtKey;
        int code;
    } cases[] = {
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},   {Qt::Key_Escape, 27}, {Qt::Key_Home, 36},
        {Qt::Key_End, 35},    {Qt::Key_Left, 37},    {Qt::Key_Up, 38},     {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},   {Qt::Key_PageUp, 33},  {Qt::Key_PageDown, 34}, {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9}, {Qt::Key_Shift, 16},   {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
        {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},  {Qt::Key_F1, 112},     {Qt::Key_F12, 123},
        {Qt::Key_F13, 0},     {Qt::Key_A, 65},       {Qt::Key_Z, 90},       {Qt::Key_0, 48},
        {Qt::Key_9, 57},      {Qt::Key_Space, 32},   {Qt::Key_Backspace, 8}, {Qt::Key_Menu, 0},
        {Qt::Key_unknown, 0},
    };
    // On failure this reports the Qt key in hex.
    for (const auto& c : cases)
        EXPECT_EQ(ui::keyCode(c.qtKey), c.code) << std::hex << c.qtKey;
}

TEST(Keys, ModifiersAreAskedByTheirCodes) {
    const Qt::KeyboardModifiers shiftControl = Qt::ShiftModifier | Qt::ControlModifier;
    EXPECT_TRUE(ui::keyDown(ui::keys::Shift, shiftControl));
    EXPECT_TRUE(ui::keyDown(ui::keys::Control, shiftControl));
    EXPECT_FALSE(ui::keyDown(ui::keys::Alt, shiftControl));
    EXPECT_TRUE(ui::keyDown(ui::keys::Alt, Qt::AltModifier));
    EXPECT_FALSE(ui::keyDown(ui::keys::Shift, Qt::NoModifier));
    // Enter is not a modifier, so it never reads as held, even while modifiers are down.
    EXPECT_FALSE(ui::keyDown(ui::keys::Enter, shiftControl));
}

}  // namespace
