#pragma once
#include <QString>
#include <any>

namespace ui {

// The message object that carries a window's parameter in and its answer out: the string
// parameter, the structure parameter (a record such as s_w0, s_j or s_coln01) and numbers.
struct Message {
    QString stringparm;
    std::any powerobjectparm;
    double doubleparm = 0;
    long long longparm = 0;
    long long result = 0;

    template <class T> T* record() { return std::any_cast<T>(&powerobjectparm); }
    template <class T> const T* record() const { return std::any_cast<T>(&powerobjectparm); }
};

}  // namespace ui
