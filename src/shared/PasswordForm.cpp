/*
 * Reads the installation's password constants and the reset password from the settings section
 * "password", refusing any value that is absent, not a number or out of range. It also turns a
 * numeric password and an employee number into the signed 16-bit stored forms. Both forms take the
 * constants from passwordConstants, so a caller reads them once and passes them in. Every failure
 * gives an empty optional and, when asked, the one message naming the file and the key.
 */
#include "shared/PasswordForm.h"

#include "platform/text/Number.h"
#include "shared/Settings.h"

#include <cmath>

namespace {

const QString kSection = QStringLiteral("password");

QString missing(const QString& key) {
    return QStringLiteral("密码设置不全：%1 中缺少 [password] %2，请系统员设置。").arg(settingsFile(), key);
}

bool readNumber(const QString& key, double& value, QString* error) {
    const QString text = setting(kSection, key);
    if (!text::isNumber(text)) {
        if (error)
            *error = missing(key);
        return false;
    }
    value = text::toDouble(text);
    return true;
}

bool readWhole(const QString& key, qint32& value, QString* error) {
    double d = 0;
    if (!readNumber(key, d, error))
        return false;
    // A fraction or a value beyond qint32 is refused rather than cut: 2.5 or 3000000000 both give
    // the missing-key message.
    if (d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0) {
        if (error)
            *error = missing(key);
        return false;
    }
    value = static_cast<qint32>(d);
    return true;
}

// Only 10, 100, 1000 and so on pass: 20 strips to 2 and fails, and 0, 1 or a negative fails at
// once, which keeps post7PasswordForm's divisor above zero.
bool isPowerOfTen(qint32 n) {
    if (n < 10)
        return false;
    while (n % 10 == 0)
        n /= 10;
    return n == 1;
}

// Two's complement wrap of a whole number into 16 bits.
qint16 low16(qint64 v) { return static_cast<qint16>(static_cast<quint16>(static_cast<quint64>(v) & 0xffffu)); }

}  // namespace

std::optional<PasswordConstants> passwordConstants(QString* error) {
    PasswordConstants c;
    if (!readWhole(QStringLiteral("factor"), c.factor, error) ||
        !readNumber(QStringLiteral("fraction"), c.fraction, error) ||
        !readNumber(QStringLiteral("offset"), c.offset, error) ||
        !readWhole(QStringLiteral("employee_factor"), c.employeeFactor, error) ||
        !readNumber(QStringLiteral("employee_offset"), c.employeeOffset, error) ||
        !readWhole(QStringLiteral("front_divisor"), c.frontDivisor, error))
        return std::nullopt;
    if (!isPowerOfTen(c.frontDivisor)) {
        if (error)
            *error = missing(QStringLiteral("front_divisor"));
        return std::nullopt;
    }
    return c;
}

std::optional<quint32> initialPassword(QString* error) {
    const QString text = setting(kSection, QStringLiteral("initial"));
    const quint32 p = text::toULong(text);
    if (!text::isNumber(text) || p < 1 || p > 999999999u) {
        if (error)
            *error = missing(QStringLiteral("initial"));
        return std::nullopt;
    }
    return p;
}

qint16 standardPasswordForm(quint32 password, int employee, const PasswordConstants& c) {
    // The product wraps in signed 32 bits as the front-end program computes it.
    const auto product = static_cast<qint32>(password * static_cast<quint32>(c.factor));
    const auto employeePart =
        static_cast<qint32>(static_cast<quint32>(employee) * static_cast<quint32>(c.employeeFactor));
    double v = static_cast<double>(product) * c.fraction;
    v -= c.offset;
    v -= static_cast<double>(employeePart);
    v -= c.employeeOffset;
    // An infinite or NaN value, which extreme settings constants can produce, stores 0.
    if (!std::isfinite(v))
        return 0;
    // Cut toward zero, then the low bits: wrapping to 32 and then to 16 bits keeps the same low bits.
    const double cut = std::trunc(std::fmod(v, 4294967296.0));
    // For example, v = 70000.7 cuts to 70000 and keeps 70000 - 65536 = 4464; v = -1.5 cuts to -1
    // and keeps -1.
    return low16(static_cast<qint64>(cut));
}

qint16 post7PasswordForm(quint32 password, int employee, const PasswordConstants& c) {
    const auto d = static_cast<quint32>(c.frontDivisor);
    // Splits the password at the divisor and adds both parts and the employee: password 123456,
    // divisor 1000 and employee 7 give 123 + 456 + 7 = 586.
    return low16(static_cast<qint64>(password / d) + static_cast<qint64>(password % d) + employee);
}
