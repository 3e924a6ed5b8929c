#pragma once
#include <QString>

// Which database server serves which store: the file "servers.ini" in the installation folder,
// section "servers", one line per store number with an SQLite file (relative to the folder) or
// a postgresql:// URI. No password is ever written there.
QString serverTarget(int store);
void setServerTarget(int store, const QString& target);

// The server of a store: the main server in use for its own store (g_sn), whatever servers.ini
// says or lacks (the program may have been started with --main); servers.ini for any other.
QString storeServer(int store);

// Connects sqlca (which 0) or sqlc2 (which 1) to the server of a store; true when usable.
bool f_conn(int which, int store);

// What a database that the program has just created gets, so that somebody can log on: the
// supervisor, employee 1, with the initial password of the settings, post 1 with every right,
// and the own-store row (store 1). For Transaction::connect; empty with `error` set when the
// settings lack the password constants.
QString firstLogonRows(QString& error);
constexpr int kFirstStore = 1;
