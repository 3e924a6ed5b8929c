#pragma once

class QWidget;

namespace frame {

// ue_xgbrmm: the logged-on employee changes his own password.
void changeOwnPassword(QWidget* parent);
// ue_ygcsmm: the supervisor or an employee of post 1 gives another employee the initial password.
void setInitialPassword(QWidget* parent);

}  // namespace frame
