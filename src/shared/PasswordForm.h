#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// The stored forms of a staff password (jygtab.se, a signed 16-bit value). The front-end program
// checks typed passwords against the same column, so the constants are those of the
// installation: they come from the settings file, section "password", and never from the
// program.
struct PasswordConstants {
    qint32 factor = 0;  // first whole factor, applied to the password
    double fraction = 0;
    double offset = 0;
    qint32 employeeFactor = 0;  // second whole factor, applied to the employee number
    double employeeOffset = 0;
    qint32 frontDivisor = 0;  // the power of ten of the front-end staff's form
};

// Empty with a message for the user when the settings lack a constant or hold a wrong one.
std::optional<PasswordConstants> passwordConstants(QString* error = nullptr);
// The initial password that a reset gives an employee (1 to 999999999).
std::optional<quint32> initialPassword(QString* error = nullptr);

// The form for every post but the front-end post 7, and the form of the logon check.
qint16 standardPasswordForm(quint32 password, int employee, const PasswordConstants& c);
// The form that a reset gives front-end staff (post 7).
qint16 post7PasswordForm(quint32 password, int employee, const PasswordConstants& c);
