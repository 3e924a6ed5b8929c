#pragma once
#include <QString>
#include <QtGlobal>

// This machine's identity as the stations table keeps it (jjwtab wk#, wk#2): the settings'
// [machine] wl and w when they are set, otherwise taken from the machine id.
struct MachineIdentity {
    quint32 wl = 0;
    qint16 w = 0;
};
MachineIdentity machineIdentity();

enum class LogonResult { Ok, Refused, Failed };

// Checks the employee number and password against the staff table (the standard password form
// of the stored value) and on success fills the logon globals from the database and marks this
// station as taken by the employee. Refused: a wrong number or password, one case for both.
// Failed: the settings or the database; `error` says why.
LogonResult logon(const QString& number, const QString& password, QString& error);

// The head text of the frame's title, padded to 54 bytes so that a rebuilt title keeps it and
// its eight blanks whole.
QString frameHeadText();
