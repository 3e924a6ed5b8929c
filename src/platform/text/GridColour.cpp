#include "platform/text/GridColour.h"

#include "platform/text/Cp936.h"
#include "platform/text/IniFile.h"
#include "platform/text/InstallPath.h"
#include "platform/text/Number.h"

#include <algorithm>

namespace text {

namespace {

int part(const QString& value, int startByte) {
    return std::clamp(int(toInteger16(mid(value, startByte, 3))), 0, 255);
}

QString settingsFile() {
    return resolve(QString::fromLatin1(kSettingsFile));
}

}  // namespace

Rgb gridColourFromText(const QString& value) {
    return {part(value, 1), part(value, 4), part(value, 7)};
}

QString gridColourText(int red, int green, int blue) {
    QString text;
    for (int v : {red, green, blue})
        text += QStringLiteral("%1").arg(std::clamp(v, 0, 255), 3, 10, QLatin1Char('0'));
    return text;
}

Rgb gridColour() {
    return gridColourFromText(iniRead(settingsFile(), QString::fromLatin1(kGridColourSection),
                                      QString::fromLatin1(kGridColourKey), QString::fromLatin1(kGridColourDefault)));
}

bool setGridColour(int red, int green, int blue) {
    return iniWrite(settingsFile(), QString::fromLatin1(kGridColourSection), QString::fromLatin1(kGridColourKey),
                    gridColourText(red, green, blue));
}

}  // namespace text
