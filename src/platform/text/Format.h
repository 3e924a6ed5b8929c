#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// Display formats of grid columns and computed fields, written as the grid definitions state
// them.
//
// Numbers: '0' is a digit always shown, '#' a digit shown only when it carries value ("####"
// shows nothing for 0), '.' the decimal point, ',' between digit places groups thousands, '%'
// shows the value times 100. Decimals are rounded half away from zero at the number of decimal
// places of the format; '#' places then drop trailing zeros, and the decimal point goes when no
// decimal is left. Digits beyond the places of the integer part are all shown. Up to four
// sections separated by ';': positive, negative (written with its own sign, "000000;-00000"),
// zero and null. Text in quotes or after '\' is shown as it is; "[...]" is ignored.
//
// Dates and times: yyyy, yy; mm, m (month); mmm, mmmm (month name); dd, d; ddd, dddd (day name);
// hh, h; mm, m after an hour or before seconds (minutes); ss, s; "[shortdate]", "[longdate]",
// "[time]". Other characters are shown as they are.
//
// An empty format or "[general]" gives the plain form: whole numbers without decimals, decimals
// without trailing zeros (at most 15 significant digits), dates as yyyy-mm-dd, date-times as
// yyyy-mm-dd hh:mm:ss, times as hh:mm:ss. Values that cannot be shown (NaN, an invalid date, a
// null value without a null section) give an empty text.
namespace text {

QString formatNumber(double value, const QString& mask);
QString formatDate(const QDateTime& value, const QString& mask);
QString formatDate(const QDate& value, const QString& mask);
QString formatTime(const QTime& value, const QString& mask);
// Dispatches by the value's type; whole numbers keep all their digits. Texts are shown as they are.
QString format(const QVariant& value, const QString& mask);

// The value rounded half away from zero at `places` decimals as the number formats round it, on
// its decimal digits (2.675 gives 2.68, -0.0000005 at 6 places -0.000001), and read back as the
// nearest double. A value too large to have a digit at that place (15 significant digits and
// more before it), or one beyond every number, stays as it is.
double roundDecimals(double value, int places);

}  // namespace text
