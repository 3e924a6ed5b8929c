#include "platform/text/Cp936.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace text {

namespace {

constexpr auto kGbk = "GBK";

// One character of the text: where it starts in the QString, how many UTF-16 units it takes
// (2 for a surrogate pair) and how many bytes it takes in code page 936.
struct Glyph {
    qsizetype index;
    qsizetype units;
    int bytes;
};

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isLeadByte(char c) {
    const auto b = uchar(c);
    return b >= 0x81 && b <= 0xFE;
}

bool endsInLeadByte(QByteArrayView bytes) {
    // A byte below 0x40 is neither a lead nor a trail byte, so a character starts after the
    // last one: only the bytes from there need walking, not the whole (perhaps large) text.
    qsizetype i = bytes.size();
    while (i > 0 && uchar(bytes[i - 1]) >= 0x40)
        --i;
    while (i < bytes.size())
        i += isLeadByte(bytes[i]) ? 2 : 1;
    return i > bytes.size();
}

// What the encoder writes for each character of the basic plane, learnt once from the encoder
// itself: the character's code (one byte below 0x100, two above), or one of the marks below for
// a character without a form. Lengths are asked for every value typed or imported and an export
// encodes millions of values, which the encoder would make slow.
constexpr std::uint16_t kWrittenAsQuestionMark = 0xFFFF;  // '?', one byte
constexpr std::uint16_t kDropped = 0xFFFE;                // nothing (the zero-width space...)
constexpr std::uint16_t kNoConverter = 0xFFFD;            // counted as a Chinese character
// No code of code page 936 comes near these: its lead bytes end at 0xFE.

const std::array<std::uint16_t, 0x10000>& codes() {
    static const std::array<std::uint16_t, 0x10000> table = [] {
        std::array<std::uint16_t, 0x10000> t;
        t.fill(kNoConverter);
        for (char16_t u = 0; u < 0x80; ++u)
            t[u] = u;
        // Each character followed by a line feed, a byte that no character's bytes contain, so
        // that the encoded bytes split back into characters.
        QString all;
        all.reserve(2 * 0x10000);
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            all += QChar(char16_t(u));
            all += u'\n';
        }
        QStringEncoder encoder(kGbk, QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(all);
        if (bytes.isEmpty())
            return t;
        qsizetype b = 0;
        for (char32_t u = 0x80; u < 0x10000 && b < bytes.size(); ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const qsizetype end = bytes.indexOf('\n', b);
            if (end < 0)
                break;
            const auto byte = [&](qsizetype i) { return std::uint16_t(uchar(bytes[i])); };
            switch (end - b) {
            case 0: t[u] = kDropped; break;
            case 1: t[u] = bytes[b] == '?' ? kWrittenAsQuestionMark : byte(b); break;
            default: t[u] = std::uint16_t(byte(b) << 8 | byte(b + 1)); break;
            }
            b = end + 1;
        }
        return t;
    }();
    return table;
}

int bytesOf(std::uint16_t code) {
    if (code < 0x100 || code == kWrittenAsQuestionMark)
        return 1;
    return code == kDropped ? 0 : 2;
}

// The characters the converter reads from code page 936 bytes, learnt once from the converter:
// by the byte for one alone (0x80 and 0xFF), by lead and trail byte for a pair; 0 for bytes that
// are no character.
struct DecodeTable {
    static constexpr int kTrails = 0x100 - 0x40;
    char16_t single[0x80] = {};
    std::vector<char16_t> pairs = std::vector<char16_t>(std::size_t(0xFF - 0x81) * kTrails, 0);
};

const DecodeTable& decodeTable() {
    static const DecodeTable table = [] {
        DecodeTable t;
        // Each sequence followed by a line feed, which the converter never takes into a sequence.
        QByteArray all;
        for (int b = 0x80; b <= 0xFF; ++b)
            all.append(char(b)).append('\n');
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFF; ++trail)
                all.append(char(lead)).append(char(trail)).append('\n');
        QStringDecoder decoder(kGbk, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(all);
        const QList<QStringView> parts = QStringView(text).split(u'\n');
        if (parts.size() != 0x80 + (0xFF - 0x81) * DecodeTable::kTrails + 1)
            return t;  // not as expected: everything goes through the converter
        const auto character = [](QStringView part) -> char16_t {
            return part.size() == 1 && part[0] != QChar::ReplacementCharacter && !part[0].isSurrogate() ? part[0].unicode() : 0;
        };
        qsizetype i = 0;
        for (int b = 0x80; b <= 0xFF; ++b)
            t.single[b - 0x80] = character(parts[i++]);
        for (char16_t& c : t.pairs)
            c = character(parts[i++]);
        return t;
    }();
    return table;
}

// Writes the characters of the bytes at out (room for one a byte); their count, or -1 at the
// first sequence the table does not know.
qsizetype decodeWithTable(QByteArrayView bytes, QChar* out) {
    const DecodeTable& table = decodeTable();
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = s + bytes.size();
    QChar* o = out;
    while (s < end) {
        const uchar b = *s;
        if (b < 0x80) {
            *o++ = QChar(b);
            ++s;
            continue;
        }
        char16_t c = 0;
        if (end - s >= 2 && b >= 0x81 && b <= 0xFE && s[1] >= 0x40)
            c = table.pairs[std::size_t(b - 0x81) * DecodeTable::kTrails + (s[1] - 0x40)];
        if (c) {
            s += 2;
        } else {
            c = table.single[b - 0x80];
            if (!c || (end - s >= 2 && b >= 0x81 && b <= 0xFE && s[1] >= 0x40))
                return -1;
            ++s;
        }
        *o++ = QChar(c);
    }
    return o - out;
}

constexpr char32_t kMalformed = char32_t(-1);

// The code point of the UTF-8 sequence at s and its length; a malformed sequence (an overlong
// form, a surrogate, a cut-off end) is one byte long and has the code point kMalformed.
std::pair<char32_t, int> nextCodePoint(const uchar* s, const uchar* end) {
    const uchar b = *s;
    int n = 0;
    char32_t u = 0, min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        u = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        u = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        u = b & 0x07;
        min = 0x10000;
    } else {
        return {kMalformed, 1};
    }
    if (end - s < n)
        return {kMalformed, 1};
    for (int i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return {kMalformed, 1};
        u = u << 6 | (s[i] & 0x3F);
    }
    if (u < min || u > 0x10FFFF || QChar::isSurrogate(u))
        return {kMalformed, 1};
    return {u, n};
}

