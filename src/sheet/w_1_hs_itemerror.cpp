// The value-refused event of the sheet's grid: a name, or part of one, typed into a code column
// is looked up in its master table and replaced by the code; every other refused value gets the
// grid's own message, which names the column and what the value lacks.
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "sheet/NameLookup.h"

#include <optional>

namespace {

// Answers of the event.
constexpr int kRefuseWithMessage = 0;
constexpr int kRefuse = 1;
constexpr int kTakeAsTyped = 2;

// The pick list's answer for the sheet's hook instead of a goods number.
const QString kHookAnswer = QStringLiteral("_dhfh2");

struct CodeColumn {
    const char* column;
    sheet::NameTable table;
};

const CodeColumn kCodeColumns[] = {
    {"hh", sheet::NameTable::Goods},
    {"hs_", sheet::NameTable::Suppliers},
    {"kh", sheet::NameTable::Customers},
    {"xln", sheet::NameTable::Categories},
};

const CodeColumn* codeColumn(const QString& name) {
    for (const CodeColumn& c : kCodeColumns)
        if (name == QLatin1String(c.column))
            return &c;
    return nullptr;
}

struct Search {
    QString text;
    std::optional<int> supplier;
};

// "--" lets a name fragment of digits through; "=" and a number lists the goods of a supplier.
Search searchOf(QString typed) {
    if (typed.startsWith(QLatin1String("--")))
        typed.remove(0, 2);
    Search s;
    if (typed.startsWith(QLatin1Char('='))) {
        const QString number = typed.mid(1);
        // Suppliers are numbered up to 9999, and the goods pick list has four places for one.
        if (text::isNumber(number)) {
            const double n = text::toDouble(number);
            if (n > -1 && n < 10000)
                s.supplier = int(n);
        }
        typed = QStringLiteral("----");
    }
    s.text = typed;
    return s;
}

}  // namespace

int w_1_hs::dw_1_itemerror(long row, const QString& dwo, const QString& data) {
    if (dwo == QLatin1String("tm") || data.isEmpty())
        return kTakeAsTyped;
    const CodeColumn* kind = codeColumn(dwo);
    if (!kind)
        return kRefuseWithMessage;

    const Search search = searchOf(data);
    const sheet::NameMatches found = sheet::matchNames(kind->table, search.text, db::sqlca(), search.supplier);
    if (found.count < 1)
        return kRefuse;

    QString code;
    bool hook = false;
    if (found.count == 1) {
        if (!found.code)
            return kRefuse;
        // Goods numbers below 10000 are written as well: letting the grid take the typed name
        // would put 0 into the number column.
        code = QString::number(*found.code);
    } else {
        const sheet::Pick picked = sheet::pickName(kind->table, found, this, search.supplier);
        lastPick = picked.answer;
        code = picked.code;
        hook = kind->table == sheet::NameTable::Goods && code == kHookAnswer;
        if (!hook && !text::isNumber(code))
            return kRefuse;
    }

    if (!dw_1->setItem(row, dwo, hook ? 0 : text::toLongLong(code)))
        return kRefuse;
    if (hook)
        ue_dhfh2();
    dw_1->acceptText();
    dw_1_itemchanged(row, dwo, code);
    // The cell holds the code: the typed name is not taken, and the cursor stays on the code for
    // the user to see before the next move.
    return kRefuse;
}
