#pragma once

#include <QString>
#include <QtGlobal>

// Text-to-number conversion as the toolkit's scripts use it on typed text and cell text.
//
// A number is: blanks, an optional sign, digits with an optional decimal point (".5" and "5."
// included), an optional exponent ("1e3"), blanks. Group separators, hexadecimal, "inf" and
// "nan" are not numbers, nor is an empty text.
//
// A text that is not a number converts to 0. The whole-number conversions cut a fraction toward
// zero ("12.7" gives 12, "-3.9" gives -3). A number outside the range of the target type also
// gives 0 instead of wrapping around: a typed "65537" must not turn into station 1, nor
// "4294967297" into password 1.
namespace text {

bool isNumber(const QString& text);
// isNumber and toDouble in one step: false (value untouched) for a text that is not a number.
bool readNumber(QStringView text, double& value);

qint16 toInteger16(const QString& text);
qint32 toLong(const QString& text);
quint32 toULong(const QString& text);
qint64 toLongLong(const QString& text);
double toDouble(const QString& text);

// 10 to the power n, for n from 0 to 15: each an exact double, so that a whole number of up to 15
// digits scaled by one is rounded once. Read from a table, for code that runs for every value a
// retrieval or an import reads, where std::pow would cost more than the rest of its work.
inline double powerOfTen(int n) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return kTens[n];
}

}  // namespace text
