#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The conditions that the editors of the condition window write for one field: the term (a
// complete condition on the field's column expression, without a leading " and ") and the
// description shown in the description line. Every literal of a term stands between quoting pairs
// (pairQuoted); numbers reach a term only after they were read as numbers.
namespace query {

// Field kind codes of the query record.
namespace kind {
inline constexpr int Number = 1;
inline constexpr int Contains = 2;
inline constexpr int Sex = 3;
inline constexpr int StartsWith = 4;
inline constexpr int Department = 5;
inline constexpr int Counter = 6;
inline constexpr int MinorCategory = 7;
inline constexpr int MajorCategory = 13;
inline constexpr int SubCategory = 14;
inline constexpr int MiddleCategory = 15;
inline constexpr int MonthDay = 16;
inline constexpr int Day = 19;
inline constexpr int Flag = 20;
inline constexpr int NumberList = 21;
inline constexpr int BarcodeList = 22;
inline constexpr int Flag2 = 25;
inline constexpr int Time = 29;
}  // namespace kind

// The editor a field kind is edited with.
enum class Editor { None, Range, Text, Choice, Picker, List };
Editor editorFor(int kind);
// The picker grid definition of a picker kind; empty for other kinds.
QString pickerFor(int kind);

struct Field {
    QString caption;
    QString column;  // the SQL column expression
};

struct Condition {
    QString term;
    QString description;
    bool isEmpty() const { return term.isEmpty(); }
};

// What checking a typed value gave: a condition to write, no condition at all (an empty box), or
// a refusal with the message to show and the box (1 from, 2 to) that gets the focus back.
struct Checked {
    enum class Result { Write, Clear, Refuse };
    Result result = Result::Clear;
    Condition condition;
    QString message;
    int box = 0;
    // Texts the boxes show after the check (a day without the seconds typed after its time).
    QString fromText;
    QString toText;
};

// A typed number as it may stand in a term, or nothing when the text is not a number.
std::optional<QString> numberLiteral(const QString& typed);

// A typed day: the day part before the first blank in the forms yy-mm-dd, yyyy-mm-dd (also with
// "/" or "."), yyyymmdd; after the blank an optional time of day (the five characters after the
// blank, as hh:mm or h:mm). Two-digit years below 50 are 20yy, the others 19yy.
struct TypedDay {
    QDate date;
    QString time;     // "hh:mm", or empty
    QString boxText;  // the day part as typed, then the time
    QString from() const;      // yyyymmdd[ hh:mm]: the first moment
    QString dayAfter() const;  // yyyymmdd of the next day
    QString until() const;     // the moment after a to-value: its time that day, else the next day
};
std::optional<TypedDay> parseDay(const QString& typed);
QDate parseDate(const QString& dayPart);

// The from-box alone (kinds 1, 2, 4 and 19); kinds 16 and 29 have no single value.
Checked singleValue(int kind, const Field& field, const QString& value, bool negated);
// Both boxes (kinds 1, 16, 19 and 29).
Checked range(int kind, const Field& field, const QString& from, const QString& to, bool negated);

// A yes or no choice: the column equals 1 or 0; never negated.
Condition choice(const Field& field, int value);

// Kind 21: the numbers typed one a line (or separated by ","). Entries that are not numbers are
// left out and listed in `dropped`; without a number there is no condition.
Condition numberList(const Field& field, const QString& text, bool negated, QStringList* dropped = nullptr);
// Kind 22: the resolved barcodes as literals; the description joins them by "`',`'" as the
// term does.
Condition barcodeList(const Field& field, const QStringList& barcodes, bool negated);
// The picker's codes.
Condition codeList(const Field& field, const QList<qint64>& codes, bool negated);

}  // namespace query
