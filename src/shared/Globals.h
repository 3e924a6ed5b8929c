#pragma once
#include <QString>
#include <array>

class QObject;
class QWidget;

// The logon and working globals that the application's start-up fills and the windows share.
// One object, so that tests can put every value back with reset().
struct Globals {
    // Logon.
    int g_yxh = 0;              // employee number
    unsigned long g_kl = 0;     // his numeric password (stored form)
    QString g_czy;              // operator name
    int g_gw = 0;               // his post
    int g_g0 = 0;               // the post the application acts as
    int g_szg = 0;              // 1 = supervisor
    int g_jh = 0;               // this station's number, 0 none
    int g_sn = 0;               // store number of the main server
    int g_s2 = 0;               // store number of the secondary server
    QString g_jfm;              // store name
    int g_xtn = 0;              // system number
    std::array<long, 20> g_q{}; // permission words of the post
    bool g_qxl = false;         // layout right
    bool g_zdxg = false;        // maker rule switch
    int g_dy = 0;               // rights number; units digit: print right
    QString g_gnbzw;            // feature flags; first "1" = header-click sorting
    unsigned long g_wl = 0;     // this machine's identity
    int g_w = 0;
    int g_gndz = 0;             // 1 = function-customisation mode
    int g_db = 0;
    QString g_s;                // retrieval argument and footer texts of printouts
    QString g_wjy;

    // Working.
    QString g_ori;              // the active sheet's painter SELECT
    QString g_nsql;             // extra where text of the current query
    QString g_new;              // SELECT change built by f_new
    int g_tccp = 0;             // set: a closing save writes no rows
    int g_btt = 0;              // 0 print, 1 fax
    int g_dyc = 0;              // prints made of the current document
    bool g_bdy = false;         // print refused
    int g_au = 0;               // a value handed to the next window
    bool g_zc = true;           // true basic, false extended menu sheet
    QString g_wb;
    QString g_wb0;

    // The frame window and its menu.
    QWidget* w_m_mdi = nullptr;
    QObject* m_menu = nullptr;

    void reset() { *this = Globals(); }
};

Globals& g();
