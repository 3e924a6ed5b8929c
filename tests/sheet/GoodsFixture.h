/*
 * Seeds a sheet test with goods, suppliers, customers, categories, second barcodes, stock and a
 * wholesale price. It opens a w_codes_hs sheet on a grid whose columns are all numbers. The sheet
 * appends its column checks and its _dhfh2 handling to log, so tests compare logged lines.
 * pickRequests reads the scripted UI's calls back, giving each request made of the w_m1 pick list
 * in order. SetUp must finish before openCodes, which needs both the grid definition and the rows.
 */
#pragma once
#include "sheet/SheetFixture.h"
#include "shared/w_m1.h"

// A sheet that records its column check and the pick list's hook.
class w_codes_hs : public w_test_hs {
    Q_OBJECT
public:
    using w_test_hs::w_test_hs;

    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override {
        // Logs row, column and data, and returns 0 for every change.
        log << QStringLiteral("itemchanged %1 %2 %3").arg(row).arg(dwo, data);
        return 0;
    }

public slots:
    void ue_dhfh2() override {
        QStringList marked;
        // The codes come from lastPick, the message the pick list last answered; with no marks the
        // list part logs as empty.
        for (qlonglong code : pickedCodes(lastPick))
            marked << QString::number(code);
        // Logs row 1's hh together with the marked codes, comma-joined.
        log << QStringLiteral("ue_dhfh2 %1 %2").arg(dw_1->item(1, QStringLiteral("hh")).toString(), marked.join(','));
    }
};

namespace sheetgrids {

// The four code columns, a barcode column and another number column, all numbers.
inline const char* const kCodes = R"json({
  "select": "SELECT yx#,ysn,gw#,xsl,ybg,ybm FROM jygtab where yx# < 0",
  "columns": [
    {"name": "hh", "db": "yx#", "type": "long", "x": 9, "width": 200, "tab": 10},
    {"name": "hs_", "db": "ysn", "type": "long", "x": 210, "width": 200, "tab": 20},
    {"name": "kh", "db": "gw#", "type": "long", "x": 420, "width": 200, "tab": 30},
    {"name": "xln", "db": "xsl", "type": "long", "x": 630, "width": 200, "tab": 40},
    {"name": "tm", "db": "ybg", "type": "long", "x": 840, "width": 200, "tab": 50},
    {"name": "sl", "db": "ybm", "type": "long", "x": 1050, "width": 200, "tab": 60}
  ]
})json";

}  // namespace sheetgrids