// The length of the run of ASCII bytes at the start, eight at a time.
qsizetype asciiRun(const uchar* s, const uchar* end) {
    const uchar* p = s;
    for (std::uint64_t word; end - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p - s;
}

// Writes what the converter writes for a character of that code at o; false for one without a form.
bool put(char*& o, std::uint16_t code) {
    if (code < 0x100) {
        *o++ = char(code);
    } else if (code < kNoConverter) {
        *o++ = char(code >> 8);
        *o++ = char(code & 0xFF);
    } else {
        if (code != kDropped)
            *o++ = '?';
        return false;
    }
    return true;
}

bool appendGbk(QByteArray& out, QByteArrayView utf8) {
    const auto& table = codes();
    // Code page 936 never takes more bytes than UTF-8 for a character: written into the room.
    const qsizetype at = out.size();
    out.resize(at + utf8.size());
    char* o = out.data() + at;
    bool complete = true;
    const auto* s = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* end = s + utf8.size();
    while (s < end) {
        const qsizetype ascii = asciiRun(s, end);
        std::memcpy(o, s, size_t(ascii));
        o += ascii;
        s += ascii;
        if (s == end)
            break;
        const auto [u, n] = nextCodePoint(s, end);
        s += n;
        // Beyond the basic plane, and malformed, a character has no form: written as '?'.
        complete &= put(o, u < 0x10000 ? table[u] : kWrittenAsQuestionMark);
    }
    out.truncate(o - out.constData());
    return complete;
}

// The same for UTF-16 text: a surrogate pair, and a lone half, is written as one '?' (a high half
// that ends the text as nothing), as the converter does.
bool appendGbk(QByteArray& out, QStringView text) {
    const auto& table = codes();
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    char* o = out.data() + at;
    bool complete = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate()) {
            complete &= put(o, table[c.unicode()]);
            continue;
        }
        complete = false;
        if (c.isHighSurrogate() && i + 1 == text.size())
            break;
        *o++ = '?';
        if (c.isHighSurrogate() && text[i + 1].isLowSurrogate())
            ++i;
    }
    out.truncate(o - out.constData());
    return complete;
}

