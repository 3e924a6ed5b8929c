#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <string_view>

namespace grid {

// A value read from text without building a QVariant, for reading many of them (an import).
struct TextValue {
    bool null = true;
    qlonglong whole = 0;  // the whole-number kinds
    double number = 0;    // Decimal, Real
    QDate date;           // Date, DateTime
    int msecs = 0;        // Time, DateTime: of the day
    QStringView text;     // Text: as given, never null
};

// The type of a result column as a grid definition declares it, and the conversions between
// typed text, database values and the values a grid holds.
//
// Values a grid hands out: Int16 and Int32 as int, Int64 as qlonglong, Decimal and Real as
// double, Text as QString, Date as QDate, DateTime as QDateTime, Time as QTime; a null value is
// an invalid QVariant.
class ColumnType {
public:
    enum Kind : quint8 { Int16, Int32, Int64, Decimal, Real, Text, Date, DateTime, Time };

    ColumnType() = default;
    ColumnType(Kind kind, int length = 0, int scale = 0) : kind_(kind), length_(length), scale_(scale) {}

    // "int" (16-bit), "long" (32-bit), "longlong", "decimal" (scale from the argument or
    // "decimal(2)"), "real", "char" ("char(20)": bytes of code page 936), "date", "datetime",
    // "time". False for anything else.
    static bool parse(const QString& name, int length, int scale, ColumnType& out);
    // The form describe() answers: "long", "char(20)", "decimal(2)".
    QString name() const;

    Kind kind() const { return kind_; }
    int length() const { return length_; }
    int scale() const { return scale_; }
    bool isNumber() const { return kind_ <= Real; }
    bool isWhole() const { return kind_ <= Int64; }
    bool isText() const { return kind_ == Text; }
    bool isTemporal() const { return kind_ >= Date; }

    // Typed text as a cell takes it: an empty text is null (empty for a text column); a number
    // must be a whole number in range for the whole-number types; a text may not be longer than
    // `byteLimit` bytes when the limit is above 0. False with `why` set when it does not fit.
    bool fromText(const QString& text, int byteLimit, QVariant& out, QString* why = nullptr) const;
    // The same reading and reasons without building the value. A text over the limit is
    // refused from its length alone, however long it is.
    bool read(QStringView text, int byteLimit, TextValue& out, QString* why = nullptr) const;
    // The lenient reading for a typed text that a handler told the grid to take anyway: a text
    // that is not a number is 0, one that is not a date is null, a text is kept whole.
    QVariant fromTextLenient(const QString& text) const;
    // A value from a script or another grid. False when it cannot be held (a text that is not a
    // number in a number column, a number out of range).
    bool fromValue(const QVariant& value, QVariant& out) const;
    // The plain text of a value, as export writes it and typed text compares with it.
    QString toText(const QVariant& value) const;
    // A number as a column of this type holds it: a decimal rounded to its places as the
    // database's numeric rounds (half away from zero), so that a value typed, computed, set by a
    // script or imported is the same on every backend and shows as it is stored.
    double held(double value) const;

private:
    Kind kind_ = Text;
    int length_ = 0;
    int scale_ = 0;
};

// The plain texts of values (toText's forms), also for values that are not held in a QVariant.
QString dateText(QDate date);                       // "2024-03-01"
QString dateTimeText(QDate date, int msecsOfDay);   // "2024-03-01 08:30:00", with ".zzz" when not 0
QString timeText(int msecsOfDay);                   // "08:30:00", with ".zzz" when not 0
QString numberText(double value);                   // "12", "12.5", "0.30000000000000004"
// The same texts as Latin-1 bytes written at p, which has room for kPlainTextRoom of them; the end
// of them, or nullptr for the rare date only the forms above can write (a year outside 1 to 9999).
// A number is written in the shortest form that reads back to the same double; one beyond every
// number as "inf", "-inf" or "nan".
constexpr int kPlainTextRoom = 32;
char* putDateText(char* p, QDate date);
char* putDateTimeText(char* p, QDate date, int msecsOfDay);
char* putTimeText(char* p, int msecsOfDay);
char* putNumberText(char* p, double value);
// A decimal as an export writes it: plain digits with `places` places ("0.000001", never
// "1e-06"); nullptr when it needs more than the room (a value beyond 1e20 or so).
char* putDecimalText(char* p, double value, int places);
// A decimal in plain digits, rounded to `places` and without the zeros it does not need, as a
// person types it: "0.000001" where the shortest text would be "1e-06".
QString decimalText(double value, int places);

// Date and time texts of either backend ("2024-03-01", "2024-03-01 08:30:00.000",
// "20240301 08:30", "24-03-01"); invalid values when the text is none of them.
QDate parseDate(QStringView text);
QDateTime parseDateTime(QStringView text);
QTime parseTime(QStringView text);
// The same without building a QDateTime, whose time zone lookups cost more than the parsing.
bool parseDateTime(QStringView text, QDate& date, int& msecsOfDay);
// The same on UTF-8 bytes, as the engines hand texts over; parseTime answers the milliseconds of
// the day, -1 when the text is not a time.
QDate parseDate(std::string_view utf8);
bool parseDateTime(std::string_view utf8, QDate& date, int& msecsOfDay);
int parseTime(std::string_view utf8);
// PostgreSQL's texts of its timestamp and time columns read as its Qt driver reads them: a
// fraction beyond milliseconds rounded, and a second rounded up carried into the minutes, hours
// and the next day (a time stays at 23:59:59.999); "24:00:00" is midnight.
bool parseServerDateTime(std::string_view text, QDate& date, int& msecsOfDay);
int parseServerTime(std::string_view text);

}  // namespace grid
