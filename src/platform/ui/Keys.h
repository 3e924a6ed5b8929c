#pragma once

#include <Qt>

// The key codes that event handlers compare, as the toolkit numbers them (Windows virtual keys).
// Qt keys are turned into them here and nowhere else.
namespace ui::keys {

inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Esc = 27;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;  // F1..F12 are 112..123

}  // namespace ui::keys

namespace ui {

// 0 for a key that has no code of its own. Letters give their upper-case ASCII code and digits
// theirs, keypad digits included; Return and the keypad's Enter both give Enter.
int keyCode(int qtKey);

// Whether the modifier with the given code (Shift, Control or Alt) is held in the modifiers;
// false for any other code.
bool keyDown(int code, Qt::KeyboardModifiers modifiers);
// The same for the keyboard's state at this moment, as a click handler asks it.
bool keyDown(int code);

// The key flags that key and mouse handlers take: 1 Shift, 2 Control.
unsigned long keyflags(Qt::KeyboardModifiers modifiers);

}  // namespace ui
