#pragma once
#include "platform/gridview/GridControl.h"
#include "platform/ui/Message.h"

#include <QDialog>

class QLabel;

// The server window: shows the stores of the main and the secondary server and moves the
// secondary connection to another store's server. Choosing the main server's store again
// connects the main connection anew (after the server ended its session); moving it to another
// store waits until no sheet is open. Closing it brings the frame's title and the
// store name up to date.
class w_xzfwq : public QDialog {
    Q_OBJECT
public:
    explicit w_xzfwq(ui::Message& parm, QWidget* parent = nullptr);

    // Controls. Each grid over dw_sn_0 is its data side, one row whose mc holds the store
    // number, and the view that shows it.
    QLabel* st_1 = nullptr;
    grid::GridControl dw_1;
    grid::GridView* dw_1_view = nullptr;
    QLabel* st_2 = nullptr;
    grid::GridControl dw_2;
    grid::GridView* dw_2_view = nullptr;

    // The user chose another store: 0 takes the choice, 2 refuses it (the grid shows the store
    // still in use).
    virtual int dw_1_itemchanged(long row, const QString& dwo, const QString& data);
    virtual int dw_2_itemchanged(long row, const QString& dwo, const QString& data);
    void closequery();

protected:
    void done(int result) override;

private:
    using ItemChanged = int (w_xzfwq::*)(long row, const QString& dwo, const QString& data);

    // The window's open event (QDialog::open means something else).
    void opening();
    grid::GridView* storeGrid(grid::GridControl& grid, const QString& name, ItemChanged itemchanged);

    bool closed_ = false;
};
