#pragma once
#include <QString>

// The program's own settings: the file "backoffice.ini" in the installation folder (the
// calculator and date-and-time commands, this machine's identity, the password constants of the
// installation). The grid colour stays in the system's own "tpsave.INI".
QString settingsFile();
QString setting(const QString& section, const QString& key, const QString& defaultValue = {});
