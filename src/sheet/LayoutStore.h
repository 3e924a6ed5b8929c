#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace grid {
class DataStore;
class Definition;
}

namespace sheet {

// The stored grid layouts of i_dzbgj: per grid definition, sheet number, post and system, one
// row of column geometry and one hidden-column list. Rows are written in the table's column
// order without a column list (gwn, dwn, cdn, msr, stn, abc), as the print window and the POS
// front-end read them.
enum class LayoutKind { Geometry = 1, Hidden = 2 };

struct LayoutKey {
    QString grid;  // dwn: the grid definition
    int sheet = 0; // cdn: never negative
    int post = 0;  // gwn
    int system = 0; // stn
};

// One item of a geometry text, as stored. A value that is not a whole number is left empty and
// not applied.
struct ColumnGeometry {
    QString name;
    QString width;
    QString x;
};

// "yx_:229/9,xm:325/247," for every result column in column-number order, hidden and zero-wide
// ones included; "" for a grid without columns.
QString geometryText(const grid::DataStore& grid);
// Items before each ","; text after the last "," is ignored. Items whose name could carry
// anything but a name into a definition change are dropped.
QList<ColumnGeometry> parseGeometry(const QString& text);
// Names before each ",", in order, repeats kept; unusable names dropped.
QStringList parseHiddenList(const QString& text);
// A name that a definition change takes as one object name and nothing more.
bool isObjectName(const QString& name);

// The definition change that gives the columns of `definition` their stored widths and places:
// "a.width='229' a.x='9' ...". The texts named after a column ("_t", "_1t", "_2t", "_3t": its
// header, summary and page texts) move and widen along with it, as they do when the column is
// dragged on the screen, so that a printout's headers and sums stand over their columns.
// Items naming no column of the definition change nothing.
QString geometryChange(const grid::Definition& definition, const QList<ColumnGeometry>& items);
// The column and its header texts "_t", "_1t", "_2t" and "_3t", whether the grid has them or not.
QString hideChange(const QString& name);
QString zeroWidthChange(const QString& name);

// Reads and writes the layouts on one connection. Every write but copyPost is one transaction,
// committed on success and rolled back on failure, when the answer is false and the database's
// reason is in the transaction's state for the caller to show; the table's key keeps one row per
// layout key and kind.
class LayoutStore {
public:
    explicit LayoutStore(db::Transaction& transaction);

    // True and the text (empty for NULL) when the row exists; any other outcome is no layout.
    bool read(const LayoutKey& key, LayoutKind kind, QString& text);
    // Replaces the geometry row.
    bool storeGeometry(const LayoutKey& key, const QString& text);
    // Appends "name," to the hidden-column list, starting one when there is none. Another
    // station's append in between is kept, not overwritten.
    bool appendHidden(const LayoutKey& key, const QString& name);
    // Both kinds of the key.
    bool removeLayout(const LayoutKey& key);
    bool removeGeometry(const LayoutKey& key);

    // For the post sheet: rows of posts that jqxtab no longer has, of every system.
    bool removeMissingPosts();
    // For the permission window: the target post's rows of the system are replaced by copies of
    // the source post's. Copying a post onto itself leaves its rows as they are. Part of the
    // caller's transaction, which stays open: the caller commits it together with the post's
    // words, or rolls it back when this answers false.
    bool copyPost(int sourcePost, int targetPost, int system);
    bool removePost(int post, int system);

private:
    bool finish(bool ok);
    bool lostRace() const;

    db::Transaction& t_;
};

}  // namespace sheet
