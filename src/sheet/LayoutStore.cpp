/*
 * Keeps each grid's saved column layout in the table i_dzbgj, keyed by post, grid, sheet and
 * system, and turns stored texts into grid changes. Geometry texts hold "name:width/x," items and
 * hidden lists hold "name," items. Both parsers drop the piece after the last comma and any name
 * or number failing isObjectName or wholeNumber. geometryChange moves and resizes each column's
 * suffixed text objects by the column's own shift. LayoutStore runs all statements on one
 * transaction. finish passes the outcome to commitOrRollBack, and storeGeometry and appendHidden
 * retry up to kAttempts times.
 */
#include "sheet/LayoutStore.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "shared/CommitWrite.h"

namespace sheet {
namespace {

// A stored text comes from a table that every station writes: only digits may reach the
// quoted value of a change, so no text can close the quote and add changes of its own.
QString wholeNumber(const QString& s) {
    // Example: "120" passes, while "", "12a" and "1234567890" answer empty; nine digits at most
    // keep toInt within range.
    if (s.isEmpty() || s.size() > 9)
        return {};
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return s;
}

db::Params keyParams(const LayoutKey& key) {
    // The names match the :gwn, :dwn, :cdn and :stn placeholders used by kWhereKey and kInsert.
    return {{QStringLiteral("gwn"), key.post},
            {QStringLiteral("dwn"), key.grid},
            {QStringLiteral("cdn"), key.sheet},
            {QStringLiteral("stn"), key.system}};
}

// Each statement appends its own abc condition, or none to act on every kind stored for the key.
const QString kWhereKey = QStringLiteral(" where dwn = :dwn and cdn = :cdn and gwn = :gwn and stn = :stn");
const QString kInsert = QStringLiteral("insert into i_dzbgj values (:gwn, :dwn, :cdn, :msr, :stn, :abc)");

// How often a write that lost a race with another station is tried again.
constexpr int kAttempts = 3;

}  // namespace

QString geometryText(const grid::DataStore& grid) {
    QString text;
    // Columns are numbered from 1 in describe's "#n.Name" form. Example: column price of width 300
    // at x 120 adds "price:300/120,".
    const int count = grid.describe(QStringLiteral("Grid.Column.Count")).toInt();
    for (int i = 1; i <= count; ++i) {
        const QString name = grid.describe(QStringLiteral("#%1.Name").arg(i));
        text += name + QLatin1Char(':') + grid.describe(name + QStringLiteral(".width")) + QLatin1Char('/') +
                grid.describe(name + QStringLiteral(".x")) + QLatin1Char(',');
    }
    return text;
}

bool isObjectName(const QString& name) {
    // Only letters, digits, "_" and "#" are allowed, so a name cannot carry quotes, spaces or
    // other syntax into a change.
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('#'))
            return false;
    return true;
}

QList<ColumnGeometry> parseGeometry(const QString& text) {
    QList<ColumnGeometry> out;
    QStringList items = text.split(QLatin1Char(','));
    // split always returns at least one piece, so removeLast never meets an empty list; for
    // well-formed text, the piece removed is empty.
    items.removeLast();  // the text after the last ","
    for (const QString& item : items) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        ColumnGeometry g;
        g.name = item.left(colon);
        if (!isObjectName(g.name))
            continue;
        const QString rest = item.mid(colon + 1);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        g.width = wholeNumber(slash < 0 ? rest : rest.left(slash));
        // Example: "price:300/120" gives width "300" and x "120", while "price:300" leaves x
        // empty. A non-numeric part also becomes empty, and geometryChange then keeps the
        // definition's value.
        g.x = slash < 0 ? QString() : wholeNumber(rest.mid(slash + 1));
        out.append(g);
    }
    return out;
}

QStringList parseHiddenList(const QString& text) {
    QStringList items = text.split(QLatin1Char(','));
    items.removeLast();
    QStringList out;
    // Invalid names are dropped, and duplicates are kept.
    for (const QString& name : items)
        if (isObjectName(name))
            out << name;
    return out;
}

