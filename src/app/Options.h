#pragma once
#include <QString>
#include <QStringList>

// The command line: the installation folder and the servers of the two connections.
struct Options {
    QString folder;   // empty: the per-user default
    QString main;     // SQLite file or postgresql:// URI; empty: the demo database
    QString second;   // empty: the same server as the main one
    QString error;    // set when the command line is wrong
    bool help = false;

    static Options parse(const QStringList& arguments);
    static QString usage();
};
