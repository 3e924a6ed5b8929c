/*
 * Expands typed barcode lines into goods barcodes. Each line is cut to 13 bytes and passed through
 * mainBarcode, then its group number thh is looked up in jsptab. A non-zero group expands to every
 * tm of that group in sx# order; otherwise the code itself is kept. Each query is committed at
 * once.
 */
#include "query/BarcodeList.h"

#include "platform/db/Transaction.h"
#include "platform/text/Cp936.h"
#include "shared/Barcodes.h"

namespace query {
namespace {

void append(QStringList& list, const QString& value) {
    // Empty values are dropped only while the list is still empty, which removes leading blank
    // lines but keeps later ones in place.
    if (list.isEmpty() && value.isEmpty())
        return;
    list << value;
}

}  // namespace

QStringList resolveBarcodes(const QString& lines, db::Transaction& t) {
    QString text = lines;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Trailing line breaks are removed, so a final newline does not add an empty value.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList out;
    if (text.isEmpty())
        return out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString code = text::left(line, 13);
        code = mainBarcode(t, code);

        QVariant group;
        const int found = t.selectValue(QStringLiteral("select thh into :thh from jsptab where tm = :code"),
                                        {{QStringLiteral("code"), code}}, group);
        t.commit();
        // A code that is not found, or that has group 0, falls through and is kept as it stands.
        if (found == db::Transaction::Success && group.toLongLong() != 0) {
            QList<db::Row> rows;
            t.selectRows(QStringLiteral("select tm from jsptab where thh = :thh order by sx#"), {{QStringLiteral("thh"), group}}, rows);
            t.commit();
            for (const db::Row& r : rows)
                if (!r.value(0).isNull())
                    append(out, r.value(0).toString());
            continue;
        }
        append(out, code);
    }
    return out;
}

}  // namespace query
