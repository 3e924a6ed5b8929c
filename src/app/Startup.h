#pragma once
#include "app/Options.h"

#include <QString>

// Sets up the installation folder with its settings and connects sqlca and sqlc2 as the command
// line says. On the first start the demo database is created with the schema and the demo data
// and gives this machine a station number; any other database that the program creates gets
// what a first logon needs (firstLogonRows of shared/Connections.h). False with a message for
// the user in `error`.
bool connectServers(const Options& options, QString& error);

// The demo database: an SQLite file in the installation folder, registered as this store.
constexpr int kDemoStore = 1;
QString demoDatabasePath();
// Loads the demo data into a connected, empty database.
bool loadDemoData(QString& error);
// Gives this machine the lowest free station number of sqlca's database, unless the stations
// table knows it already; committed. False with the database's reason in `error`.
bool registerThisMachine(QString& error);
