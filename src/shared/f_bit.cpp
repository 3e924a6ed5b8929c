/*
 * Converts a catalogue address into a word index and a bit selector, then tests, sets or clears
 * that bit in one 32-bit permission word.
 */
#include "shared/f_bit.h"

bool f_btdw(long& b, quint32& w) {
    if (b < 0 || b >= kPermissionWords || w > 31) {
        b = -1;
        w = 0;
        return false;
    }
    w = 1u << w;
    return true;
}

int f_bit(quint32 word, quint32 selector) { return (word & selector) != 0 ? 1 : 0; }

void f_bit1(quint32& word, quint32 selector) { word |= selector; }

void f_bit0(quint32& word, quint32 selector) { word &= ~selector; }
