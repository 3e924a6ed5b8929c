/*
 * Turns stored column layouts into change commands, and puts an entry's text into a command only
 * after its name and numbers pass their checks. entries splits the stored text on commas and drops
 * what follows the last one. geometryCommands and hiddenColumns then check each entry in turn and
 * skip any entry that fails.
 */
#include "print/LayoutCommands.h"

#include <QRegularExpression>

namespace print {
namespace {

// Stored widths and positions are small whole numbers of definition units.
bool wholeNumber(const QString& text, int& out) {
    // Up to six digits, so the value always fits an int; spaces around them are allowed, signs and
    // fractions are not: " 42 " gives 42, "-3" fails.
    static const QRegularExpression digits(QStringLiteral(R"(^\s*(\d{1,6})\s*$)"));
    const QRegularExpressionMatch m = digits.match(text);
    if (!m.hasMatch())
        return false;
    out = m.captured(1).toInt();
    return true;
}

// The entries before each ",", as the original walk over the text takes them.
QStringList entries(const QString& stored) {
    QStringList list = stored.split(QLatin1Char(','));
    // An empty stored text splits into one empty piece, which is removed here, leaving no entries;
    // "a,b" leaves only "a".
    list.removeLast();  // after the last ",": not an entry
    return list;
}

}  // namespace

bool isColumnName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]{0,63}$)"));
    return plain.match(name).hasMatch();
}

Geometry geometryCommands(const QString& stored) {
    Geometry g;
    for (const QString& entry : entries(stored)) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = entry.left(colon).trimmed();
        const QString rest = entry.mid(colon + 1);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        int width = 0, x = 0;
        // Example: " c_5:120/40" gives the name c_5, width 120 and x 40; "c_5:120", with no slash,
        // is skipped.
        if (!isColumnName(name) || slash < 0 || !wholeNumber(rest.left(slash), width) || !wholeNumber(rest.mid(slash + 1), x))
            continue;
        g.widths += QStringLiteral("%1.width='%2' ").arg(name).arg(width);
        g.positions += QStringLiteral("%1.x='%2' ").arg(name).arg(x);
    }
    return g;
}

QStringList hiddenColumns(const QString& stored) {
    QStringList names;
    for (const QString& entry : entries(stored))
        if (isColumnName(entry.trimmed()))
            names << entry.trimmed();
    return names;
}

QString hideCommand(const QString& n) {
    return n + QStringLiteral(".visible=0 ") + n + QStringLiteral("_t.visible=0 ") + n + QStringLiteral("_1t.visible=0 ") +
           n + QStringLiteral("_2t.visible=0 ") + n + QStringLiteral("_3t.visible=0");
}

}  // namespace print
