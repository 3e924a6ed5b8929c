/*
 * Finds an auxiliary barcode in s_sp1 and returns its item's jsptab main barcode; any code not
 * found, or with a null main barcode, comes back unchanged.
 */
#include "shared/Barcodes.h"

#include "platform/db/Transaction.h"

QString mainBarcode(db::Transaction& t, const QString& code) {
    QVariant main;
    const int found = t.selectValue(QStringLiteral("select jsptab.tm into :tm from jsptab, s_sp1 "
                                                   "where jsptab.sx# = s_sp1.sx1 and s_sp1.tm1 = :code"),
                                    {{QStringLiteral("code"), code}}, main);
    // Commits whatever the lookup returned, ending the unit of work.
    t.commit();
    return found == db::Transaction::Success && !main.isNull() ? main.toString() : code;
}
