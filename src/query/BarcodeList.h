#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace query {

// The goods barcodes that a typed list of codes (one a line) stands for, in line order: each
// code is cut to 13 bytes; an auxiliary barcode becomes its goods item's main barcode; a barcode
// of goods in a group becomes the main barcodes of every goods item of the group; a code found
// nowhere stays as typed. Empty lines before the first value are dropped, later ones stay as
// empty values. The typed codes reach the database only as bound values.
QStringList resolveBarcodes(const QString& lines, db::Transaction& t);

}  // namespace query
