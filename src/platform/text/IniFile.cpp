/*
 * Parses an INI file into lines that keep their byte offsets and decoded text, locates a section
 * and key with find, and either returns the unquoted value or splices the new value into the
 * original bytes. A write edits the byte array at the offsets parse recorded, so bytes outside the
 * changed line or the inserted text stay as they were read. The encoding detected on reading is
 * used again for every piece that is encoded. save then replaces the file through QSaveFile.
 */
#include "platform/text/IniFile.h"

#include "platform/text/Cp936.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace text {

namespace {

// Offsets into the raw bytes, so that a write can replace exactly the content of a line and keep
// its own line end.
struct Line {
    qsizetype begin = 0;
    qsizetype contentEnd = 0;  // before "\r\n" or "\n"
    qsizetype end = 0;         // after the line end; contentEnd when the file ends without one
    QString text;
};

struct Document {
    QByteArray bytes;
    Encoding encoding = Encoding::Utf8;
    std::vector<Line> lines;
};

// Where a key stands in a document; -1 when absent.
struct Location {
    int section = -1;
    int key = -1;
    int lastEntry = -1;  // the last key line of the section
    qsizetype valueStart = 0;  // index in the key line's text of the value, after '=' and blanks
};

// Empty bytes give no lines. For "a=1\r\nb" the first line is begin 0, contentEnd 3, end 5, and
// the second is begin 5, contentEnd 6, end 6.
Document parse(const QByteArray& bytes) {
    Document doc;
    doc.bytes = bytes;
    doc.encoding = detectEncoding(bytes);
    // '\n' is never a trail byte of code page 936, so lines can be cut before decoding.
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        Line line;
        line.begin = pos;
        const qsizetype nl = bytes.indexOf('\n', pos);
        line.end = nl < 0 ? bytes.size() : nl + 1;
        line.contentEnd = nl < 0 ? bytes.size() : nl;
        // A '\r' is dropped only as the last byte before the cut, so a '\r' inside a line stays in
        // its text.
        if (line.contentEnd > line.begin && bytes[line.contentEnd - 1] == '\r')
            --line.contentEnd;
        line.text = decode(QByteArrayView(bytes).sliced(line.begin, line.contentEnd - line.begin), doc.encoding);
        // U+FEFF is dropped so that a first line such as "[color]" is still recognised; the byte
        // offsets still count the mark.
        if (line.begin == 0 && line.text.startsWith(QChar(0xFEFF)))
            line.text.remove(0, 1);
        doc.lines.push_back(std::move(line));
        pos = doc.lines.back().end;
    }
    return doc;
}

