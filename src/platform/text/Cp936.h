#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Lengths and positions of texts the user sees are counted in bytes of code page 936 (GBK): an
// ASCII character is one byte, a Chinese character two. A character that code page 936 cannot
// encode (an emoji, Thai...) is written as one byte '?', so it counts as one byte here as well.
// A cut never splits a character: a character that does not fit whole is left out.
namespace text {

int byteLength(QStringView text);

// The first characters of the text that fit into nBytes.
QString left(const QString& text, int nBytes);
// The last characters of the text that fit into nBytes.
QString right(const QString& text, int nBytes);
// The characters lying whole within the bytes startByte (1-based) to startByte + nBytes - 1;
// a negative nBytes takes the rest of the text.
QString mid(const QString& text, int startByte, int nBytes = -1);

// Caret positions as the edits of the toolkit give them: 1-based byte positions, 1 being before
// the first character. A byte position inside a two-byte character falls back to before it.
int bytePosToIndex(QStringView text, int bytePos);
int indexToBytePos(QStringView text, int index);

QByteArray toGbk(QStringView text);
// Bytes that are not valid code page 936 become U+FFFD.
QString fromGbk(QByteArrayView bytes);
bool canEncodeGbk(QStringView text);

// Files from outside (imports, the settings file) come either in UTF-8 or in code page 936.
enum class Encoding { Utf8, Gbk };
bool isValidUtf8(QByteArrayView bytes);
// UTF-8 when the bytes are valid UTF-8 (plain ASCII included), code page 936 otherwise.
Encoding detectEncoding(QByteArrayView bytes);
QString decode(QByteArrayView bytes, Encoding encoding);
QByteArray encode(QStringView text, Encoding encoding);
// UTF-8 text appended to out in the encoding: in code page 936 as toGbk() writes it, in UTF-8 with
// a malformed sequence written as U+FFFD. False when a character has no form in code page 936.
bool appendEncoded(QByteArray& out, QByteArrayView utf8, Encoding encoding);

}  // namespace text
