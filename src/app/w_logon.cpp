/*
 * Builds the logon dialog and passes each attempt to logon(). The password box is cleared after
 * every attempt. The outcome goes back through parm_.result, which is 0 until a logon succeeds.
 */
#include "app/w_logon.h"

#include "app/Logon.h"
#include "platform/ui/Service.h"
#include "shared/f_wincen.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kMaxRefusals = 3;

}  // namespace

w_logon::w_logon(ui::Message& parm, QWidget* parent) : QDialog(parent), parm_(parm) {
    setWindowTitle(QStringLiteral("登录"));
    // Result 0 is set at the start, so closing the window in any way other than a successful logon
    // leaves 0.
    parm_.result = 0;
    sle_yxh_ = new QLineEdit(this);
    sle_yxh_->setObjectName(QStringLiteral("sle_yxh"));
    // Employee numbers are limited to 1–32767, the positive range of the qint16 that logon parses
    // them into.
    sle_yxh_->setValidator(new QIntValidator(1, 32767, sle_yxh_));
    sle_kl_ = new QLineEdit(this);
    sle_kl_->setObjectName(QStringLiteral("sle_kl"));
    sle_kl_->setEchoMode(QLineEdit::Password);
    sle_kl_->setMaxLength(9);
    // Digits only, at most nine, matching the limit that logon checks.
    sle_kl_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), sle_kl_));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工号"), sle_yxh_);
    form->addRow(QStringLiteral("密码"), sle_kl_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("登录"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &w_logon::cb_ok_clicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &w_logon::cb_cancel_clicked);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(280);
    adjustSize();
    f_wincen(this);
}

void w_logon::cb_ok_clicked() {
    QString error;
    const LogonResult result = logon(sle_yxh_->text(), sle_kl_->text(), error);
    sle_kl_->clear();
    switch (result) {
    case LogonResult::Ok:
        parm_.result = 1;
        accept();
        return;
    case LogonResult::Refused:
        ui::messageBox(QStringLiteral("登录"), QStringLiteral("员工号或密码错误。"), ui::Icon::Exclamation);
        // The third refusal closes the dialog with result 0.
        if (++refusals_ >= kMaxRefusals) {
            reject();
            return;
        }
        break;
    // A database or settings failure shows the reason but does not count as a refusal, so the user
    // can try again.
    case LogonResult::Failed: ui::messageBox(QStringLiteral("错误信息"), error, ui::Icon::StopSign); break;
    }
    sle_kl_->setFocus();
}

void w_logon::cb_cancel_clicked() { reject(); }
