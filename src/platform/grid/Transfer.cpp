#include "platform/grid/Transfer.h"

#include "platform/grid/DataStore.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace grid {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// A message quotes a value from a file by its first characters only: a line of megabytes must
// not end up in a message box.
QString shortened(QStringView value) {
    constexpr qsizetype kShown = 30;
    if (value.size() <= kShown)
        return value.toString();
    qsizetype n = kShown;
    if (value[n - 1].isHighSurrogate())
        --n;
    return value.left(n).toString() + QChar(0x2026);
}

// A value beyond every number, as the export writes one that a double column of the server held;
// nobody types these, so only a file's values are read this way.
bool readBeyondNumbers(const ColumnType& type, QStringView text, TextValue& value) {
    if (type.kind() != ColumnType::Decimal && type.kind() != ColumnType::Real)
        return false;
    const QStringView t = text.trimmed();
    const double inf = std::numeric_limits<double>::infinity();
    double d = 0;
    if (t == u"inf")
        d = inf;
    else if (t == u"-inf")
        d = -inf;
    else if (t == u"nan")
        d = std::numeric_limits<double>::quiet_NaN();
    else
        return false;
    value = TextValue();
    value.null = false;
    value.number = d;
    return true;
}

// ---- export

// The separators, quotes and line ends are ASCII, which no byte of a longer UTF-8 sequence is.
bool needsQuotes(std::string_view value, char separator) {
    for (char c : value)
        if (uchar(c) <= uchar(',') && (c == separator || c == '\t' || c == '"' || c == '\n' || c == '\r'))
            return true;
    return false;
}

