#pragma once
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/Paginator.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <memory>

namespace grid {

class PrintForm;

// The print area of the print window. With print preview on it shows the pages as sheets at the
// printout's zoom, one below the other; with preview off the printout runs on without page
// breaks, as on screen. Only what is in view is painted. A double click reports what lies under
// the pointer: the nested report by name, its column and row.
class PrintView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PrintView(QWidget* parent = nullptr);
    ~PrintView() override;

    void setForm(PrintForm* form);
    PrintForm* form() const { return form_; }
    // Off: changes are not painted until redraw is switched on again.
    void setRedraw(bool on);

    // The pages as shown: the paginated pages in preview, one long page otherwise.
    const PrintLayout& shownLayout() const;
    // The sheet of a page in viewport pixels, as laid out now.
    QRect pageRect(int page) const;
    // The page and the point of its sheet under a viewport position; -1 off every page.
    int pageAt(const QPoint& viewportPos, QPointF* sheetPos = nullptr) const;
    PrintHit hitAt(const QPoint& viewportPos) const;
    // Screen pixels a layout pixel of the sheets: the zoom (1 is 100 %) times the shrinking of a
    // printout wider than its paper.
    double scale() const;

signals:
    void doubleClicked(const QPoint& viewportPos, const grid::PrintHit& hit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void onChanged();
    void updateScrollBars();
    QSize contentSize() const;

    QPointer<PrintForm> form_;
    mutable std::unique_ptr<PrintLayout> continuous_;
    bool refreshQueued_ = false;
};

}  // namespace grid
