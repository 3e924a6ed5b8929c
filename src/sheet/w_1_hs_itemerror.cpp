// The value-refused event of the sheet's grid: a name, or part of one, typed into a code column
// is looked up in its master table and replaced by the code; every other refused value gets the
// grid's own message, which names the column and what the value lacks.
#include "sheet/w_1_hs.h"

#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"
#include "platform/text/Number.h"
#include "sheet/PickList.h"
#include "shared/Globals.h"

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
    bool goods;
    // The matching rows for the pattern :p; goods also by the supplier :hs when one was given.
    const char* where;
    const char* code;
    const char* pickList;
};

const CodeColumn kCodeColumns[] = {
    {"hh", true, "from jsptab where na like :p", "sx#", "d_m1sp"},
    {"hs_", false, "from jbrtab where mc like :p and bx# > 0 and bx# < 10000", "bx#", "d_m1hs"},
    {"kh", false, "from jbrtab where mc like :p and bx# > 10000 and bx# < 20000", "bx#", "d_m1kh"},
    {"xln", false, "from jlqtab where lqm like :p and lb = 1 and c1 >= 10000000 and c1 < 100000000", "c1", "d_m1fl"},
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

QString fourDigits(int value) {
    // A wider number would move every later key of the argument.
    if (value < 0 || value > 9999)
        value = 0;
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

// The keys of the goods pick list by position: the customer whose wholesale prices it shows,
// the supplier, the group number (32000, no group) and from position 15 the name pattern.
QString goodsPickArgument(int customer, int supplier, const QString& pattern) {
    return fourDigits(customer) + fourDigits(supplier) + QStringLiteral("032000") + pattern;
}

}  // namespace

int w_1_hs::dw_1_itemerror(long row, const QString& dwo, const QString& data) {
    if (dwo == QLatin1String("tm") || data.isEmpty())
        return kTakeAsTyped;
    const CodeColumn* kind = codeColumn(dwo);
    if (!kind)
        return kRefuseWithMessage;

    const Search search = searchOf(data);
    const QString pattern = QLatin1Char('%') + search.text + QLatin1Char('%');
    QString where = QString::fromLatin1(kind->where);
    db::Params params{{QStringLiteral("p"), pattern}};
    if (kind->goods && search.supplier) {
        where += QStringLiteral(" or hs = :hs");
        params.insert(QStringLiteral("hs"), *search.supplier);
    }

    db::Transaction& t = db::sqlca();
    QVariant count;
    const int counted = t.selectValue(QStringLiteral("select count(*) into :n ") + where, params, count);
    t.commit();
    if (counted != db::Transaction::Success || count.toLongLong() < 1)
        return kRefuse;

    QString code;
    bool hook = false;
    if (count.toLongLong() == 1) {
        QVariant found;
        const int read = t.selectValue(
            QStringLiteral("select ") + QLatin1String(kind->code) + QStringLiteral(" into :c ") + where, params, found);
        t.commit();
        if (read != db::Transaction::Success || found.isNull())
            return kRefuse;
        // Goods numbers below 10000 are written as well: letting the grid take the typed name
        // would put 0 into the number column.
        code = QString::number(found.toLongLong());
    } else {
        const QString argument =
            kind->goods ? goodsPickArgument(g().g_au, search.supplier.value_or(0), pattern) : pattern;
        const sheet::Pick picked = sheet::pick(QLatin1String(kind->pickList) + argument, this);
        lastPick = picked.answer;
        code = picked.code;
        hook = kind->goods && code == kHookAnswer;
        if (!hook && !text::isNumber(code))
            return kRefuse;
    }

    if (!dw_1->setItem(row, dwo, hook ? 0 : text::toLongLong(code)))
        return kRefuse;
    if (hook)
        ue_dhfh2();
    dw_1->acceptText();
    dw_1_itemchanged(row, dwo, code);
    // The cell holds the code: the typed name is not taken.
    return kRefuse;
}
