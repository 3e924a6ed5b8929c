#pragma once
#include "sheet/PickList.h"

#include <QString>
#include <optional>

class QWidget;

namespace db {
class Transaction;
}

namespace sheet {

// The master tables whose names may be typed where their code is asked for. Suppliers are
// numbered 1..9999 and customers 10001..19999 in one partner table; goods categories that take
// names have eight digits.
enum class NameTable { Goods, Suppliers, Customers, Categories };

// The rows of a table whose name holds a typed text. The text enters the pattern "%text%" as a
// bound value, so "%" and "_" in it act as wildcards.
struct NameMatches {
    QString pattern;             // "%text%"
    long long count = -1;        // -1 when the database did not answer
    std::optional<qint64> code;  // with one row: its code (nothing when the database did not answer)
};

// Counts the matching rows and, for exactly one, reads its code. A supplier number widens the
// goods to that supplier's goods; the other tables ignore it.
NameMatches matchNames(NameTable table, const QString& typed, db::Transaction& t,
                       std::optional<int> supplier = std::nullopt);

// Offers the matches in the pick list w_m1. The goods list shows the wholesale prices of the
// customer g_au and starts at the supplier's goods when one is given.
Pick pickName(NameTable table, const NameMatches& matches, QWidget* parent, std::optional<int> supplier = std::nullopt);

}  // namespace sheet
