#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Sheet parameter: what opens a sheet (retrieval values, rights, sheet number, grid definition).
struct s_w0 {
    long lsh = 0;
    int b = 0;
    int jt = 0;
    int hsh = 0;
    int zdr = 0;
    bool q1 = false;
    bool q2 = false;
    int tbh = 0;
    QString dw;
    QDate t1;
    QDate t2;
    int zd = 0;
    long hh = 0;
};

// Query record: the sheet's query fields (captions m, column expressions c, kind codes g; the
// system counts them from 1, here element 0 is field 1) and the answer of the condition window.
struct s_j {
    QStringList m;
    QStringList c;
    QList<int> g;
    QString r;  // where-fragment, "" or terms each beginning with " and ", "-" after a cancel
    QString s;  // description
};

// Print record: what a sheet hands to the print window. The application's other libraries fill
// the members up to `dw`; `hh` and `sel` are filled by the sheets' print command and may stay
// empty: `hh` is the goods number, a sheet's seventh retrieval value, and `sel` the SELECT of the
// sheet's grid with its current query, which the print window applies instead of g_new.
struct s_coln01 {
    QStringList coln;
    QString unused2;
    int cn = 0;
    QString xdwn;
    QString bbm;
    QString jfmc;
    long ls = 0;
    int jt = 0;
    QString atp;
    QString ad;
    QDate r1;
    QDate r2;
    QString unused13;
    int hs = 0;
    int tbh = 0;
    QString dw;
    long hh = 0;
    QString sel;
};
