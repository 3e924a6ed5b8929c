#pragma once
#include "platform/grid/Definition.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace grid {

class DataStore;

// A strip under the rows that shows the summary or footer band: its texts, computed fields and pictures
// ("合计", count(x for all), the page counter) at their places, moved along with the columns
// they stand under. Values are computed when the strip is painted after a change, not per row.
class GridBand : public QWidget {
    Q_OBJECT
public:
    // Turns an x of the definition (units) into this strip's pixels as the columns lie now.
    using Placement = std::function<int(int units)>;

    GridBand(Band band, QWidget* parent = nullptr);

    void setSource(DataStore* store, Placement placement);
    Band band() const { return band_; }
    // The band's height from the definition (0 hides the strip); values computed again.
    void refresh();
    void invalidate();

    // The name of the object under a point of the strip; empty over empty space.
    QString objectAt(const QPoint& pos) const;
    QRect objectRect(int objectIndex) const;
    // The text an object shows now (for tests and the status bar).
    QString objectText(const QString& name) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item {
        int object;
        QString text;
        QColor colour;
        QColor background;
    };
    void compute() const;

    Band band_;
    QPointer<DataStore> store_;
    Placement placement_;
    mutable QList<Item> items_;
    mutable bool stale_ = true;
};

}  // namespace grid
