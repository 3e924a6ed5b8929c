/*
 * Checks the permission-bit helpers: f_btdw validates a word index and bit number passed by
 * reference, and f_bit1, f_bit0 and f_bit set, clear and test one bit.
 */
#include "shared/f_bit.h"

#include <gtest/gtest.h>

TEST(PermissionBits, AnItemAddressesOneBitOfOneWord) {
    struct Case {
        long b;
        quint32 w;
        bool valid;
        long index;
        quint32 selector;
    };
    const Case cases[] = {
        {0, 0, true, 0, 0x1u},       {2, 5, true, 2, 0x20u},  {19, 31, true, 19, 0x80000000u},
        {20, 0, false, -1, 0},       {-1, 3, false, -1, 0},   {3, 32, false, -1, 0},
    };
    // Only indexes 0 to 19 and bits 0 to 31 pass, and a failure leaves -1 and 0. For example, {2,
    // 5} keeps index 2 and turns bit 5 into selector 0x20.
    for (const Case& c : cases) {
        long b = c.b;
        quint32 w = c.w;
        EXPECT_EQ(f_btdw(b, w), c.valid) << c.b << "/" << c.w;
        EXPECT_EQ(b, c.index);
        EXPECT_EQ(w, c.selector);
    }
}

TEST(PermissionBits, SettingAndClearingTouchOnlyTheSelectedBit) {
    for (quint32 bit = 0; bit < 32; ++bit) {
        const quint32 selector = 1u << bit;
        quint32 word = 0;
        f_bit1(word, selector);
        EXPECT_EQ(word, selector);
        EXPECT_NE(f_bit(word, selector), 0);
        word = 0xFFFFFFFFu;
        f_bit0(word, selector);
        EXPECT_EQ(word, ~selector);
        EXPECT_EQ(f_bit(word, selector), 0);
    }
}
