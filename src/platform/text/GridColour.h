#pragma once

#include <QString>

// The background colour of the data grids, kept in the settings file as nine digits RRRGGGBBB.
namespace text {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr auto kSettingsFile = "C:\\tp\\tpsave.INI";
inline constexpr auto kGridColourSection = "color";
inline constexpr auto kGridColourKey = "dwcolor";
inline constexpr auto kGridColourDefault = "166202240";

// Characters 1-3, 4-6 and 7-9 of the value as whole numbers. Only nine digits with each group
// 0..255 make a colour; anything else (a file edited by hand) gives the default colour.
Rgb gridColourFromText(const QString& value);
// Nine digits, each part clamped to 0..255 and written with three digits ("005066255").
QString gridColourText(int red, int green, int blue);

// Reads the settings file; the default 166, 202, 240 when the file or the key is missing or
// holds no valid colour.
Rgb gridColour();
// False when the settings file could not be written; the old value then stays.
bool setGridColour(int red, int green, int blue);

}  // namespace text
