#include "platform/grid/Transfer.h"

#include "platform/grid/DataStore.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace grid {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString field(const QString& value, QChar separator) {
    // Quoted only where the value would break the line apart; spreadsheet programs read the
    // quotes in tab-separated files too.
    if (!value.contains(separator) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
        !value.contains(QLatin1Char('\r')))
        return value;
    QString q = value;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Splits text into records of fields; quotes as CSV has them, in either separator.
QList<QStringList> records(const QString& text, QChar separator) {
    QList<QStringList> out;
    QStringList rec;
    QString cur;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"') && cur.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            rec << cur;
            cur.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            rec << cur;
            out << rec;
            rec.clear();
            cur.clear();
            wasQuoted = false;
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty() || !rec.isEmpty() || wasQuoted) {
        rec << cur;
        out << rec;
    }
    // Blank lines (a trailing line break, an empty line between rows) carry no row.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const QStringList& r) { return r.size() == 1 && r[0].trimmed().isEmpty(); }),
              out.end());
    return out;
}

}  // namespace

FileFormat formatForFile(const QString& path, bool headers) {
    const bool csv = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    if (csv)
        return headers ? FileFormat::CsvWithHeaders : FileFormat::Csv;
    return headers ? FileFormat::TextWithHeaders : FileFormat::Text;
}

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
    if (o >= 0 && d.objects[o].kind == GridObject::Text && !d.objects[o].text.isEmpty())
        return d.objects[o].text;
    return name;
}

int exportFile(const DataStore& grid, const QString& path, FileFormat format, text::Encoding encoding) {
    const bool csv = format == FileFormat::Csv || format == FileFormat::CsvWithHeaders;
    const bool headers = format == FileFormat::TextWithHeaders || format == FileFormat::CsvWithHeaders;
    const QChar sep = csv ? QLatin1Char(',') : QLatin1Char('\t');
    const QList<int> cols = shownColumns(grid);

    QString out;
    auto line = [&](const QStringList& fields) {
        for (int i = 0; i < fields.size(); ++i) {
            if (i)
                out += sep;
            out += field(fields[i], sep);
        }
        out += QStringLiteral("\r\n");
    };
    if (headers) {
        QStringList h;
        for (int c : cols)
            h << headerText(grid, c);
        line(h);
    }
    for (long long r = 1; r <= grid.rowCount(); ++r) {
        QStringList f;
        for (int c : cols)
            f << grid.itemText(r, c);
        line(f);
    }
    if (encoding == text::Encoding::Gbk && !text::canEncodeGbk(out))
        return -2;
    QByteArray bytes = text::encode(out, encoding);
    if (encoding == text::Encoding::Utf8)
        bytes.prepend(kUtf8Bom);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return -1;
    return 1;
}

int importFile(DataStore& grid, const QString& path, FileFormat format, QString* message) {
    auto fail = [message](int code, const QString& why) {
        if (message)
            *message = why;
        return code;
    };
    if (grid.columnCount() == 0)
        return fail(ImportNoColumns, QStringLiteral("表格没有定义"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ImportUnreadable, QStringLiteral("%1：%2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(ImportUnreadable, QStringLiteral("%1：%2").arg(path, file.errorString()));
    if (bytes.contains('\0'))
        return fail(ImportUnreadable, QStringLiteral("%1 不是文本文件").arg(path));
    QString content;
    if (bytes.startsWith(kUtf8Bom)) {
        bytes.remove(0, kUtf8Bom.size());
        if (!text::isValidUtf8(bytes))
            return fail(ImportUnreadable, QStringLiteral("%1 不是有效的 UTF-8 文本").arg(path));
        content = text::decode(bytes, text::Encoding::Utf8);
    } else {
        const text::Encoding enc = text::detectEncoding(bytes);
        content = text::decode(bytes, enc);
        if (enc == text::Encoding::Gbk && content.contains(QChar(0xFFFD)))
            return fail(ImportUnreadable, QStringLiteral("%1 既不是 UTF-8 也不是 GBK 文本").arg(path));
    }

    const bool csv = format == FileFormat::Csv || format == FileFormat::CsvWithHeaders;
    QList<QStringList> recs = records(content, csv ? QLatin1Char(',') : QLatin1Char('\t'));
    const QList<int> shown = shownColumns(grid);
    QList<int> all;
    for (int c = 1; c <= grid.columnCount(); ++c)
        all << c;
    if (!recs.isEmpty()) {
        QStringList shownHeaders, allHeaders;
        for (int c : shown)
            shownHeaders << headerText(grid, c);
        for (int c : all)
            allHeaders << headerText(grid, c);
        if (recs.first() == shownHeaders || recs.first() == allHeaders)
            recs.removeFirst();
    }
    if (recs.isEmpty())
        return fail(ImportNoRows, QStringLiteral("%1 没有数据").arg(path));

    // Every value is checked before the first row is added, so a bad file leaves the grid as it was.
    QList<QList<QVariant>> rows;
    QList<QList<int>> targets;
    const Definition& d = grid.definition();
    for (int i = 0; i < recs.size(); ++i) {
        const QStringList& rec = recs[i];
        const QList<int>* cols = rec.size() == all.size() ? &all : rec.size() == shown.size() ? &shown : nullptr;
        if (!cols)
            return fail(ImportColumnCount, QStringLiteral("第 %1 行有 %2 列，表格有 %3 列")
                                               .arg(i + 1)
                                               .arg(rec.size())
                                               .arg(all.size()));
        QList<QVariant> values;
        for (int f = 0; f < rec.size(); ++f) {
            const Column& c = d.columns[(*cols)[f] - 1];
            QVariant v;
            QString why;
            if (!c.type.fromText(rec[f], c.byteLimit(), v, &why))
                return fail(ImportWrongValue, QStringLiteral("第 %1 行 %2 列“%3”%4").arg(i + 1).arg(c.name, rec[f], why));
            values << v;
        }
        rows << values;
        targets << *cols;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const long long row = grid.insertRow(0);
        for (int f = 0; f < rows[i].size(); ++f)
            grid.setItem(row, targets[i][f], rows[i][f]);
    }
    return int(rows.size());
}

}  // namespace grid
