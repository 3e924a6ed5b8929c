#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "sheet/w_1_hs.h"
#include "shared/Globals.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/SheetFrame.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A descendant that records every hook it is asked, with what it saw at that moment.
class w_test_hs : public w_1_hs {
    Q_OBJECT
public:
    explicit w_test_hs(QWidget* parent = nullptr) : w_1_hs(parent) {
        dw_1->setDefinition(QStringLiteral("t_hs_yg"));
    }

    QStringList log;
    // Asked with i_row by ue_delete_0; false vetoes the row by setting i_row to 0.
    std::function<bool(long)> mayDelete = [](long) { return true; };
    // Value ue_close1 puts into g_tccp; -1 leaves it alone.
    int closeVerdict = -1;

    void activate() override { log << QStringLiteral("activate"); }

public slots:
    void ue_insert_0() override {
        log << QStringLiteral("ue_insert_0 xb=%1 row=%2").arg(i_xb).arg(i_row);
    }
    void ue_save_0() override { log << QStringLiteral("ue_save_0"); }
    void ue_save() override {
        log << QStringLiteral("ue_save tccp=%1").arg(g().g_tccp);
        w_1_hs::ue_save();
    }
    void ue_delete_0() override {
        log << QStringLiteral("ue_delete_0 row=%1").arg(i_row);
        if (!mayDelete(i_row))
            i_row = 0;
    }
    void ue_delete_b() override { log << QStringLiteral("ue_delete_b row=%1").arg(i_row); }
    void ue_close1() {
        log << QStringLiteral("ue_close1 tccp=%1").arg(g().g_tccp);
        if (closeVerdict >= 0)
            g().g_tccp = closeVerdict;
    }
};

// Grid definitions of the tests, written into a folder that the definitions are read from.
namespace sheetgrids {

// Staff rows: a key, a name and a post; "ysn" is read only so it never counts as a change.
inline const char* const kStaff = R"json({
  "select": "SELECT yx#,xm,gw#,ysn FROM jygtab where yx#>0 order by yx#",
  "table": "jygtab",
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true, "header": "员工号",
     "x": 9, "width": 229, "tab": 10},
    {"name": "xm", "type": "char(8)", "update": true, "header": "姓名", "x": 247, "width": 325, "tab": 20},
    {"name": "gw_", "db": "gw#", "type": "long", "update": true, "header": "岗位", "x": 580, "width": 200, "tab": 30},
    {"name": "ysn", "type": "long", "header": "分店", "x": 790, "width": 100}
  ]
})json";

// Takes the first six retrieval values: lsh, jt, hsh, t1, t2, dw.
inline const char* const kArguments = R"json({
  "select": "SELECT yx#,xm FROM jygtab where gw# = :lsh and ysn = :jt and xm = :dw order by yx#",
  "arguments": [{"name": "lsh", "type": "number"}, {"name": "jt", "type": "number"},
                {"name": "hsh", "type": "number"}, {"name": "t1", "type": "date"},
                {"name": "t2", "type": "date"}, {"name": "dw", "type": "string"}],
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "x": 9, "width": 229, "tab": 10},
    {"name": "xm", "type": "char(8)", "x": 247, "width": 325, "tab": 20}
  ]
})json";

// Every combination of shown and width for the column walk; b has all four header texts, d a
// shown one of its own.
inline const char* const kWalk = R"json({
  "select": "SELECT yx#,xm,gw#,ysn,xsl FROM jygtab",
  "columns": [
    {"name": "a", "db": "yx#", "type": "long", "header": "A", "x": 9, "width": 100, "tab": 10},
    {"name": "b", "db": "xm", "type": "char(8)", "header": "B", "x": 120, "width": 0, "tab": 20},
    {"name": "c", "db": "gw#", "type": "long", "header": "C", "x": 130, "width": 0, "tab": 30, "visible": false},
    {"name": "d", "db": "ysn", "type": "long", "header": "D", "x": 140, "width": 50, "tab": 40, "visible": false},
    {"name": "e", "db": "xsl", "type": "long", "header": "E", "x": 200, "width": 60, "tab": 50}
  ],
  "objects": [
    {"name": "b_1t", "kind": "text", "band": "header", "text": "B1", "x": 120, "y": 40, "width": 50, "height": 30},
    {"name": "b_2t", "kind": "text", "band": "header", "text": "B2", "x": 120, "y": 40, "width": 50, "height": 30},
    {"name": "b_3t", "kind": "text", "band": "header", "text": "B3", "x": 120, "y": 40, "width": 50, "height": 30},
    {"name": "d_1t", "kind": "text", "band": "header", "text": "D1", "x": 140, "y": 40, "width": 50, "height": 30}
  ]
})json";

}  // namespace sheetgrids

// A fresh main database, the scripted user interface, the test settings folder, the test grid
// definitions and a logged-on employee 5 at station 1 with the maker rule off.
class SheetFixture : public testdb::Fixture {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh fresh{db::sqlca()};
    QTemporaryDir grids;
    QStringList previousPath;
    testframe::SheetFrame frame;

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        previousPath = grid::Definition::searchPath();
        writeGrid("t_hs_yg", sheetgrids::kStaff);
        writeGrid("t_hs_args", sheetgrids::kArguments);
        writeGrid("t_hs_walk", sheetgrids::kWalk);
        grid::Definition::setSearchPath({grids.path()});
        g().g_yxh = 5;
        g().g_jh = 1;
        g().g_g0 = 3;
        g().g_xtn = 1;
        sheet::registerSheet<w_test_hs>(QStringLiteral("w_test_hs"));
    }
    void TearDown() override { grid::Definition::setSearchPath(previousPath); }

    void writeGrid(const char* name, const char* json) {
        QFile f(grids.filePath(QString::fromLatin1(name) + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

    void staff(int yx, const QString& xm, int gw = 1, int ysn = 1) {
        exec(QStringLiteral("insert into jygtab (yx#, xm, gw#, ysn) values (:yx, :xm, :gw, :ysn)"),
             {{"yx", yx}, {"xm", xm}, {"gw", gw}, {"ysn", ysn}});
    }
    QStringList staffRows() {
        QList<db::Row> rows;
        t().selectRows(QStringLiteral("select yx#, xm from jygtab order by yx#"), {}, rows);
        t().commit();
        QStringList out;
        for (const db::Row& r : rows)
            out << r.value(0).toString() + QLatin1Char(':') + r.value(1).toString();
        return out;
    }

    // A sheet opened in the frame with the parameter (edit right, sheet number 7 unless given);
    // its log starts after the opening.
    testframe::SheetHandle<w_test_hs> openSheet(s_w0 parm = editable()) {
        auto sheet = frame.open<w_test_hs>(QStringLiteral("w_test_hs"), parm);
        if (sheet)
            sheet->log.clear();
        return sheet;
    }
    // The user chooses the frame's menu item (for the sheet in front unless one is named).
    void clickMenu(const char* item, QWidget* sheet = nullptr) { frame.command(item, sheet); }
    static s_w0 editable() {
        s_w0 p;
        p.q1 = true;
        p.tbh = 7;
        return p;
    }

    QStringList boxes() {
        QStringList out;
        for (const auto& b : ui->boxes())
            out << b.title + QLatin1Char('/') + b.text;
        return out;
    }
};
