#pragma once
#include <QtGlobal>

// The permission words: twenty 32-bit words per post, one bit per guarded function. A catalogue
// item (jqxmtab) addresses its bit by the word index b (0-19) and the bit number w (0-31).

inline constexpr int kPermissionWords = 20;

// Turns an item's address into the word index (left in b) and the bit's selector (left in w).
// An address outside the twenty words leaves b = -1 and w = 0 and answers false, so that no
// caller reads or writes past the words.
bool f_btdw(long& b, quint32& w);
// Non-zero when the selected bit of the word is set.
int f_bit(quint32 word, quint32 selector);
void f_bit1(quint32& word, quint32 selector);
void f_bit0(quint32& word, quint32 selector);
