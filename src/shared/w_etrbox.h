#pragma once
#include "platform/ui/Message.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// The input box: opened with one text, a letter ("m" masks the typing, "a" for numbers and
// rates), the box title, a tab and the prompt. The typed text comes back as the message's string;
// Cancel answers an empty text.
class w_etrbox : public QDialog {
    Q_OBJECT
public:
    w_etrbox(ui::Message& parm, QWidget* parent = nullptr);

    QLineEdit* sle_1() const { return sle_1_; }
    QLabel* st_1() const { return st_1_; }

public slots:
    void cb_1_clicked();
    void cb_2_clicked();

private:
    ui::Message& parm_;
    QLabel* st_1_;
    QLineEdit* sle_1_;
};

// Asks through the input box and returns the typed text.
QString etrbox(QChar letter, const QString& title, const QString& prompt, QWidget* parent = nullptr);
