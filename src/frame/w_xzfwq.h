#pragma once
#include "platform/ui/Message.h"

#include <QDialog>

class QLabel;

namespace frame {
class StoreField;
}

// The server window: shows the stores of the main and the secondary server and moves the
// secondary connection to another store's server. Closing it brings the frame's title and the
// store name up to date.
class w_xzfwq : public QDialog {
    Q_OBJECT
public:
    explicit w_xzfwq(ui::Message& parm, QWidget* parent = nullptr);

    frame::StoreField* dw_1() const { return dw_1_; }
    frame::StoreField* dw_2() const { return dw_2_; }

    // The user chose another store: 0 takes the choice, 2 refuses it (the field shows the store
    // still in use).
    virtual int dw_1_itemchanged(long row, const QString& dwo, const QString& data);
    virtual int dw_2_itemchanged(long row, const QString& dwo, const QString& data);
    void closequery();

protected:
    void done(int result) override;

private:
    // The window's open event (QDialog::open means something else).
    void opening();

    QLabel* st_1_;
    frame::StoreField* dw_1_;
    QLabel* st_2_;
    frame::StoreField* dw_2_;
    bool closed_ = false;
};
