#pragma once
#include "shared/Records.h"

#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Opens a registered sheet inside the frame g().w_m_mdi with its parameter and makes it the
// active sheet. The sheet takes what it needs of the parameter while it is built. Null when
// there is no frame or no such window.
QWidget* openSheet(const QString& window, const s_w0& parm);
QWidget* openSheet(const QString& window);

// Shows a sheet of the frame's client area maximised. Its size when it is restored or put back
// from an icon is two thirds of the area, as cascading gives it, never a bare title bar.
void showSheetMaximized(QMdiArea* area, QMdiSubWindow* sub);
