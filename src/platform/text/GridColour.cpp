/*
 * Reads and writes the grid background colour through the settings file that resolve places below
 * the installation folder. gridColourFromText parses the stored nine digits and gridColourText
 * builds them, so gridColour and setGridColour only add the file, section and key.
 */
#include "platform/text/GridColour.h"

#include "platform/text/IniFile.h"
#include "platform/text/InstallPath.h"

#include <QRegularExpression>
#include <algorithm>

namespace text {

namespace {

QString settingsFile() {
    return resolve(QString::fromLatin1(kSettingsFile));
}

}  // namespace

Rgb gridColourFromText(const QString& value) {
    static const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
    const QString text = value.trimmed();
    // "166202240" gives 166, 202, 240; "300000000" has nine digits but fails the range check below
    // because red is 300.
    if (nineDigits.match(text).hasMatch()) {
        const Rgb c{text.mid(0, 3).toInt(), text.mid(3, 3).toInt(), text.mid(6, 3).toInt()};
        if (c.red <= 255 && c.green <= 255 && c.blue <= 255)
            return c;
    }
    // The recursion ends at once, since the default text itself passes both checks.
    return gridColourFromText(QString::fromLatin1(kGridColourDefault));
}

QString gridColourText(int red, int green, int blue) {
    QString text;
    // Clamping comes before padding, so 300 is written as "255" and -5 as "000", and the text
    // always has nine digits.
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
