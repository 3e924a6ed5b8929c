/*
 * Presents a GridModel's rows several to a line as one flat table, mapping each cell to a source
 * row and column on every query instead of keeping a copy. setAcross and every structural signal
 * of the source end in a full model reset, because one inserted or removed row moves every later
 * row to another cell. Value and header changes are passed on as one change spanning the whole
 * table. cellOf and rowOf are inverse mappings between a source row (from 1) with a model column
 * and a line with a column here.
 */
#include "platform/gridview/NUpModel.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridModel.h"

#include <algorithm>

namespace grid {

NUpModel::NUpModel(GridModel& source, QObject* parent) : QAbstractTableModel(parent), source_(source) {
    // Any change of the rows moves the following ones to other cells: the lines are laid anew.
    connect(&source_, &GridModel::modelReset, this, &NUpModel::reset);
    connect(&source_, &GridModel::rowsInserted, this, &NUpModel::reset);
    connect(&source_, &GridModel::rowsRemoved, this, &NUpModel::reset);
    connect(&source_, &GridModel::rowsMoved, this, &NUpModel::reset);
    connect(&source_, &GridModel::columnsInserted, this, &NUpModel::reset);
    connect(&source_, &GridModel::columnsRemoved, this, &NUpModel::reset);
    connect(&source_, &GridModel::layoutChanged, this, &NUpModel::reset);
    // The source's changed range is not mapped to cells, so any value change marks the whole table
    // changed; the guard skips the emit on an empty table, where index() would be invalid.
    connect(&source_, &GridModel::dataChanged, this, [this] {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    connect(&source_, &GridModel::headerDataChanged, this, [this] {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
}

void NUpModel::setAcross(int n) {
    // Values below 1 are taken as 1, so the divisions by across_ below never divide by zero.
    n = std::max(1, n);
    if (n == across_)
        return;
    beginResetModel();
    across_ = n;
    endResetModel();
}

void NUpModel::reset() {
    beginResetModel();
    endResetModel();
}

int NUpModel::sourceColumns() const {
    return source_.columnCount();
}

QModelIndex NUpModel::cellOf(long long row, int modelColumn) const {
    const int columns = sourceColumns();
    if (row < 1 || row > source_.rowCount() || modelColumn < 0 || modelColumn >= columns)
        return {};
    return index(int((row - 1) / across_), int((row - 1) % across_) * columns + modelColumn);
}

long long NUpModel::rowOf(int line, int column) const {
    const int columns = sourceColumns();
    if (line < 0 || column < 0 || columns == 0 || column >= columns * across_)
        return 0;
    const long long row = (long long)line * across_ + column / columns + 1;
    return row <= source_.rowCount() ? row : 0;
}

long long NUpModel::rowOf(const QModelIndex& index) const {
    return index.isValid() ? rowOf(index.row(), index.column()) : 0;
}

int NUpModel::modelColumn(int column) const {
    const int columns = sourceColumns();
    return column < 0 || columns == 0 ? -1 : column % columns;
}

int NUpModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Ceiling division: 5 rows at 2 across need 3 lines, the last with one empty slot.
    return int((source_.rowCount() + across_ - 1) / across_);
}

int NUpModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sourceColumns() * across_;
}

QVariant NUpModel::data(const QModelIndex& index, int role) const {
    const long long row = rowOf(index);
    if (row < 1)
        return {};
    return source_.data(source_.index(int(row - 1), modelColumn(index.column())), role);
}

QVariant NUpModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal)
        return source_.headerData(modelColumn(section), orientation, role);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags NUpModel::flags(const QModelIndex& index) const {
    return rowOf(index) > 0 ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace grid
