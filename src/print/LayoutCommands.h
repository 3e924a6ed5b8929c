#pragma once
#include <QString>
#include <QStringList>

// Change commands built from the stored column layouts of table i_dzbgj. The stored text comes
// from the database, so only its checked parts reach a command: a column name must be a plain
// name, widths and positions are read as whole numbers and written back as numbers. An entry that
// fails a check is left out.
namespace print {

// A grid column name as the definitions write it ("yx_", "c_5").
bool isColumnName(const QString& name);

// Kind 1, "name:width/x," per column. `widths` holds "name.width='w' " per entry, `positions`
// "name.x='x' "; text after the last "," is not an entry.
struct Geometry {
    QString widths;
    QString positions;
};
Geometry geometryCommands(const QString& stored);

// Kind 2, "name," per hidden column: the names before each ",", in order.
QStringList hiddenColumns(const QString& stored);

// Hides a column together with its four header texts (_t, _1t, _2t, _3t).
QString hideCommand(const QString& column);

}  // namespace print