void appendField(std::string& out, std::string_view value, char separator) {
    if (!needsQuotes(value, separator)) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Writes UTF-8 text to the file piece by piece in the encoding; false when a character has no
// form in it or the file refuses the bytes.
class EncodedWriter {
public:
    EncodedWriter(QSaveFile& file, text::Encoding encoding) : file_(file), encoding_(encoding) {
        if (encoding == text::Encoding::Utf8)
            file_.write(kUtf8Bom);
    }
    // The text ends with a whole line, so a piece never splits a character.
    bool write(std::string_view utf8) {
        bytes_.truncate(0);  // keeps its room, unlike clear()
        if (!text::appendEncoded(bytes_, QByteArrayView(utf8.data(), qsizetype(utf8.size())), encoding_))
            return false;
        return file_.write(bytes_) == bytes_.size();
    }

private:
    QSaveFile& file_;
    text::Encoding encoding_;
    QByteArray bytes_;  // kept from piece to piece, so that its room is made once
};

// The first value of the header or the rows that code page 936 cannot hold, for the message.
QString firstWithoutGbk(const DataStore& grid, const QList<int>& cols, bool headers) {
    if (headers)
        for (int c : cols)
            if (!text::canEncodeGbk(headerText(grid, c)))
                return QStringLiteral("标题“%1”").arg(shortened(headerText(grid, c)));
    for (long long r = 1; r <= grid.rowCount(); ++r)
        for (int c : cols) {
            const QString v = grid.itemText(r, c);
            if (!text::canEncodeGbk(v))
                return QStringLiteral("第 %1 行“%2”列的“%3”").arg(r).arg(headerText(grid, c), shortened(v));
        }
    return {};
}

// ---- import

struct Field {
    QStringView raw;  // as in the file, quotes included
    bool quoted = false;
};

// Splits the text into records of fields: quotes as CSV has them, in either separator; blank
// lines carry no record. A quote that is never closed would take the rest of the file into one
// field: the records end there and the line it opened on is kept for the refusal. Fields are
// views into the text, so a huge one costs no copy.
class RecordReader {
public:
    RecordReader(QStringView text, QChar separator) : s_(text), sep_(separator) {}

    // The next record and the file line it starts on; false at the end and at an open quote.
    bool next(QList<Field>& fields, int& line) {
        while (pos_ < s_.size()) {
            fields.clear();
            line = line_;
            readRecord(fields);
            if (openQuoteLine_)
                return false;
            const bool blank = fields.size() == 1 && !fields[0].quoted && fields[0].raw.trimmed().isEmpty();
            if (!blank)
                return true;
        }
        return false;
    }

    // The line of a quote that the file never closes; 0 for none.
    int openQuoteLine() const { return openQuoteLine_; }

    // The value of a field; `scratch` holds it when quotes had to be taken out.
    static QStringView value(const Field& f, QString& scratch) {
        if (!f.quoted)
            return f.raw;
        const QStringView inner = f.raw.mid(1);
        const qsizetype close = inner.indexOf(u'"');
        if (close < 0)
            return inner;
        if (close == inner.size() - 1)
            return inner.left(close);
        // Doubled quotes inside, or text after the closing quote: taken as it comes.
        scratch.clear();
        bool quoted = true;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            const QChar c = inner[i];
            if (quoted && c == u'"') {
                if (i + 1 < inner.size() && inner[i + 1] == u'"')
                    scratch += inner[++i];
                else
                    quoted = false;
            } else {
                scratch += c;
            }
        }
        return scratch;
    }

private:
    void readRecord(QList<Field>& fields) {
        const qsizetype n = s_.size();
        for (;;) {
            Field f;
            const qsizetype start = pos_;
            if (pos_ < n && s_[pos_] == u'"') {
                f.quoted = true;
                ++pos_;
                const int opened = line_;
                for (;;) {
                    const qsizetype q = s_.indexOf(u'"', pos_);
                    const qsizetype end = q < 0 ? n : q;
                    line_ += int(s_.mid(pos_, end - pos_).count(u'\n'));
                    if (q < 0) {
                        pos_ = n;
                        openQuoteLine_ = opened;
                        return;
                    }
                    pos_ = q + 1;
                    if (pos_ < n && s_[pos_] == u'"')
                        ++pos_;
                    else
                        break;
                }
            }
            while (pos_ < n) {
                const QChar c = s_[pos_];
                if (c == sep_ || c == u'\r' || c == u'\n')
                    break;
                ++pos_;
            }
            f.raw = s_.mid(start, pos_ - start);
            fields.append(f);
            if (pos_ >= n)
                return;
            if (s_[pos_] == sep_) {
                ++pos_;
                continue;
            }
            pos_ += s_[pos_] == u'\r' && pos_ + 1 < n && s_[pos_ + 1] == u'\n' ? 2 : 1;
            ++line_;
            return;
        }
    }

    QStringView s_;
    QChar sep_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int openQuoteLine_ = 0;
};

int failWith(QString* message, int code, const QString& why) {
    if (message)
        *message = why;
    return code;
}

// The file's text in the encoding, or an error.
int readText(const QString& path, text::Encoding encoding, QString& content, QString* message) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(message, ImportUnreadable, QStringLiteral("%1：%2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failWith(message, ImportUnreadable, QStringLiteral("%1：%2").arg(path, file.errorString()));
    if (bytes.contains('\0'))
        return failWith(message, ImportUnreadable, QStringLiteral("%1 不是文本文件").arg(path));
    if (bytes.startsWith(kUtf8Bom)) {
        bytes.remove(0, kUtf8Bom.size());
        encoding = text::Encoding::Utf8;
    }
    if (encoding == text::Encoding::Utf8) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        content = decoder.decode(bytes);
        if (decoder.hasError())
            return failWith(message, ImportUnreadable, QStringLiteral("%1 不是有效的 UTF-8 文本").arg(path));
    } else {
        content = text::fromGbk(bytes);
        if (content.contains(QChar(QChar::ReplacementCharacter)))
            return failWith(message, ImportUnreadable,
                            QStringLiteral("%1 不是 GBK 编码的文本（UTF-8 编码的文件请在打开时选 UTF-8）").arg(path));
    }
    return 0;
}