bool same(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a "[name]" line; nothing for any other line.
std::optional<QString> sectionName(const QString& text) {
    // Text after ']' is ignored: "[ color ]x" gives "color", and "[]" gives an empty name.
    const QString t = text.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// Comment lines and lines without '=' are not entries, so they never become the key or lastEntry.
bool isEntry(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#') && t.contains(u'=');
}

// The scan stops at the first header after the matched section, so a later section with the same
// name is never searched. Only the first matching key is taken, while lastEntry keeps moving to
// the end of the section.
Location find(const Document& doc, const QString& section, const QString& key) {
    Location loc;
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        const QString& text = doc.lines[size_t(i)].text;
        if (const auto name = sectionName(text)) {
            if (loc.section >= 0)
                break;  // past the end of the section
            if (same(*name, section))
                loc.section = i;
            continue;
        }
        if (loc.section < 0 || !isEntry(text))
            continue;
        loc.lastEntry = i;
        const qsizetype eq = text.indexOf(u'=');
        if (loc.key < 0 && same(QStringView(text).left(eq).trimmed(), key)) {
            loc.key = i;
            // The blanks after '=' belong to the kept prefix, so writing "v" over "key =  old"
            // gives "key =  v".
            qsizetype v = eq + 1;
            while (v < text.size() && text[v].isSpace())
                ++v;
            loc.valueStart = v;
        }
    }
    return loc;
}

// "\"abc\"" gives abc. A lone quote, or quotes that do not match, stay as they are.
QString unquote(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// One "\r\n" anywhere in the file makes every added line use it; a file without one, or a new
// file, gets "\n".
QByteArray lineEnd(const QByteArray& bytes) {
    return bytes.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// An empty result means the names and the value fit on one line of the file.
QString invalidReason(const QString& section, const QString& key, const QString& value) {
    auto hasBreak = [](const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); };
    const QString k = key.trimmed();
    if (section.trimmed().isEmpty() || section.contains(u']') || hasBreak(section))
        return QStringLiteral("invalid section name \"%1\"").arg(section);
    if (k.isEmpty() || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';') || k.startsWith(u'#') ||
        hasBreak(k))
        return QStringLiteral("invalid key name \"%1\"").arg(key);
    if (hasBreak(value))
        return QStringLiteral("a value cannot hold a line break");
    return {};
}

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

// QSaveFile writes to a separate file and replaces the target only on commit, so a failed write or
// a failed commit leaves the old file.
bool save(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(error, QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

}  // namespace

// A present key with an empty value gives "", not the default.
QString iniRead(const QString& path, const QString& section, const QString& key, const QString& defaultValue) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    const Document doc = parse(file.readAll());
    const Location loc = find(doc, section.trimmed(), key.trimmed());
    if (loc.key < 0)
        return defaultValue;
    return unquote(doc.lines[size_t(loc.key)].text.mid(loc.valueStart));
}

bool iniWrite(const QString& path, const QString& section, const QString& key, const QString& value,
              QString* error) {
    const QString reason = invalidReason(section, key, value);
    if (!reason.isEmpty())
        return fail(error, reason);
    const QString sectionText = section.trimmed();
    const QString keyName = key.trimmed();

    QByteArray bytes;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("cannot read %1: %2").arg(path, existing.errorString()));
        bytes = existing.readAll();
        existing.close();
    }
    const Document doc = parse(bytes);
    // This is checked before anything is changed, so a value that code page 936 cannot hold leaves
    // the file untouched.
    if (doc.encoding == Encoding::Gbk && !canEncodeGbk(sectionText + keyName + value))
        return fail(error, QStringLiteral("%1 is in code page 936, which cannot hold the value").arg(path));
    const Location loc = find(doc, sectionText, keyName);
    const QByteArray eol = lineEnd(bytes);
    QByteArray out = bytes;

    if (loc.key >= 0) {
        const Line& line = doc.lines[size_t(loc.key)];
        const QString text = line.text.left(loc.valueStart) + value;
        // The first line may carry a byte order mark that the decoded text no longer shows.
        const qsizetype bom = line.begin == 0 && bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        out.replace(line.begin + bom, line.contentEnd - line.begin - bom, encode(text, doc.encoding));
    } else {
        const QByteArray entry = encode(keyName + u'=' + value, doc.encoding);
        if (loc.section >= 0) {
            // The new entry goes after the last entry, or straight after the header when the
            // section has none; it is inserted at end, behind that line's line end.
            const Line& after = doc.lines[size_t(loc.lastEntry >= 0 ? loc.lastEntry : loc.section)];
            // Here the line has no line end, so eol goes before the entry to keep it from joining
            // the line above.
            if (after.end == after.contentEnd)  // the last line of the file, without a line end
                out.insert(after.end, eol + entry);
            else
                out.insert(after.end, entry + eol);
        } else {
            // A new section goes at the end. An unfinished last line is ended first, and then a
            // blank line separates the section unless the last line is already blank: "a=1\n"
            // becomes "a=1\n\n[color]\ndwcolor=...\n".
            if (!out.isEmpty() && !out.endsWith('\n'))
                out += eol;
            if (!doc.lines.empty() && !doc.lines.back().text.trimmed().isEmpty())
                out += eol;
            out += encode(u'[' + sectionText + u']', doc.encoding) + eol + entry + eol;
        }
    }
    // An unchanged file is not written at all. A missing file is still created.
    if (out == bytes && QFileInfo::exists(path))
        return true;
    return save(path, out, error);
}

}  // namespace text