namespace {

// Objects named after a column plus one of these suffixes move, resize or hide along with it.
const char* const kTextSuffixes[] = {"_t", "_1t", "_2t", "_3t"};

QString allTexts(const QString& name, const QString& setting) {
    // Example: allTexts("price", ".visible=0") gives "price.visible=0 price_t.visible=0
    // price_1t.visible=0 …", even for objects the definition lacks.
    QStringList parts{name + setting};
    for (const char* suffix : kTextSuffixes)
        parts << name + QLatin1String(suffix) + setting;
    return parts.join(QLatin1Char(' '));
}

QString setting(const QString& object, const char* attribute, int value) {
    // Example: setting("price", "x", 120) gives "price.x='120' ", whose trailing space separates
    // it from the next setting.
    return object + QLatin1Char('.') + QLatin1String(attribute) + QStringLiteral("='") + QString::number(value) +
           QStringLiteral("' ");
}

}  // namespace

QString geometryChange(const grid::Definition& definition, const QList<ColumnGeometry>& items) {
    QString change;
    for (const ColumnGeometry& g : items) {
        const int c = definition.columnIndex(g.name);
        // Names that the definition does not know are skipped, so a stored layout outlives removed
        // columns.
        if (c < 0)
            continue;
        const grid::Column& column = definition.columns[c];
        // Empty parts keep the definition's value, so only attributes actually stored are written.
        const int width = g.width.isEmpty() ? column.width : g.width.toInt();
        const int x = g.x.isEmpty() ? column.x : g.x.toInt();
        if (!g.width.isEmpty())
            change += setting(column.name, "width", width);
        if (!g.x.isEmpty())
            change += setting(column.name, "x", x);
        for (const char* suffix : kTextSuffixes) {
            const int o = definition.objectIndex(column.name + QLatin1String(suffix));
            if (o < 0)
                continue;
            const grid::GridObject& text = definition.objects[o];
            // Example: a column moved from x 100 to 140 moves a text at x 90 to 130. Widening it
            // from 300 to 350 widens a 280 text to 330. A width that would drop to zero or below
            // is not written.
            if (x != column.x)
                change += setting(text.name, "x", text.x + x - column.x);
            if (width != column.width && text.width + width - column.width > 0)
                change += setting(text.name, "width", text.width + width - column.width);
        }
    }
    return change;
}

QString hideChange(const QString& name) { return allTexts(name, QStringLiteral(".visible=0")); }
QString zeroWidthChange(const QString& name) { return allTexts(name, QStringLiteral(".width=0")); }

LayoutStore::LayoutStore(db::Transaction& transaction) : t_(transaction) {}

bool LayoutStore::finish(bool ok) { return commitOrRollBack(t_, ok); }

// Another station wrote the same key in between; any other failure (a lock held too long, a lost
// server) would only meet the same again.
bool LayoutStore::lostRace() const { return t_.failure() == db::Failure::DuplicateKey; }

bool LayoutStore::read(const LayoutKey& key, LayoutKind kind, QString& text) {
    db::Params p = keyParams(key);
    p.insert(QStringLiteral("abc"), int(kind));
    QVariant msr;
    // The select is committed right away even when it fails, so a read leaves no open work. A
    // missing row answers false and leaves text untouched, while a NULL msr answers true with a
    // null text.
    const int rc = t_.selectValue(QStringLiteral("select msr into :msr from i_dzbgj") + kWhereKey +
                                      QStringLiteral(" and abc = :abc"),
                                  p, msr);
    t_.commit();
    if (rc != db::Transaction::Success)
        return false;
    text = msr.toString();
    return true;
}

bool LayoutStore::storeGeometry(const LayoutKey& key, const QString& text) {
    db::Params p = keyParams(key);
    // An empty geometry is an empty text, never NULL: it is found at the next opening.
    p.insert(QStringLiteral("msr"), text.isNull() ? QStringLiteral("") : text);
    p.insert(QStringLiteral("abc"), int(LayoutKind::Geometry));
    // Delete and insert go together, so the key is never left without its geometry; a station
    // that saved the same key in between makes the insert fail once.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const bool ok =
            t_.execute(QStringLiteral("delete from i_dzbgj") + kWhereKey + QStringLiteral(" and abc = 1"), p) !=
                db::Transaction::Error &&
            t_.execute(kInsert, p) == db::Transaction::Success;
        // A successful commit ends the loop; after a rollback, only a duplicate key is tried
        // again.
        if (finish(ok))
            return true;
        if (!lostRace())
            return false;
    }
    return false;
}