// A surrogate, paired or not, is written as one '?'.
std::vector<Glyph> glyphs(QStringView text) {
    const auto& table = codes();
    std::vector<Glyph> out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        out.push_back({i, pair ? 2 : 1, c.isSurrogate() ? 1 : bytesOf(table[c.unicode()])});
        i += pair ? 2 : 1;
    }
    return out;
}

}  // namespace

int byteLength(QStringView text) {
    const auto& table = codes();
    int total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            total += bytesOf(table[c.unicode()]);
        else if (!(c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()))
            total += 1;  // a pair counts at its second half
    }
    return total;
}

QString left(const QString& text, int nBytes) {
    if (nBytes <= 0)
        return {};
    if (isAscii(text))
        return text.left(nBytes);
    int used = 0;
    for (const Glyph& g : glyphs(text)) {
        if (used + g.bytes > nBytes)
            return text.left(g.index);
        used += g.bytes;
    }
    return text;
}

QString right(const QString& text, int nBytes) {
    if (nBytes <= 0)
        return {};
    if (isAscii(text))
        return text.right(nBytes);
    const std::vector<Glyph> all = glyphs(text);
    int used = 0;
    qsizetype from = text.size();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (used + it->bytes > nBytes)
            break;
        used += it->bytes;
        from = it->index;
    }
    return text.mid(from);
}

QString mid(const QString& text, int startByte, int nBytes) {
    if (nBytes == 0)
        return {};
    startByte = std::max(startByte, 1);
    const qint64 endByte = nBytes < 0 ? std::numeric_limits<qint64>::max() : qint64(startByte) + nBytes - 1;
    qsizetype from = -1;
    qsizetype to = -1;
    qint64 first = 1;  // byte position of the glyph's first byte
    for (const Glyph& g : glyphs(text)) {
        const qint64 last = first + g.bytes - 1;
        if (last > endByte)
            break;
        if (first >= startByte) {
            if (from < 0)
                from = g.index;
            to = g.index + g.units;
        }
        first = last + 1;
    }
    return from < 0 ? QString() : text.mid(from, to - from);
}

int bytePosToIndex(QStringView text, int bytePos) {
    if (bytePos <= 1)
        return 0;
    int pos = 1;
    for (const Glyph& g : glyphs(text)) {
        if (pos + g.bytes > bytePos)
            return int(g.index);
        pos += g.bytes;
    }
    return int(text.size());
}

int indexToBytePos(QStringView text, int index) {
    index = std::clamp(index, 0, int(text.size()));
    if (index > 0 && index < text.size() && text[index].isLowSurrogate() && text[index - 1].isHighSurrogate())
        --index;
    return byteLength(text.left(index)) + 1;
}

QByteArray toGbk(QStringView text) {
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    appendGbk(bytes, text);
    return bytes;
}

QString fromGbk(QByteArrayView bytes) {
    // Read through the table; the converter takes over at the first sequence the table does not
    // know, to write the replacement characters as it does.
    QString text(bytes.size(), Qt::Uninitialized);
    if (const qsizetype n = decodeWithTable(bytes, text.data()); n >= 0) {
        text.truncate(n);
        return text;
    }
    QStringDecoder decoder(kGbk, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    // The converter drops a lead byte cut off at the end; show that something was there.
    if (endsInLeadByte(bytes))
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

bool canEncodeGbk(QStringView text) {
    QByteArray bytes;
    return isAscii(text) || appendGbk(bytes, text);
}

bool isValidUtf8(QByteArrayView bytes) {
    // Walked without decoding: an export checks every piece it writes.
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = s + bytes.size();
    while (s < end) {
        s += asciiRun(s, end);
        if (s == end)
            break;
        const auto [u, n] = nextCodePoint(s, end);
        if (u == kMalformed)
            return false;
        s += n;
    }
    return true;
}

Encoding detectEncoding(QByteArrayView bytes) {
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Gbk;
}

QString decode(QByteArrayView bytes, Encoding encoding) {
    if (encoding == Encoding::Gbk)
        return fromGbk(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text, Encoding encoding) {
    return encoding == Encoding::Gbk ? toGbk(text) : text.toUtf8();
}

bool appendEncoded(QByteArray& out, QByteArrayView utf8, Encoding encoding) {
    if (encoding == Encoding::Gbk)
        return appendGbk(out, utf8);
    if (isValidUtf8(utf8))
        out.append(utf8);
    else
        out.append(QString::fromUtf8(utf8).toUtf8());  // malformed bytes become U+FFFD
    return true;
}

}  // namespace text
