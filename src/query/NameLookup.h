#pragma once
#include <QString>
#include <optional>

class QWidget;

namespace db {
class Transaction;
}

namespace query {

// Whether a picker column takes a typed name: hsn (suppliers), khn (customers), xln (goods
// categories of eight digits).
bool takesNames(const QString& column);

// The code for a text typed into such a column, found by the text's occurrence in the names (the
// text enters the pattern "%text%" as a bound value, so "%" and "_" in it act as wildcards):
// one match gives its code, several are offered in the pick list w_m1, none gives 0. Nothing
// when the column takes no names or the pick list was left without a choice.
std::optional<qint64> lookUpName(const QString& column, const QString& typed, db::Transaction& t,
                                 QWidget* parent = nullptr);

}  // namespace query
