#pragma once
#include <QString>

class QTranslator;

namespace ui {

// Runs the program in the zh_CN locale and installs the toolkit's own Chinese texts from `folder`
// (the toolkit's translations folder when empty), so that its print, page set-up and file dialogs
// speak Chinese and measure margins in millimetres. Returns the installed translator, owned by
// the application; null when the translations are not installed, and the dialogs then stay in
// English.
QTranslator* useChinese(const QString& folder = QString());

}  // namespace ui