// The column a header field names: by title first, then by name; 0 for none.
class ColumnTitles {
public:
    explicit ColumnTitles(const DataStore& grid) {
        for (int c = grid.columnCount(); c >= 1; --c) {
            byName_.insert(grid.columnName(c).toCaseFolded(), c);
            byTitle_.insert(headerText(grid, c).toCaseFolded(), c);
        }
    }
    int column(QStringView field) const {
        const QString key = field.trimmed().toString().toCaseFolded();
        if (key.isEmpty())
            return 0;
        const int c = byTitle_.value(key);
        return c ? c : byName_.value(key);
    }

private:
    QHash<QString, int> byTitle_, byName_;
};

// The columns a first line names when it is a header; empty when it is data.
int headerColumns(const DataStore& grid, const QList<Field>& fields, QList<int>& cols, QString* message) {
    const ColumnTitles titles(grid);
    QString scratch;
    int named = 0, filled = 0;
    for (const Field& f : fields) {
        const QStringView v = RecordReader::value(f, scratch);
        filled += !v.trimmed().isEmpty();
        named += titles.column(v) > 0;
    }
    if (named == 0 || 2 * named < filled)
        return 0;
    for (const Field& f : fields) {
        const QStringView v = RecordReader::value(f, scratch);
        const int c = titles.column(v);
        if (v.trimmed().isEmpty())
            return failWith(message, ImportUnknownColumn,
                            QStringLiteral("标题行的第 %1 个标题是空的").arg(cols.size() + 1));
        if (c == 0)
            return failWith(message, ImportUnknownColumn,
                            QStringLiteral("标题行的“%1”不是这个表格的列").arg(shortened(v.trimmed())));
        if (cols.contains(c))
            return failWith(message, ImportUnknownColumn,
                            QStringLiteral("标题行的“%1”列出现了两次").arg(shortened(v.trimmed())));
        cols << c;
    }
    return 0;
}

}  // namespace

QList<int> shownColumns(const DataStore& grid) {
    QList<int> cols;
    const Definition& d = grid.definition();
    for (int i = 0; i < d.columns.size(); ++i)
        if (d.columns[i].visible && d.columns[i].width > 0)
            cols << i + 1;
    std::stable_sort(cols.begin(), cols.end(),
                     [&](int a, int b) { return d.columns[a - 1].x < d.columns[b - 1].x; });
    return cols;
}

QString headerText(const DataStore& grid, int column) {
    const Definition& d = grid.definition();
    const QString name = grid.columnName(column);
    const int o = d.objectIndex(name + QStringLiteral("_t"));
    if (o >= 0 && d.objects[o].kind == GridObject::Text && d.objects[o].band == Band::Header &&
        !d.objects[o].text.isEmpty())
        return d.objects[o].text;
    return name;
}

int exportFile(const DataStore& grid, const QString& path, FileFormat format, text::Encoding encoding,
               QString* message) {
    const bool csv = format == FileFormat::Csv || format == FileFormat::CsvWithHeaders;
    const bool headers = format == FileFormat::TextWithHeaders || format == FileFormat::CsvWithHeaders;
    const char sep = csv ? ',' : '\t';
    const QList<int> cols = shownColumns(grid);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(message, -1, file.errorString());
    EncodedWriter writer(file, encoding);
    // Written a piece at a time, so that a large grid is never held twice in memory.
    constexpr qsizetype kPiece = 1 << 20;
    std::string out;
    out.reserve(kPiece + 4096);
    auto endLine = [&] {
        out += "\r\n";
        if (out.size() < kPiece)
            return true;
        const bool ok = writer.write(out);
        out.clear();
        return ok;
    };
    bool ok = true;
    if (headers) {
        for (int i = 0; i < cols.size(); ++i) {
            if (i)
                out += sep;
            appendField(out, headerText(grid, cols[i]).toStdString(), sep);
        }
        ok = endLine();
    }
    for (long long r = 1; ok && r <= grid.rowCount(); ++r) {
        for (int i = 0; i < cols.size(); ++i) {
            if (i)
                out += sep;
            // Appended as it is; the rare value that needs quotes is taken out and quoted.
            const std::size_t at = out.size();
            grid.appendExportUtf8(out, r, cols[i]);
            if (needsQuotes(std::string_view(out).substr(at), sep)) {
                const std::string value = out.substr(at);
                out.resize(at);
                appendField(out, value, sep);
            }
        }
        ok = endLine();
    }
    if (ok && !out.empty())
        ok = writer.write(out);
    if (!ok) {
        file.cancelWriting();
        if (encoding == text::Encoding::Gbk) {
            const QString what = firstWithoutGbk(grid, cols, headers);
            if (!what.isEmpty())
                return failWith(message, -2, what + QStringLiteral("没有 GBK 编码，请选 UTF-8 编码下载"));
        }
        return failWith(message, -1, file.errorString());
    }
    if (!file.commit())
        return failWith(message, -1, file.errorString());
    return 1;
}

