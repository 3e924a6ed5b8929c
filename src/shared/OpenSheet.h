#pragma once
#include "shared/Records.h"

#include <QString>

class QWidget;

// Opens a registered sheet inside the frame g().w_m_mdi with its parameter and makes it the
// active sheet. The sheet takes what it needs of the parameter while it is built. Null when
// there is no frame or no such window.
QWidget* openSheet(const QString& window, const s_w0& parm);
QWidget* openSheet(const QString& window);

