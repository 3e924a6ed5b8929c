#pragma once
#include "platform/grid/Definition.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>

namespace grid {

class DataStore;

// The data side as a Qt table. Model columns are the definition's result columns in column
// order, then its computed fields and texts of the detail band; model rows are the rows of the
// primary buffer. Every answer is read from the data side when the view asks, so painting looks
// only at the rows on screen. The model follows the data side's signals; it changes nothing in
// the data side itself (typed text goes through the view).
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        FullTextRole = Qt::UserRole + 1,  // the display text even where a repeated value is suppressed
        CheckBoxRole                      // true for a cell drawn as a check box
    };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    void setDataStore(DataStore* store);
    DataStore* dataStore() const;
    // The view's read-only switch: no cell takes typed text or a click on its check box.
    void setReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The data side's column number of a model column; 0 for a detail object.
    int storeColumn(int modelColumn) const;
    // The model column of a data side column, -1 when there is none.
    int modelColumnOf(int storeColumn) const;
    int modelColumnOf(const QString& name) const;
    QString name(int modelColumn) const;
    int unitsX(int modelColumn) const;
    int unitsWidth(int modelColumn) const;
    // Visible and of positive width.
    bool shown(int modelColumn) const;
    QString headerText(int modelColumn) const;

    // Typed text into a cell, a click on a check box: the column takes the cursor, the cell is not
    // protected and neither the view nor the definition is read only.
    bool canEdit(long long row, int modelColumn) const;
    bool canToggle(long long row, int modelColumn) const;
    // Choices of a code table or drop-down child grid column, display text and data value in
    // the child's row order. A child grid is retrieved on its own, once, on the transaction of
    // the grid (no arguments).
    QList<EditStyle::Entry> choices(int storeColumn) const;
    QString displayText(long long row, int modelColumn) const;

    // A colour as the expressions give it (r + 256g + 65536b); invalid when it is no number.
    static QColor colour(const QVariant& rgb);
    // data() calls since the model was made, for the test that the view reads only what it shows.
    quint64 dataCalls() const { return dataCalls_; }

private:
    struct Entry {
        int column = 0;   // 1-based data side column, or 0
        int object = -1;  // index into the definition's objects
    };
    struct Child;

    void rebuildEntries();
    void onDefinitionChanged();
    void onReset();
    void onInserted(long long row, long long count);
    void onRemoved(long long row, long long count);
    void onValueChanged(long long row, int column);
    void allChanged();
    const Column* columnOf(int modelColumn) const;
    const GridObject* objectOf(int modelColumn) const;
    QString cellText(long long row, int modelColumn) const;
    bool repeats(long long row, int modelColumn) const;
    QVariant background(long long row, int modelColumn) const;
    QVariant foreground(long long row, int modelColumn) const;
    // forList: the user asks for the list (an editor drops it), not a painting.
    Child& child(int storeColumn, bool forList = false) const;

    QPointer<DataStore> store_;
    QList<Entry> entries_;
    QStringList names_;
    int rows_ = 0;
    bool readOnly_ = false;
    mutable quint64 dataCalls_ = 0;
    mutable std::map<int, std::unique_ptr<Child>> children_;
};

}  // namespace grid
