#pragma once
#include <QString>

namespace db {
class Transaction;
}

// The goods item's main barcode for an auxiliary barcode of s_sp1; any other code as it is.
QString mainBarcode(db::Transaction& t, const QString& code);
