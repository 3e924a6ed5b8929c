/*
 * Shared fixture for the print-window tests, run once per database backend. SetUp opens a fresh
 * database or skips the test, writes the test grids as JSON files into a temporary folder and
 * makes it the definition search path. It then inserts four staff and two partners, sets the
 * operator and the layout-matching globals, and points the current printer at a PDF in a second
 * temporary folder. TearDown restores the search path and the printer. The helpers build the
 * record a sheet hands over, open the window on it, store layout rows and read back columns and
 * created form objects.
 */
#pragma once
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/PrintForm.h"
#include "platform/ui/Printer.h"
#include "print/w_dwprint.h"
#include "shared/Globals.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace printgrids {

// Staff of one post (the record's ls; 0 for all). ybz has width 0 and a header text of its own,
// ysn is hidden with a width.
inline const char* const kStaff = R"j({
  "select": "SELECT yx#, xm, gw#, ybz, ysn FROM jygtab where yx# > 0 and (gw# = :ls or :ls = 0) order by yx#",
  "arguments": [{"name": "ls", "type": "number"}],
  "bands": {"header": 148, "detail": 80, "summary": 80, "footer": 0},
  "columns": [
    {"name": "yx_", "db": "yx#", "type": "long", "header": "员工号", "x": 9, "width": 240, "tab": 10},
    {"name": "xm", "type": "char(8)", "header": "姓名", "x": 260, "width": 370, "tab": 20},
    {"name": "gw_", "db": "gw#", "type": "long", "header": "岗位", "x": 640, "width": 200, "tab": 30},
    {"name": "ybz", "type": "char(30)", "header": "备注", "x": 850, "width": 0, "tab": 40},
    {"name": "ysn", "type": "long", "header": "分店", "x": 860, "width": 150, "tab": 50, "visible": false}
  ],
  "objects": [
    {"name": "st_zb", "kind": "text", "band": "header", "text": "", "x": 9, "y": 8, "width": 622, "height": 60},
    {"name": "st_s", "kind": "text", "band": "header", "text": "", "x": 640, "y": 8, "width": 400, "height": 60},
    {"name": "ybz_1t", "kind": "text", "band": "header", "text": "备注说明", "x": 850, "y": 8, "width": 100, "height": 60},
    {"name": "t_page", "kind": "compute", "band": "header", "expression": "'共'+pageCount()+'页第'+page()+'页'",
     "x": 1100, "y": 8, "width": 600, "height": 60},
    {"name": "yx__1t", "kind": "text", "band": "summary", "text": "合计", "x": 9, "y": 8, "width": 240, "height": 60}
  ]})j";

// One partner: its name as c_3 and its method number as fsh; st_dfsm takes the copy label.
inline const char* const kPartner = R"j({
  "select": "SELECT mc, fs# FROM jbrtab where bx# = :ls",
  "arguments": [{"name": "ls", "type": "number"}],
  "bands": {"header": 72, "detail": 80, "summary": 0, "footer": 0},
  "columns": [
    {"name": "c_3", "db": "mc", "type": "char(50)", "x": 9, "width": 800},
    {"name": "fsh", "db": "fs#", "type": "real", "x": 820, "width": 200}
  ],
  "objects": [
    {"name": "st_dfsm", "kind": "text", "band": "header", "text": "", "x": 1100, "y": 4, "width": 400, "height": 60},
    {"name": "st_dx", "kind": "text", "band": "header", "text": "", "x": 9, "y": 4, "width": 800, "height": 60}
  ]})j";

// Form with one header band and two reports: the partner block "bbb" from t_blk at y 0 and the
// staff grid "aaa" from t_pr at y 100. It is saved under grid names with "_c" appended, which is
// how a grid finds its form.
inline const char* const kForm = R"j({
  "bands": {"header": 148, "detail": 0, "summary": 0, "footer": 0},
  "print": {"paper": 1},
  "reports": [{"name": "bbb", "grid": "t_blk", "y": 0}, {"name": "aaa", "grid": "t_pr", "y": 100}]})j";

// Seventy columns c1..c70 with header texts; c5 and c65 have width 0.
inline QString wide() {
    // All 70 columns read the same database column xm.
    QStringList select, columns;
    for (int i = 1; i <= 70; ++i) {
        select << QStringLiteral("xm");
        static const char* const column =
            "{\"name\": \"c%1\", \"db\": \"xm\", \"type\": \"char(8)\", \"header\": \"C%1\", \"x\": %2, \"width\": %3, \"tab\": %1}";
        // Column i sits at x 10 + 60i with tab stop i, so c1 is at 70 and c70 at 4210. Each is 50
        // wide except c5 and c65, which get width 0.
        columns << QString::fromLatin1(column)
                       .arg(i)
                       .arg(10 + i * 60)
                       .arg(i == 5 || i == 65 ? 0 : 50);
    }
    return QStringLiteral("{\"select\": \"SELECT %1 FROM jygtab\", \"columns\": [%2]}")
        .arg(select.join(QLatin1Char(',')), columns.join(QLatin1Char(',')));
}

}  // namespace printgrids

// A fresh main database with four staff and two partners, the scripted user interface, a
// settings folder, the test grid definitions, an operator and a PDF file as the printer.
class PrintFixture : public ::testing::TestWithParam<db::Backend> {
protected:
    // Records the message boxes and answers the dialogs the window raises.
    testui::Scripted ui;
    testsettings::Folder folder;
    // Fresh database on the shared sqlca transaction, opened for the backend in SetUp.
    testdb::Fresh fresh{db::sqlca()};
    QTemporaryDir grids;
    QTemporaryDir out;
    QStringList previousPath;
    // Captured when the fixture is constructed, before SetUp replaces the printer, so TearDown can
    // put it back.
    ui::PrinterChoice previousPrinter = ui::currentPrinter();