// Goods, suppliers, customers and categories for the lookups, the pick lists and the barcodes.
//
// goods      name          barcode        group supplier state
// 9999       单品九九      6900000099999    0     14      0
// 10000      单品一万      6900000100000    0     14      0
// 20001      纯牛奶250ml   6900000000011    0     12      0   aux. barcode 6911111111111, stock 10 + 2.5
// 20002      纯牛奶1L      6900000000028    0     12      1
// 20003      酸奶123       6900000000035    0     13      0
// 20004      零号货        6900000000042    0      0      0   a supplier 0 matches no text
// 20006/7    双码甲/乙     6900000000099    0     12/13   0   one barcode, two goods
// 20010/11   组五甲/乙     …500 / …501      5     13/14   0   aux. barcode 6922222222222 for 20010
// 20012      组负三        6900000000300   -3     14      0
// 20013      停售货        6900000000066    0     14      2   not offered by the goods pick list
// 20014      杂货          6900000000077    0   9999      0
// 100000001  整箱纯牛奶    6900000001000    0     12      0   package goods
class GoodsFixture : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // Stops when the base fixture skipped the backend or failed, since the database isn't
        // usable then.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stores the number-column grid under t_hs_codes, the name openCodes gives the sheet.
        writeGrid("t_hs_codes", sheetgrids::kCodes);
        struct Goods {
            int sx;
            const char* tm;
            const char* na;
            int thh;
            int hs;
            int bzt;
        };
        const Goods goods[] = {
            {9999, "6900000099999", "单品九九", 0, 14, 0},     {10000, "6900000100000", "单品一万", 0, 14, 0},
            {20001, "6900000000011", "纯牛奶250ml", 0, 12, 0}, {20002, "6900000000028", "纯牛奶1L", 0, 12, 1},
            {20003, "6900000000035", "酸奶123", 0, 13, 0},     {20004, "6900000000042", "零号货", 0, 0, 0},
            {20006, "6900000000099", "双码甲", 0, 12, 0},      {20007, "6900000000099", "双码乙", 0, 13, 0},
            {20010, "6900000000500", "组五甲", 5, 13, 0},      {20011, "6900000000501", "组五乙", 5, 14, 0},
            {20012, "6900000000300", "组负三", -3, 14, 0},     {20013, "6900000000066", "停售货", 0, 14, 2},
            {20014, "6900000000077", "杂货", 0, 9999, 0},      {100000001, "6900000001000", "整箱纯牛奶", 0, 12, 0},
        };
        for (const Goods& x : goods)
            exec(QStringLiteral("insert into jsptab (sx#, tm, na, thh, hs, bzt) values (:sx, :tm, :na, :thh, :hs, :bzt)"),
                 {{"sx", x.sx}, {"tm", x.tm}, {"na", QString::fromUtf8(x.na)}, {"thh", x.thh}, {"hs", x.hs}, {"bzt", x.bzt}});
        // 20001 and 20010 also answer to these second barcodes, stored in s_sp1.
        const std::pair<const char*, int> aux[] = {{"6911111111111", 20001}, {"6922222222222", 20010}};
        for (const auto& [tm, sx] : aux)
            exec(QStringLiteral("insert into s_sp1 (sx1, tm1) values (:sx, :tm)"), {{"sx", sx}, {"tm", tm}});
        struct Partner {
            int bx;
            const char* mc;
            int lb;
        };
        // Kind 0 rows are suppliers; 10005 and 10006 share kind 2001, and 10007 is kind 2002.
        const Partner partners[] = {{12, "光明乳业", 0},       {13, "蒙牛乳业", 0},       {14, "新希望", 0},
                                    {9999, "其他货商", 0},     {10005, "阳光超市", 2001}, {10006, "阳光便利", 2001},
                                    {10007, "李记", 2002}};
        for (const Partner& p : partners)
            exec(QStringLiteral("insert into jbrtab (bx#, mc, lb) values (:bx, :mc, :lb)"),
                 {{"bx", p.bx}, {"mc", QString::fromUtf8(p.mc)}, {"lb", p.lb}});
        // Codes gain two digits per level below 10, and 10010103 has kind 4 where the rest have 1.
        const Partner categories[] = {{10, "乳品", 1},          {1001, "乳制品", 1},        {100101, "液态奶", 1},
                                      {10010101, "纯牛奶", 1}, {10010102, "酸牛奶", 1}, {10010103, "纯牛奶批发", 4}};
        for (const Partner& c : categories)
            exec(QStringLiteral("insert into jlqtab (c1, lqm, lb) values (:c1, :lqm, :lb)"),
                 {{"c1", c.bx}, {"lqm", QString::fromUtf8(c.mc)}, {"lb", c.lb}});
        // Two stock rows for 20001, summing to 12.5.
        exec(QStringLiteral("insert into jkcxtab (ks#, yl) values (20001, 10), (20001, 2.5)"));
        // Only customer 10005 has a wholesale price, and only for 20001.
        exec(QStringLiteral("insert into s_pfsp (kh#, hh#, pfj) values (10005, 20001, 3.2)"));
    }

    testframe::SheetHandle<w_codes_hs> openCodes() {
        // Registration must come first, since the frame creates the sheet by this name.
        sheet::registerSheet<w_codes_hs>(QStringLiteral("w_codes_hs"));
        // Starts from an editable sheet parameter and swaps in the number-column grid.
        s_w0 parm = editable();
        parm.dw = QStringLiteral("t_hs_codes");
        auto sheet = frame.open<w_codes_hs>(parm);
        // Clears what opening logged, so a test's log holds only its own actions.
        sheet->log.clear();
        return sheet;
    }

    // The requests made of the pick list, in order.
    QStringList pickRequests() {
        QStringList out;
        for (const auto& c : ui->calls())
            if (c.kind == ui::ScriptedService::Kind::Window && c.name == QLatin1String("w_m1"))
                out << c.parm.stringparm;
        return out;
    }
};
