#pragma once
#include "platform/ui/Message.h"

#include <QDialog>

class QLabel;

namespace grid {
class DataStore;
class GridView;
}

// The server window: shows the stores of the main and the secondary server and moves the
// secondary connection to another store's server. Choosing the main server's store again
// connects the main connection anew (after the server ended its session); moving it to another
// store waits until no sheet is open. Closing it brings the frame's title and the
// store name up to date.
class w_xzfwq : public QDialog {
    Q_OBJECT
public:
    explicit w_xzfwq(ui::Message& parm, QWidget* parent = nullptr);
    ~w_xzfwq() override;

    // Controls. Each grid over dw_sn_0 is its data side, one row whose mc holds the store
    // number, and the view that shows it.
    QLabel* st_1 = nullptr;
    grid::DataStore* dw_1 = nullptr;
    grid::GridView* dw_1_view = nullptr;
    QLabel* st_2 = nullptr;
    grid::DataStore* dw_2 = nullptr;
    grid::GridView* dw_2_view = nullptr;

    // The user chose another store: 0 takes the choice, 2 refuses it (the grid shows the store
    // still in use).
    virtual int dw_1_itemchanged(long row, const QString& dwo, const QString& data);
    virtual int dw_2_itemchanged(long row, const QString& dwo, const QString& data);
    void closequery();

protected:
    void done(int result) override;

private:
    class Events;

    // The window's open event (QDialog::open means something else).
    void opening();
    grid::GridView* storeGrid(grid::DataStore*& store, const QString& name);

    Events* events_ = nullptr;
    bool closed_ = false;
};
