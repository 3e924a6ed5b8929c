/*
 * Shows a modal text-input dialog whose title, prompt and echo mode are parsed from the message's
 * string, and writes the answer back into that same message. The constructor clears the string, so
 * any exit other than 确定 answers empty. etrbox packs the letter, title, tab and prompt into one
 * string, opens the dialog by name and returns the string.
 */
#include "shared/w_etrbox.h"

#include "platform/ui/Service.h"
#include "shared/f_wincen.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

w_etrbox::w_etrbox(ui::Message& parm, QWidget* parent) : QDialog(parent), parm_(parm) {
    const QString p = parm.stringparm;
    const QChar letter = p.isEmpty() ? QChar() : p.front();
    const qsizetype tab = p.indexOf(QLatin1Char('\t'));
    // Example: "mPassword\tEnter it" gives letter m, title "Password" and prompt "Enter it";
    // without a tab, everything after the letter is the title.
    const QString title = tab < 0 ? p.mid(1) : p.mid(1, tab - 1);
    const QString prompt = tab < 0 ? QString() : p.mid(tab + 1);

    setWindowTitle(title);
    st_1_ = new QLabel(prompt, this);
    sle_1_ = new QLineEdit(this);
    sle_1_->setObjectName(QStringLiteral("sle_1"));
    if (letter == QLatin1Char('m') || letter == QLatin1Char('M'))
        sle_1_->setEchoMode(QLineEdit::Password);
    st_1_->setBuddy(sle_1_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &w_etrbox::cb_1_clicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &w_etrbox::cb_2_clicked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(st_1_);
    layout->addWidget(sle_1_);
    layout->addWidget(buttons);
    setMinimumWidth(280);

    // This is cleared only after the prompt has been read from it, so closing the dialog by the
    // title bar also answers empty.
    parm_.stringparm.clear();
    adjustSize();
    f_wincen(this);
}

void w_etrbox::cb_1_clicked() {
    parm_.stringparm = sle_1_->text();
    accept();
}

void w_etrbox::cb_2_clicked() {
    parm_.stringparm.clear();
    reject();
}

QString etrbox(QChar letter, const QString& title, const QString& prompt, QWidget* parent) {
    return ui::openWithParm(QStringLiteral("w_etrbox"), QString(letter) + title + QLatin1Char('\t') + prompt, parent)
        .stringparm;
}