int importFile(DataStore& grid, const QString& path, FileFormat format, text::Encoding encoding, QString* message) {
    if (grid.columnCount() == 0)
        return failWith(message, ImportNoColumns, QStringLiteral("表格没有定义"));
    QString content;
    if (const int rc = readText(path, encoding, content, message))
        return rc;

    const bool csv = format == FileFormat::Csv || format == FileFormat::CsvWithHeaders;
    RecordReader reader(content, csv ? QLatin1Char(',') : QLatin1Char('\t'));
    QList<Field> fields;
    int line = 0;
    // Nothing of a file with an open quote is taken: the rows after it would end up in one value.
    const auto openQuote = [&] {
        return failWith(message, ImportOpenQuote,
                        QStringLiteral("第 %1 行开始的引号到文件末尾都没有结束，文件没有上载").arg(reader.openQuoteLine()));
    };
    if (!reader.next(fields, line))
        return reader.openQuoteLine() ? openQuote()
                                      : failWith(message, ImportNoRows, QStringLiteral("%1 没有数据").arg(path));

    QList<int> header;
    if (const int rc = headerColumns(grid, fields, header, message))
        return rc;
    const QList<int> shown = shownColumns(grid);
    QList<int> all;
    for (int c = 1; c <= grid.columnCount(); ++c)
        all << c;
    if (!header.isEmpty() && !reader.next(fields, line))
        return reader.openQuoteLine() ? openQuote()
                                      : failWith(message, ImportNoRows, QStringLiteral("%1 只有标题行，没有数据").arg(path));

    const Definition& d = grid.definition();
    DataStore::Appender rows(grid);
    QString scratch, why;
    TextValue value;
    do {
        // A file the grid wrote without titles has the shown columns, which win over all columns
        // when both counts agree.
        const QList<int>* cols = !header.isEmpty()                ? &header
                                 : fields.size() == shown.size() ? &shown
                                 : fields.size() == all.size()   ? &all
                                                                  : nullptr;
        if (!cols || fields.size() != cols->size()) {
            const QString expected = header.isEmpty() ? QStringLiteral("表格有 %1 列").arg(shown.size())
                                                      : QStringLiteral("标题行有 %1 列").arg(header.size());
            return failWith(message, ImportColumnCount,
                            QStringLiteral("第 %1 行有 %2 列，%3").arg(line).arg(fields.size()).arg(expected));
        }
        rows.addRow();
        for (int f = 0; f < fields.size(); ++f) {
            const int c = (*cols)[f];
            const Column& column = d.columns[c - 1];
            const QStringView v = RecordReader::value(fields[f], scratch);
            if (!column.type.read(v, column.byteLimit(), value, &why) && !readBeyondNumbers(column.type, v, value))
                return failWith(message, ImportWrongValue,
                                QStringLiteral("第 %1 行“%2”列的“%3”%4").arg(line).arg(headerText(grid, c), shortened(v), why));
            rows.set(c, value);
        }
    } while (reader.next(fields, line));
    if (reader.openQuoteLine())
        return openQuote();
    const long long first = rows.commit();
    return int(grid.rowCount() - first + 1);
}

}  // namespace grid
