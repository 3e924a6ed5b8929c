#include "platform/text/Cp936.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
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

QStringEncoder& gbkEncoder() {
    thread_local QStringEncoder encoder(kGbk, QStringConverter::Flag::Stateless);
    encoder.resetState();
    return encoder;
}

// The bytes the encoder writes for each character of the basic plane, learnt once from the
// encoder itself: one for ASCII, the euro sign and every character it cannot encode ('?'), two
// for the rest, none for the few it drops (the zero-width space...). Lengths are asked for
// every value typed or imported, which the encoder would make slow.
const std::array<std::uint8_t, 0x10000>& charBytes() {
    static const std::array<std::uint8_t, 0x10000> table = [] {
        std::array<std::uint8_t, 0x10000> t;
        t.fill(2);  // no converter available: count as a Chinese character
        std::fill_n(t.begin(), 0x80, 1);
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
        const QByteArray bytes = gbkEncoder().encode(all);
        if (bytes.isEmpty())
            return t;
        qsizetype b = 0;
        for (char32_t u = 0x80; u < 0x10000 && b < bytes.size(); ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const qsizetype end = bytes.indexOf('\n', b);
            if (end < 0)
                break;
            t[u] = std::uint8_t(std::min<qsizetype>(end - b, 2));
            b = end + 1;
        }
        return t;
    }();
    return table;
}

// A surrogate, paired or not, is written as one '?'.
std::vector<Glyph> glyphs(QStringView text) {
    const auto& bytes = charBytes();
    std::vector<Glyph> out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        out.push_back({i, pair ? 2 : 1, c.isSurrogate() ? 1 : bytes[c.unicode()]});
        i += pair ? 2 : 1;
    }
    return out;
}

}  // namespace

int byteLength(QStringView text) {
    const auto& bytes = charBytes();
    int total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            total += bytes[c.unicode()];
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
    return gbkEncoder().encode(text);
}

QString fromGbk(QByteArrayView bytes) {
    QStringDecoder decoder(kGbk, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The converter drops a lead byte cut off at the end; show that something was there.
    if (endsInLeadByte(bytes))
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

bool canEncodeGbk(QStringView text) {
    if (isAscii(text))
        return true;
    QStringEncoder encoder(kGbk, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return encoder.isValid() && !encoder.hasError();
}

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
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

}  // namespace text
