/*
 * Checks the code page 936 text helpers against Qt's own GBK converter and against worked cases.
 * The areas covered are byte lengths, encoding and decoding, appending UTF-8 input in either
 * encoding, byte-based cuts that never split a character, caret conversions between byte positions
 * and QString indexes, and UTF-8 detection with a GBK fallback. Two tests sweep every basic-plane
 * character and every lead/trail byte pair, so the first mismatch with the converter fails and
 * prints its code in hex. Every helper is a free function in namespace text, and no state links
 * the tests.
 */
#include "platform/text/Cp936.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace text;

namespace {

// Used alone and inside longer strings to check that the pair counts as one unencodable character,
// not two.
const QString kEmoji = QString::fromUtf8("😀");  // outside code page 936, a surrogate pair in UTF-16

// In the last case the Thai letter and the emoji are each written as '?' and 中 takes a pair,
// giving 1 + 1 + 2 = 4.
TEST(Cp936, ByteLengthCountsChineseAsTwoAndUnencodableAsOne) {
    const struct {
        QString text;
        int bytes;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文", 4},
        {"a中b", 4},
        {"１", 2},              // full-width digit
        {"é", 2},               // in code page 936
        {"€", 1},               // code page 936 keeps the euro sign in one byte
        {kEmoji, 1},            // written as '?'
        {"ก" + kEmoji + "中", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(byteLength(c.text), c.bytes) << c.text.toStdString();
}

// Each character is encoded with 中 after it, so the converter must finish the character before a
// known two-byte tail. chopped(2) then leaves the character's own bytes.
TEST(Cp936, EveryCharacterIsCountedAndEncodedAsTheEncoderWritesIt) {
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const QString c = QString(QChar(char16_t(u)));
        // A fresh stateless encoder per character keeps hasError about this string alone.
        QStringEncoder converter("GBK", QStringConverter::Flag::Stateless);
        const QByteArray written = converter.encode(c + QStringLiteral("中"));
        const QByteArray bytes = written.chopped(2);
        // The converter flags an error when it had to replace the character. That flag is what
        // canEncodeGbk and appendEncoded's return must match.
        const bool encodable = !converter.hasError();
        ASSERT_EQ(toGbk(c + QStringLiteral("中")), written) << std::hex << unsigned(u);
        ASSERT_EQ(canEncodeGbk(c), encodable) << std::hex << unsigned(u);
        ASSERT_EQ(byteLength(c), bytes.size()) << std::hex << unsigned(u);
        // With 中 before and 'a' after, the count must be 2 + 1 plus the character's own bytes,
        // whatever its position.
        ASSERT_EQ(byteLength(QStringLiteral("中") + c + QStringLiteral("a")), 3 + bytes.size()) << std::hex << unsigned(u);
        QByteArray out("x");
        // appendEncoded takes UTF-8, so the text goes through toUtf8. Its output must follow the
        // existing "x" untouched.
        ASSERT_EQ(appendEncoded(out, (c + QStringLiteral("中")).toUtf8(), Encoding::Gbk), encodable) << std::hex << unsigned(u);
        ASSERT_EQ(out, "x" + written) << std::hex << unsigned(u);
    }
    // Outside the basic plane, and a lone half of a pair, as the converter writes them.
    for (const QString& c : {kEmoji, QString(QChar(0xD800)), QString(QChar(0xDC00)) + 'a', QString(QChar(0xD800)) + 'a',
                             QString(QChar(0xD800)) + kEmoji}) {
        // Lone surrogate halves and a half before a full pair check that toGbk writes whatever the
        // converter writes for broken UTF-16, and that none of them counts as encodable.
        QStringEncoder converter("GBK", QStringConverter::Flag::Stateless);
        EXPECT_EQ(toGbk(c), QByteArray(converter.encode(c))) << c.toStdString();
        EXPECT_FALSE(canEncodeGbk(c));
    }
}

// In GBK mode the return says whether every character was encodable, and each bad UTF-8 byte or
// unencodable character becomes '?'. In UTF-8 mode the return is true in every case here, and each
// bad byte becomes one replacement character, e.g. the cut-off pair after "a" gives two.
TEST(Cp936, AppendsUtf8TextInEitherEncoding) {
    // The expected bytes of 中 come from toGbk itself, so this test checks appending, not the code
    // table.
    const QByteArray gbkOf中 = toGbk(QStringLiteral("中"));
    const struct {
        QByteArray utf8;
        bool encodable;
        QByteArray gbk, utf8Written;
    } cases[] = {
        {"", true, "", ""},
        {"plain, \"quoted\"\r\n", true, "plain, \"quoted\"\r\n", "plain, \"quoted\"\r\n"},
        {"\xe4\xb8\xad", true, gbkOf中, "\xe4\xb8\xad"},
        {kEmoji.toUtf8() + "a", false, "?a", kEmoji.toUtf8() + "a"},  // a 4-byte character
        // Malformed: cut off, overlong, a surrogate, a stray continuation byte.
        {"a\xe4\xb8", false, "a??", "a\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc0\xaf", false, "??", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xed\xa0\x80\xe4\xb8\xad", false, "???" + gbkOf中, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xe4\xb8\xad"},
        {"\x80z", false, "?z", "\xef\xbf\xbdz"},
    };
    for (const auto& c : cases) {
        // Both buffers start with '<', so an overwrite instead of an append fails.
        QByteArray gbk("<"), utf8("<");
        EXPECT_EQ(appendEncoded(gbk, c.utf8, Encoding::Gbk), c.encodable) << c.utf8.toHex().toStdString();
        EXPECT_EQ(gbk, "<" + c.gbk) << c.utf8.toHex().toStdString();
        EXPECT_TRUE(appendEncoded(utf8, c.utf8, Encoding::Utf8));
        EXPECT_EQ(utf8, "<" + c.utf8Written) << c.utf8.toHex().toStdString();
    }
}

// left, right and mid count GBK bytes with 1-based positions and return QString pieces, and a cut
// inside a pair drops that character. mid(3, 2) on "ab中cd" covers bytes 3 and 4, exactly 中. A
// start of 0 is taken as 1 with the length kept, giving "ab".
TEST(Cp936, CutsNeverSplitACharacter) {
    const struct {
        const char* what;
        QString got;
        QString expected;
    } cases[] = {
        {"left through a Chinese character", left("a中b", 2), "a"},
        {"left just after it", left("a中b", 3), "a中"},
        {"left of nothing", left("中文", 1), ""},
        {"left beyond the end", left("abc", 10), "abc"},
        {"left of zero bytes", left("abc", 0), ""},
        // The encoder drops a zero-width space: it takes no byte, and the rest keeps its place.
        {"left past a zero-width space", left(QString::fromUtf8("a\u200b中文"), 3), QString::fromUtf8("a\u200b中")},
        {"left of negative bytes", left("abc", -3), ""},
        {"left keeps a surrogate pair whole", left(kEmoji + "x", 1), kEmoji},
        {"right through a Chinese character", right("a中b", 2), "b"},
        {"right just before it", right("a中b", 3), "中b"},
        {"mid on a character", mid("ab中cd", 3, 2), "中"},
        {"mid starting in its second byte", mid("ab中cd", 4, 2), "c"},
        {"mid ending in its first byte", mid("ab中cd", 2, 2), "b"},
        {"mid to the end", mid("ab中cd", 3), "中cd"},
        {"mid beyond the end", mid("abc", 5, 2), ""},
        {"mid from before the start", mid("abc", 0, 2), "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// 1 + 31 × 2 = 63 bytes. A cut at 62 falls inside the last character, so only 30 remain and the
// head is 61 bytes.
TEST(Cp936, TitleHeadOf62BytesDropsAChineseCharacterCutInHalf) {
    const QString title = "a" + QString(31, QChar(0x4E2D));  // 63 bytes
    const QString head = left(title, 62);
    EXPECT_EQ(head, "a" + QString(30, QChar(0x4E2D)));
    EXPECT_EQ(byteLength(head), 61);
}

// Byte carets are 1-based: in "a中b", position 2 is before 中, 4 before 'b' and 5 at the end.
// Position 3, inside 中, maps to 中's index, and out-of-range values clamp to 0 or the length, or to
// 1 and the end byte.
TEST(Cp936, CaretPositionsConvertBetweenBytesAndIndexes) {
    const QString text = "a中b";
    const struct {
        int bytePos;
        int index;
    } toIndex[] = {{-1, 0}, {1, 0}, {2, 1}, {3, 1} /* inside 中 */, {4, 2}, {5, 3}, {99, 3}};
    for (const auto& c : toIndex)
        EXPECT_EQ(bytePosToIndex(text, c.bytePos), c.index) << c.bytePos;

    const struct {
        int index;
        int bytePos;
    } toBytes[] = {{0, 1}, {1, 2}, {2, 4}, {3, 5}, {9, 5}, {-2, 1}};
    for (const auto& c : toBytes)
        EXPECT_EQ(indexToBytePos(text, c.index), c.bytePos) << c.index;

    // Index 1 falls between the halves and maps to the caret before the emoji.
    EXPECT_EQ(indexToBytePos(kEmoji + "x", 1), 1);  // inside the surrogate pair
}

// Full-width punctuation and currency signs are mixed with ASCII, so the round trip covers more
// than Chinese characters.
TEST(Cp936, GbkRoundTrip) {
    const QString text = "宋体 信息：合计￥12.50 €";
    const QByteArray bytes = toGbk(text);
    EXPECT_EQ(bytes.left(4), QByteArray("\xcb\xce\xcc\xe5"));  // 宋体
    EXPECT_EQ(bytes.size(), byteLength(text));
    EXPECT_EQ(fromGbk(bytes), text);
    EXPECT_TRUE(canEncodeGbk(text));
    EXPECT_FALSE(canEncodeGbk("a" + kEmoji));
    EXPECT_EQ(toGbk("a" + kEmoji), QByteArray("a?"));
}

// All 128 × 256 lead/trail combinations are framed by 'a' and by a valid pair plus 'z', so the
// neighbours a bad pair swallows or spares are compared with the converter too.
TEST(Cp936, EveryByteAndPairDecodesAsTheConverterReadsIt) {
    const auto converter = [](const QByteArray& bytes) {
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        return QString(decoder.decode(bytes));
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail) {
            // Between other text, as a file has it.
            const QByteArray bytes = "a" + QByteArray(1, char(lead)) + QByteArray(1, char(trail)) + "\xd6\xd0z";
            ASSERT_EQ(fromGbk(bytes), converter(bytes)) << std::hex << lead << ' ' << trail;
        }
}

TEST(Cp936, BrokenGbkDecodesWithReplacementCharacters) {
    // The lone lead byte becomes one replacement character, two characters in all.
    const QString text = fromGbk(QByteArray("\xd6\xd0\x81", 3));  // 中 and a lone lead byte
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("中")));
    EXPECT_EQ(text.size(), 2);
    // Only a lead byte without its trail byte at the very end is broken; "@" may be a trail byte.
    const struct {
        QByteArray bytes;
        bool broken;
    } ends[] = {{"x\t\xd6\xd0\xd6", true}, {"\t\xd6\xd0\xd6\xd0", false}, {"\x81\x81\x40", false}, {"\x81\x40\x81", true}};
    // Pairing is read from the start. In 81 81 40 the first two bytes pair and '@' stands alone.
    // In 81 40 81 the '@' trails the first byte, leaving the last lead byte unpaired.
    for (const auto& c : ends)
        EXPECT_EQ(fromGbk(c.bytes).endsWith(QChar(QChar::ReplacementCharacter)), c.broken) << c.bytes.toHex().toStdString();
}

// Detection picks UTF-8 exactly when isValidUtf8 accepts the bytes, and empty and ASCII input
// count as UTF-8. The final loop checks that decode undoes encode in both encodings.
TEST(Cp936, DetectsUtf8AndFallsBackToGbk) {
    const struct {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {QString::fromUtf8("超市").toUtf8(), true},
        {"\xef\xbb\xbf[color]", true},   // with a byte order mark
        {toGbk(QString::fromUtf8("超市")), false},
        {"\xe4\xb8", false},             // cut inside a character
        {"\xc0\xaf", false},             // overlong form
        {"\xed\xa0\x80", false},         // surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.utf8) << c.bytes.toHex().toStdString();
        EXPECT_EQ(detectEncoding(c.bytes), c.utf8 ? Encoding::Utf8 : Encoding::Gbk);
    }
    const QString text = QString::fromUtf8("店名=超市");
    for (Encoding e : {Encoding::Utf8, Encoding::Gbk})
        EXPECT_EQ(decode(encode(text, e), e), text);
}

}  // namespace