    void SetUp() override {
        // Opens the database for this test's backend, or skips the test.
        BACKOFFICE_OPEN_OR_SKIP(fresh, GetParam());
        previousPath = grid::Definition::searchPath();
        // t_solo gets the same grid as t_pr but no form file, so it opens with the plain form.
        writeGrid("t_pr", printgrids::kStaff);
        writeGrid("t_solo", printgrids::kStaff);
        writeGrid("t_blk", printgrids::kPartner);
        writeGrid("t_pr_c", printgrids::kForm);
        writeGrid("dw_12_4_rksp_c", printgrids::kForm);
        writeGrid("t_wide", printgrids::wide());
        // Set only after all files are written; TearDown puts the earlier path back.
        grid::Definition::setSearchPath({grids.path()});

        // Ids 1 to 4 alternate between posts 2 and 3, so ls 2 retrieves ids 1 and 3.
        exec("insert into jygtab (yx#, xm, gw#, ysn, ybz) values (1, '张三', 2, 1, 'a')");
        exec("insert into jygtab (yx#, xm, gw#, ysn, ybz) values (2, '李四', 3, 1, 'b')");
        exec("insert into jygtab (yx#, xm, gw#, ysn, ybz) values (3, '王五', 2, 1, 'c')");
        exec("insert into jygtab (yx#, xm, gw#, ysn, ybz) values (4, '赵六', 3, 1, 'd')");
        // Partner 2's name starts with the code 0012 and its method is 3; the double-click tests
        // build on that pair.
        exec("insert into jbrtab (bx#, mc, fs#) values (2, '0012东方商行', 3)");
        exec("insert into jbrtab (bx#, mc, fs#) values (3, '0015南方商行', 1)");

        // Operator name, printed in the staff footer with a suffix character.
        g().g_czy = QStringLiteral("王小明");
        // Post 3 and system 0 are what stored layout rows must match in gwn and stn to apply.
        g().g_g0 = 3;
        g().g_xtn = 0;
        // No printer name and a file path, so every print goes to out.pdf.
        ui::setCurrentPrinter({QString(), pdf()});
    }

    void TearDown() override {
        grid::Definition::setSearchPath(previousPath);
        ui::setCurrentPrinter(previousPrinter);
    }

    // Writes name.json into grids; an ASSERT failure returns only from this helper.
    void writeGrid(const QString& name, const QString& json) {
        QFile f(grids.filePath(name + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json.toUtf8());
    }

    // Runs one statement and commits it at once; a negative result from execute fails the test
    // with the statement and error text.
    void exec(const char* sql, const db::Params& p = {}) {
        db::Transaction& t = db::sqlca();
        ASSERT_GE(t.execute(QString::fromUtf8(sql), p), 0) << sql << ": " << t.sqlerrtext.toStdString();
        ASSERT_EQ(t.commit(), 0) << t.sqlerrtext.toStdString();
    }

    // A layout row for grid dwn, sheet cdn, post gwn and system stn. In the tests abc 1 carries
    // "column:width/x," geometry entries and abc 2 a "column," list of columns to hide.
    void storeLayout(const QString& dwn, int cdn, int gwn, int stn, int abc, const QString& msr) {
        exec("insert into i_dzbgj (gwn, dwn, cdn, msr, stn, abc) values (:gwn, :dwn, :cdn, :msr, :stn, :abc)",
             {{"gwn", gwn}, {"dwn", dwn}, {"cdn", cdn}, {"msr", msr}, {"stn", stn}, {"abc", abc}});
    }

    QString pdf(const QString& name = QStringLiteral("out.pdf")) const { return out.filePath(name); }

    // The record a sheet of grid `xdwn` hands over.
    static s_coln01 record(const QString& xdwn, const QString& bbm = QStringLiteral("员工信息表")) {
        s_coln01 r;
        r.xdwn = xdwn;
        r.bbm = bbm;
        r.jfmc = QStringLiteral("一号店");
        // Sheet 7, the cdn that stored layouts must carry to apply.
        r.tbh = 7;
        r.coln = QStringList{QStringLiteral("yx_"), QStringLiteral("xm")};
        return r;
    }

    std::unique_ptr<w_dwprint> open(const s_coln01& r) {
        // Resets parm so nothing from an earlier open carries over; parm is a fixture member and
        // lasts the whole test.
        parm = ui::Message();
        parm.powerobjectparm = r;
        return std::make_unique<w_dwprint>(parm);
    }

    // The form's objects of one kind created at run time (the logo, the title).
    static QList<grid::GridObject> created(const w_dwprint& w, grid::GridObject::Kind kind) {
        QList<grid::GridObject> list;
        // kForm declares no objects, so for forms built from it every match here was added by the
        // window.
        for (const grid::GridObject& o : w.printout->form().definition().objects)
            if (o.kind == kind)
                list << o;
        return list;
    }

    static QStringList column(grid::DataStore* s, const QString& name) {
        QStringList values;
        // Rows are numbered from 1; a null store yields an empty list.
        for (long long r = 1; s && r <= s->rowCount(); ++r)
            values << s->item(r, name).toString();
        return values;
    }

    ui::Message parm;
};