bool LayoutStore::appendHidden(const LayoutKey& key, const QString& name) {
    db::Params p = keyParams(key);
    p.insert(QStringLiteral("abc"), int(LayoutKind::Hidden));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        QVariant old;
        // Each attempt reads and rewrites the list inside one transaction, ended by finish below.
        const int found = t_.selectValue(QStringLiteral("select msr into :msr from i_dzbgj") + kWhereKey +
                                             QStringLiteral(" and abc = 2"),
                                         p, old);
        int rc = db::Transaction::Error;
        if (found == db::Transaction::Success) {
            // Written only over the list just read: a list another station changed meanwhile
            // makes the update find no row, and the append is made again on the new list.
            p.insert(QStringLiteral("msr"), old.toString() + name + QLatin1Char(','));
            p.insert(QStringLiteral("old"), old.toString());
            // A separate condition is needed for NULL, because "=" never matches NULL in SQL.
            rc = t_.execute(QStringLiteral("update i_dzbgj set msr = :msr") + kWhereKey +
                                (old.isNull() ? QStringLiteral(" and abc = 2 and msr is null")
                                              : QStringLiteral(" and abc = 2 and msr = :old")),
                            p);
        } else if (found == db::Transaction::NotFound) {
            // With no row yet, this inserts one; a station inserting the same key first makes this
            // fail with a duplicate key, and the next attempt updates that row instead.
            p.insert(QStringLiteral("msr"), name + QLatin1Char(','));
            rc = t_.execute(kInsert, p);
        } else {
            // A failed read is rolled back and not tried again.
            return finish(false);
        }
        // An update that found no row met a list another station had changed meanwhile.
        const bool changed = rc == db::Transaction::NotFound;
        if (finish(rc == db::Transaction::Success))
            return true;
        // A stale list and a lost insert race both try again with a fresh read.
        if (!changed && !lostRace())
            return false;
    }
    return false;
}

bool LayoutStore::removeLayout(const LayoutKey& key) {
    // Deletes every kind stored for the key. Deleting nothing still succeeds, since only Error
    // counts as failure.
    return finish(t_.execute(QStringLiteral("delete from i_dzbgj") + kWhereKey, keyParams(key)) !=
                  db::Transaction::Error);
}

bool LayoutStore::removeGeometry(const LayoutKey& key) {
    // Keeps the rows appendHidden writes (abc = 2), so hidden columns survive a geometry reset.
    return finish(t_.execute(QStringLiteral("delete from i_dzbgj") + kWhereKey + QStringLiteral(" and abc < 2"),
                             keyParams(key)) != db::Transaction::Error);
}

bool LayoutStore::removeMissingPosts() {
    // Drops the layouts of posts no longer listed in jqxtab's q# column.
    return finish(t_.execute(QStringLiteral("delete from i_dzbgj where gwn not in (select q# from jqxtab)")) !=
                  db::Transaction::Error);
}

bool LayoutStore::copyPost(int sourcePost, int targetPost, int system) {
    // Deleting the target first would delete the very rows to be copied.
    if (sourcePost == targetPost)
        return true;
    // The target's rows for the system are deleted first, then the source's rows are read and
    // inserted one by one under the target post, stopping at the first failure.
    const db::Params target{{QStringLiteral("gwn"), targetPost}, {QStringLiteral("stn"), system}};
    QList<db::Row> rows;
    bool ok = t_.execute(QStringLiteral("delete from i_dzbgj where gwn = :gwn and stn = :stn"), target) !=
                  db::Transaction::Error &&
              t_.selectRows(QStringLiteral("select dwn, cdn, msr, abc from i_dzbgj where gwn = :gwn and stn = :stn"),
                            {{QStringLiteral("gwn"), sourcePost}, {QStringLiteral("stn"), system}},
                            rows) != db::Transaction::Error;
    for (const db::Row& r : rows) {
        if (!ok)
            break;
        ok = t_.execute(kInsert, {{QStringLiteral("gwn"), targetPost},
                                  {QStringLiteral("dwn"), r.value(0)},
                                  {QStringLiteral("cdn"), r.value(1)},
                                  {QStringLiteral("msr"), r.value(2)},
                                  {QStringLiteral("stn"), system},
                                  {QStringLiteral("abc"), r.value(3)}}) == db::Transaction::Success;
    }
    return ok;
}

bool LayoutStore::removePost(int post, int system) {
    // Removes the post's layouts for every grid and sheet of that system.
    return finish(t_.execute(QStringLiteral("delete from i_dzbgj where gwn = :gwn and stn = :stn"),
                             {{QStringLiteral("gwn"), post}, {QStringLiteral("stn"), system}}) !=
                  db::Transaction::Error);
}

}  // namespace sheet
