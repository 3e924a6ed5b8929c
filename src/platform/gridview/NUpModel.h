#pragma once
#include <QAbstractTableModel>

namespace grid {

class GridModel;

// The rows of a grid model laid several to a line for display: row k (from 1) stands in line
// (k-1)/n and slot (k-1)%n, and the slot's columns repeat the model's columns. Every answer is
// the model's own for that row and column; an n-up list is for looking at, so no cell is
// editable, and an empty slot of the last line shows nothing.
class NUpModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NUpModel(GridModel& source, QObject* parent = nullptr);

    void setAcross(int n);
    int across() const { return across_; }

    // The cell of a row (from 1) and a model column; invalid when there is none.
    QModelIndex cellOf(long long row, int modelColumn) const;
    // The row (from 1) a cell shows, 0 for an empty slot; the model column of a cell or section.
    long long rowOf(const QModelIndex& index) const;
    long long rowOf(int line, int column) const;
    int modelColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reset();
    int sourceColumns() const;

    GridModel& source_;
    int across_ = 1;
};

}  // namespace grid
