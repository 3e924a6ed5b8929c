#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Sheet parameter: what opens a sheet (retrieval values, rights, sheet number, grid definition).
struct s_w0 {
    long lsh = 0;     // first retrieval value; in a child sheet the key of the owning row
    int b = 0;        // mode of a multi-purpose sheet: which of its lists it shows
    int jt = 0;       // second retrieval value (a second key)
    int hsh = 0;      // third retrieval value (document kind)
    int zdr = 0;      // non-zero: the document is read-only
    bool q1 = false;  // the user may insert, save and delete
    bool q2 = false;  // the user may sign
    int tbh = 0;      // sheet number: help topic, key of the stored layouts and of the print
                      // record; negative while a save keeps no column geometry
    QString dw;       // the grid definition to show, unless empty or beginning with "?"; also the
                      // sixth retrieval value
    QDate t1;         // fourth and fifth retrieval values: a date range
    QDate t2;
    int zd = 0;       // employee number of the document's maker (the maker rule)
    long hh = 0;      // seventh retrieval value (a goods number)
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
