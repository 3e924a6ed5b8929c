#include "frame/StoreField.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>

namespace frame {

StoreField::StoreField(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)) {
    edit_->setValidator(new QIntValidator(0, 32767, edit_));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    setFocusProxy(edit_);
    // A choice is made when the user confirms what he typed, also the store already shown.
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (!edit_->isModified())
            return;
        edit_->setModified(false);
        emit itemchanged(edit_->text());
    });
}

void StoreField::setStore(int store) {
    edit_->setText(QString::number(store));
    edit_->setModified(false);
}

int StoreField::store() const { return edit_->text().toInt(); }

}  // namespace frame
