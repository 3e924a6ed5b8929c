#pragma once
#include "platform/text/InstallPath.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsettings {

// The password constants of the tests; the expected stored forms are computed from these.
inline const char* const kPasswordSection =
    "[password]\n"
    "factor=7\n"
    "fraction=0.375\n"
    "offset=1357\n"
    "employee_factor=11\n"
    "employee_offset=2468\n"
    "front_divisor=1000\n"
    "initial=888888\n";

// A temporary installation folder with a settings file "backoffice.ini" for one test; the
// default folder comes back afterwards.
class Folder {
public:
    explicit Folder(const QString& settings = QString::fromUtf8(kPasswordSection)) {
        text::setInstallFolder(dir_.path());
        write(settings);
    }
    ~Folder() { text::setInstallFolder(QString()); }

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& settings) {
        QFile f(file(QStringLiteral("backoffice.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(settings.toUtf8());
    }

private:
    QTemporaryDir dir_;
};

}  // namespace testsettings
