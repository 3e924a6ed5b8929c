#pragma once

class QWidget;

// Centres a window on its screen (a child window within its parent).
void f_wincen(QWidget* window);
