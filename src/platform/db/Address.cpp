#include "platform/db/Address.h"

#include <QRegularExpression>
#include <QUrl>

namespace db {
namespace {

const QString kMask = QStringLiteral("***");

// "user:password@host": from the first ":" after the scheme to the last "@". A password with an
// unescaped "/", "?" or "#" is masked whole; a "@" later in the address masks more than needed,
// never less.
QString maskUserInfo(const QString& uri) {
    const int start = uri.indexOf(QLatin1String("://")) + 3;
    const int at = uri.lastIndexOf(QLatin1Char('@'));
    if (at < start)
        return uri;
    const int colon = uri.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at)
        return uri;
    return uri.left(colon + 1) + kMask + uri.mid(at);
}

// "?a=1&password=x": the value of every parameter whose name, decoded, is "password". The value
// runs to the next "&", fragment included, since libpq reads no fragment.
QString maskQuery(const QString& uri) {
    const int question = uri.indexOf(QLatin1Char('?'));
    if (question < 0)
        return uri;
    QStringList items = uri.mid(question + 1).split(QLatin1Char('&'));
    for (QString& item : items) {
        const int eq = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8()).trimmed();
        if (eq >= 0 && name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            item = item.left(eq + 1) + kMask;
    }
    return uri.left(question + 1) + items.join(QLatin1Char('&'));
}

// "host=a password=x" or "password = 'x y'", the connection string form of libpq.
QString maskKeywords(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"((^|\s)(password\s*=\s*)('(?:[^'\\]|\\.)*'?|\S*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    return out.replace(re, QStringLiteral("\\1\\2") + kMask);
}

}  // namespace

bool isPostgresUri(const QString& target) {
    return target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString displayName(const QString& target) {
    const QString keywordsMasked = maskKeywords(target);
    return isPostgresUri(target) ? maskQuery(maskUserInfo(keywordsMasked)) : keywordsMasked;
}

}  // namespace db
