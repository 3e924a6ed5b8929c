#pragma once
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace gridtest {

// Types into a grid's text editor as an input method does, which also brings Chinese text in;
// the editor's text is replaced.
inline void typeInto(QWidget* editor, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_TRUE(line);
    line->selectAll();
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(line, &e);
}

}  // namespace gridtest
