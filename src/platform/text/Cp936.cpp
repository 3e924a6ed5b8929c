#include "platform/text/Cp936.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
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
    qsizetype i = 0;
    while (i < bytes.size())
        i += isLeadByte(bytes[i]) ? 2 : 1;
    return i > bytes.size();
}

QStringEncoder& gbkEncoder() {
    thread_local QStringEncoder encoder(kGbk, QStringConverter::Flag::Stateless);
    encoder.resetState();
    return encoder;
}

// The encoder writes one byte for ASCII, the euro sign and every character it cannot encode
// ('?'), and a lead byte 0x81..0xFE with one trail byte for the rest, so walking the encoded
// bytes gives each character's length.
std::vector<Glyph> glyphs(QStringView text) {
    std::vector<Glyph> out;
    out.reserve(size_t(text.size()));
    const QByteArray bytes = toGbk(text);
    qsizetype b = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        int n = 1;
        if (b < bytes.size())
            n = isLeadByte(bytes[b]) ? 2 : 1;
        else if (text[i].unicode() >= 0x80)
            n = 2;  // no converter available: count as a Chinese character
        out.push_back({i, pair ? 2 : 1, n});
        b += n;
        i += pair ? 2 : 1;
    }
    return out;
}

}  // namespace

int byteLength(QStringView text) {
    if (isAscii(text))
        return int(text.size());
    int total = 0;
    for (const Glyph& g : glyphs(text))
        total += g.bytes;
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
