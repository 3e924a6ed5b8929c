#pragma once
#include "frame/m_menu.h"
#include "frame/w_m_mdi.h"
#include "shared/OpenSheet.h"
#include "shared/Records.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace testframe {

// A sheet in the frame, destroyed with its sub-window (without its closing step, as when the
// program ends) when the handle goes or is reset, as a sheet of its own would be.
template <class Sheet>
class SheetHandle {
public:
    SheetHandle() = default;
    explicit SheetHandle(Sheet* sheet) : sheet_(sheet) {}
    SheetHandle(SheetHandle&& other) noexcept : sheet_(other.release()) {}
    template <class Derived>
    SheetHandle(SheetHandle<Derived>&& other) : sheet_(other.release()) {}
    SheetHandle& operator=(SheetHandle&& other) noexcept {
        if (this != &other) {
            reset();
            sheet_ = other.sheet_;
            other.sheet_.clear();
        }
        return *this;
    }
    ~SheetHandle() { reset(); }

    Sheet* get() const { return sheet_.data(); }
    Sheet* operator->() const { return get(); }
    Sheet& operator*() const { return *get(); }
    explicit operator bool() const { return !sheet_.isNull(); }
    Sheet* release() {
        Sheet* sheet = sheet_.data();
        sheet_.clear();
        return sheet;
    }
    void reset() {
        if (!sheet_)
            return;
        QWidget* holder = qobject_cast<QMdiSubWindow*>(sheet_->parentWidget());
        delete (holder ? holder : static_cast<QWidget*>(sheet_.data()));
        sheet_.clear();
    }

private:
    QPointer<Sheet> sheet_;
};

// The program's frame with its menu: tests open sheets in it as the program does and give the
// active sheet its commands as the user does, from the menu.
class SheetFrame {
public:
    SheetFrame() : frame_(std::make_unique<w_m_mdi>(QStringLiteral("后台"))) {}

    w_m_mdi* operator->() const { return frame_.get(); }
    w_m_mdi& operator*() const { return *frame_; }

    // Opens the registered sheet with the parameter; null (and a failure) when it is not of the class.
    template <class Sheet>
    SheetHandle<Sheet> open(const QString& window, const s_w0& parm = s_w0()) {
        auto* sheet = qobject_cast<Sheet*>(openSheet(window, parm));
        EXPECT_TRUE(sheet) << window.toStdString();
        return SheetHandle<Sheet>(sheet);
    }

    // A sheet registered under its class name.
    template <class Sheet>
    SheetHandle<Sheet> open(const s_w0& parm) {
        return open<Sheet>(QString::fromLatin1(Sheet::staticMetaObject.className()), parm);
    }

    // The user chooses the menu item ("m_save"), with the sheet in front when one is named.
    void command(const char* item, QWidget* sheet = nullptr) {
        if (sheet)
            activate(sheet);
        QAction* action = frame_->menu()->item(QString::fromLatin1(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
    }
    void activate(QWidget* sheet) {
        auto* sub = qobject_cast<QMdiSubWindow*>(sheet->parentWidget());
        ASSERT_TRUE(sub) << "not a sheet of the frame";
        frame_->mdi_1()->setActiveSubWindow(sub);
    }

private:
    std::unique_ptr<w_m_mdi> frame_;
};

}  // namespace testframe
