#pragma once
#include "platform/ui/Message.h"

#include <QDialog>

class QLineEdit;

// The logon window: employee number and password. It answers result 1 once the employee is
// logged on and the globals are filled, 0 when the user gives up or fails three times.
class w_logon : public QDialog {
    Q_OBJECT
public:
    explicit w_logon(ui::Message& parm, QWidget* parent = nullptr);

    QLineEdit* sle_yxh() const { return sle_yxh_; }
    QLineEdit* sle_kl() const { return sle_kl_; }

public slots:
    void cb_ok_clicked();
    void cb_cancel_clicked();

private:
    ui::Message& parm_;
    QLineEdit* sle_yxh_;
    QLineEdit* sle_kl_;
    int refusals_ = 0;
};
