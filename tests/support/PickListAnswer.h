#pragma once
#include "platform/ui/Message.h"
#include "shared/w_m1.h"
#include "support/WindowInput.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The user's answer to the pick list, given in its real modal window (a driver for the scripted
// service's windows). The list comes up over `below` and takes what of the user's gesture arrives
// while it is up (`during`); the user double-clicks the row of the code `choice`, or clicks 取消 for
// 0, and the window system hands the activation back to `below`. The codes the list offered are
// added to `offered`.
inline std::function<void(QWidget*, ui::Message&)> answerPickList(QWidget* below, qlonglong choice, QStringList& offered,
                                                                 std::function<void()> during = {}) {
    return [below, choice, &offered, during](QWidget* window, ui::Message&) {
        auto* list = qobject_cast<w_m1*>(window);
        ASSERT_NE(list, nullptr);
        grid::DataStore& rows = *list->dw_1;
        for (long long r = 1; r <= rows.rowCount(); ++r)
            offered << rows.item(r, 1).toString();
        list->setWindowModality(Qt::ApplicationModal);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        if (during)
            during();
        if (choice) {
            const long long row = rows.find(rows.columnName(1) + QStringLiteral(" = %1").arg(choice));
            ASSERT_GT(row, 0);
            real::doubleClick(list->dw_1_view, real::cell(list->dw_1_view, row));
        } else {
            real::click(list->cb_2);
        }
        ASSERT_FALSE(list->isVisible());
        below->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(below));
    };
}
