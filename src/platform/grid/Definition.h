#pragma once
#include "platform/grid/ColumnType.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace grid {

class Expression;
class ExpressionContext;

// A grid definition, read from grids/NAME.json (compiled in as ":/grids/NAME.json"); the format
// is described in grids/README.md. In short:
//
//   { "select": "SELECT yx#,xm FROM jygtab where yx#>:n",     system SQL, kept as text
//     "arguments": [ {"name": "n", "type": "number"} ],        number | string | date | datetime
//     "table": "jygtab",                                       update table; none = read only
//     "bands": {"header": 76, "detail": 76, "summary": 76, "footer": 0},
//     "color": 16777215, "rowColor": "if(Mod(GetRow(),4)=0,RGB(255,255,200),RGB(255,255,255))",
//     "pointer": "C:\\TP\\T_tpb.cur", "nUp": 1,
//     "columns": [ {"name": "yx_", "db": "yx#", "type": "long", "key": true, "update": true,
//                   "header": "员工号", "x": 9, "width": 242, "tab": 10, "format": "#0",
//                   "initial": 0 | "today" | "empty", "visible": true, "suppress": false,
//                   "protect": "if(xm<>'',1,0)", "color": "...", "background": "...",
//                   "edit": {"style": "edit", "limit": 8} } ],
//     "objects": [ {"name": "xm_1t", "kind": "compute", "band": "summary",
//                   "expression": "count(xm for all)", "x": 261, "y": 4, "width": 370, "height": 60} ],
//     "reports": [ {"name": "aaa", "grid": "dw_6_yg", "arguments": ["ls", "jt"]} ] }
//
// Widths, heights and positions are in definition units and are kept exactly as written.

// An expression attribute: the text as written, parsed once and shared by copies.
struct Dynamic {
    QString text;
    std::shared_ptr<const Expression> compiled;

    bool isEmpty() const { return text.trimmed().isEmpty(); }
    // An invalid QVariant for an empty or unparsable expression.
    QVariant evaluate(const ExpressionContext& ctx) const;
    // Empty text gives an empty attribute; false with `error` set when the text does not parse.
    static bool make(const QString& text, Dynamic& out, QString* error = nullptr);
};

struct EditStyle {
    enum Kind { Edit, Mask, CodeTable, CheckBox, DropDown };
    Kind kind = Edit;
    int limit = 0;       // bytes a typed text may have; 0: the column's length
    QString mask;        // Mask
    struct Entry {
        QString display;
        QVariant data;
    };
    QList<Entry> values; // CodeTable (also the choices of a DropDown without a child grid)
    QVariant on = 1;     // CheckBox
    QVariant off = 0;
    QString grid;        // DropDown: the child definition, its shown and its stored column
    QString displayColumn;
    QString dataColumn;

    static QString kindName(Kind k);
    static bool kindFromName(const QString& name, Kind& out);
    // The display text of a data value: the code table's entry, else the value's own text.
    QString displayOf(const QVariant& data, const QString& plain) const;
};

struct Column {
    enum class Initial { None, Value, Today, Empty };

    QString name;        // "yx_" for the database's "yx#"
    QString dbName;      // a table column, or an SQL expression ("ybm-ybm/10*10")
    ColumnType type;
    bool key = false;
    bool updatable = false;
    Initial initial = Initial::None;
    QVariant initialValue;
    int x = 0;
    int width = 0;
    int tabOrder = 0;    // 0: display only
    bool visible = true;
    QString format;
    EditStyle edit;
    bool suppressRepeats = false;
    Dynamic protect;
    Dynamic color;
    Dynamic background;
    QHash<QString, QString> extra;  // further attributes set at run time, by lower-case name

    // A plain table column, as opposed to an expression computed by the server.
    bool isTableColumn() const;
    int byteLimit() const { return edit.limit > 0 ? edit.limit : type.length(); }
    // The value a new row starts with.
    QVariant initialFor() const;
};

enum class Band { Header, Detail, Summary, Footer };

struct GridObject {
    enum Kind { Text, Compute, Bitmap, Line, Report };
    QString name;
    Kind kind = Text;
    Band band = Band::Header;
    QString text;        // Text; Bitmap: the file name; Report: the nested definition
    Dynamic expression;  // Compute
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    QString format;
    Dynamic color;
    Dynamic background;
    QString alignment;   // "left", "center", "right"
    QStringList arguments;  // Report: the names of the values it is retrieved with
    QHash<QString, QString> extra;

    static QString kindName(Kind k);
    static bool kindFromName(const QString& name, Kind& out);
};

QString bandName(Band b);
bool bandFromName(const QString& name, Band& out);

struct Argument {
    enum Type { Number, String, Date, DateTime };
    QString name;
    Type type = Number;
    static QString typeName(Type t);
    static bool typeFromName(const QString& name, Type& out);
};

class Definition {
public:
    QString name;
    QString fileName;
    QString select;
    QList<Argument> arguments;
    QList<Column> columns;
    QList<GridObject> objects;  // texts, computed fields, bitmaps and nested reports
    QString table;              // update table; empty: read only
    int bandHeight[4] = {0, 0, 0, 0};  // by Band
    int color = 16777215;
    Dynamic rowColor;           // background of each detail row
    QString pointer;
    int nUp = 1;
    bool readOnly = false;
    QHash<QString, QString> extra;

    bool isEmpty() const { return columns.isEmpty(); }

    // Reads the definition of that name: from the folders given by setSearchPath() first, then
    // from the compiled-in ":/grids/". A name that no file bears gives an empty definition (no
    // columns, no SELECT) and the error; a malformed file gives an empty definition and an error
    // that names the file and the place. Parsed definitions are kept, so each file and its
    // expressions are read once.
    static Definition load(const QString& name, QString* error = nullptr);
    static Definition fromJson(const QByteArray& json, const QString& fileName, QString* error = nullptr);
    static void setSearchPath(const QStringList& folders);
    static QStringList searchPath();
    static void clearCache();

    // 0-based index of a column by name or by "#n" (1-based number); -1 when there is none.
    int columnIndex(const QString& name) const;
    int objectIndex(const QString& name) const;
    QStringList keyColumns() const;  // names of the key columns

    // Attributes by text, blank-separated "object.attribute" items, one answer a line; "!" for an
    // unknown object or attribute. Objects: a column by name or "#n", a text, computed field,
    // bitmap or report by name, and "Grid" for the whole definition ("Grid.Table.Select",
    // "Grid.Column.Count", "Grid.Color", "Grid.Header.Height"...).
    QString describe(const QString& attributes) const;
    // Blank-separated changes "object.attribute=value" (the value bare or between ' or ", in
    // which "~" takes the next character as it is; ~t, ~n and ~r are tab and line breaks),
    // "create KIND(attribute=value ...)" and "destroy NAME". A change naming an unknown object
    // or attribute, or with a value that does not fit, is skipped and the others apply. Returns
    // an empty text when every change applied, otherwise the reasons of the skipped ones; a text
    // that does not parse changes nothing.
    QString modify(const QString& changes);

    // A value written so that modify() takes it back unchanged, quotes included.
    static QString quote(const QString& value, QChar quoteChar = QLatin1Char('\''));
};

}  // namespace grid
