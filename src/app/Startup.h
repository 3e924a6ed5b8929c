#pragma once
#include "app/Options.h"

#include <QString>

// Sets up the installation folder and connects sqlca and sqlc2 as the command line says; on the
// first start the demo database is created with the schema and the demo data.
// False with a message for the user in `error`.
bool connectServers(const Options& options, QString& error);

// The demo database: an SQLite file in the installation folder, registered as this store.
constexpr int kDemoStore = 1;
QString demoDatabasePath();
// Loads the demo data into a connected, empty database.
bool loadDemoData(QString& error);
