/*
 * Turns grid definition JSON into Definition values and caches them by name. load() resolves a
 * plain name to NAME.json in the search folders and then the compiled-in resources, and passes the
 * bytes to fromJson(). fromJson() reports JSON syntax errors by line and column and otherwise runs
 * parse(). parse() drives one Reader through the top level, print settings, bands, arguments,
 * columns, objects and reports; the Reader keeps only the first fault, and any fault yields an
 * empty Definition. load() stores each result and its error text in a mutex-guarded cache, which
 * setSearchPath() and clearCache() empty.
 */
#include "platform/grid/Definition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace grid {
namespace {

// Reads one definition file; the first fault ends the reading with the place where it was found.
class Reader {
public:
    explicit Reader(QString fileName) : file_(std::move(fileName)) {}

    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }

    // Only the first fault is kept; later calls are ignored. Readers can therefore keep going
    // after a fault and return defaults without hiding the place of the first problem.
    void fail(const QString& place, const QString& what) {
        if (error_.isEmpty())
            error_ = QStringLiteral("%1: %2: %3").arg(file_, place, what);
    }

    // Every key of o must be in allowed, compared case-sensitively, so "Name" is unknown. Each
    // unknown key calls fail(), but only the first reaches the error.
    void checkKeys(const QJsonObject& o, const QString& place, std::initializer_list<const char*> allowed) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : allowed)
                known = known || it.key() == QLatin1String(k);
            if (!known)
                fail(place, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
    }

    // A missing or null key gives def. Any other non-text value records a fault and returns
    // toString(), which is empty for non-strings.
    QString string(const QJsonObject& o, const char* key, const QString& place, const QString& def = {}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isString())
            fail(place + '.' + key, QStringLiteral("a text is expected"));
        return v.toString();
    }

    // Accepts only JSON numbers that are whole, at least min and at most 1e9. For example 76
    // passes, while 7.5 or -1 record a fault and return def. A non-number gets -1e300, which is
    // below any min. A missing or null key gives def without checking it against min.
    int integer(const QJsonObject& o, const char* key, const QString& place, int def = 0, int min = 0) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != double(qint64(d)) || d < min || d > 1e9) {
            fail(place + '.' + key, QStringLiteral("a whole number of at least %1 is expected").arg(min));
            return def;
        }
        return int(d);
    }

    // A missing or null key gives def. A value that is not a boolean records a fault and also
    // returns def.
    bool boolean(const QJsonObject& o, const char* key, const QString& place, bool def) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isBool())
            fail(place + '.' + key, QStringLiteral("true or false is expected"));
        return v.toBool(def);
    }

    // A number becomes its whole-number text, cut toward zero, so 255 is stored as the expression
    // "255" and 2.7 as "2". A missing or null key, or a value of the wrong type, leaves the text
    // empty, which gives an empty Dynamic. A parse error quotes the expression.
    Dynamic dynamic(const QJsonObject& o, const char* key, const QString& place) {
        const QJsonValue v = o.value(QLatin1String(key));
        QString text;
        if (v.isDouble())
            text = QString::number(qint64(v.toDouble()));
        else if (v.isString())
            text = v.toString();
        else if (!v.isUndefined() && !v.isNull())
            fail(place + '.' + key, QStringLiteral("an expression or a number is expected"));
        Dynamic d;
        QString why;
        if (!Dynamic::make(text, d, &why))
            fail(place + '.' + key, QStringLiteral("expression \"%1\": %2").arg(text, why));
        return d;
    }

    // A name starts with an ASCII letter or underscore and continues with letters, digits, "_" or
    // "#". An empty value is a fault only when required, and it is returned as empty either way.
    QString identifier(const QJsonObject& o, const char* key, const QString& place, bool required) {
        static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_#]*$)"));
        const QString s = string(o, key, place);
        if (s.isEmpty()) {
            if (required)
                fail(place + '.' + key, QStringLiteral("a name is required"));
            return s;
        }
        if (!re.match(s).hasMatch())
            fail(place + '.' + key, QStringLiteral("\"%1\" is not a name").arg(s));
        return s;
    }

private:
    QString file_;
    QString error_;
};

// Whole numbers become qlonglong, other numbers double, booleans 1 or 0, and strings stay text;
// arrays, objects and null give an invalid QVariant. So 3.0 gives 3, and 3.5 stays 3.5.
QVariant scalar(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QVariant(qlonglong(d));
        return d;
    }
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return {};
}

// Code table data is checked against c.type, so readColumn() must set the type before calling
// this. Each edit style then has its own needs: a code table needs values, a drop-down needs grid,
// display and data, and a mask edit needs a mask.
void readEdit(Reader& r, const QJsonObject& o, const QString& place, Column& c) {
    r.checkKeys(o, place, {"style", "limit", "mask", "values", "on", "off", "grid", "display", "data"});
    EditStyle& e = c.edit;
    const QString style = r.string(o, "style", place, QStringLiteral("edit"));
    if (!EditStyle::kindFromName(style, e.kind))
        r.fail(place + ".style", QStringLiteral("unknown edit style \"%1\"").arg(style));
    e.limit = r.integer(o, "limit", place);
    e.mask = r.string(o, "mask", place);
    const QJsonValue values = o.value(QLatin1String("values"));
    if (!values.isUndefined()) {
        if (!values.isArray())
            r.fail(place + ".values", QStringLiteral("a list of [display, data] pairs is expected"));
        const QJsonArray list = values.toArray();
        for (int i = 0; i < list.size(); ++i) {
            const QJsonArray pair = list[i].toArray();
            // toArray() is empty for a non-array, so the size check also catches items that are
            // not arrays. The first bad pair ends the block, since only the first fault is kept
            // anyway.
            if (!list[i].isArray() || pair.size() != 2 || !pair[0].isString()) {
                r.fail(QStringLiteral("%1.values[%2]").arg(place).arg(i), QStringLiteral("a pair [display, data] is expected"));
                return;
            }
            QVariant data;
            if (!c.type.fromValue(scalar(pair[1]), data)) {
                r.fail(QStringLiteral("%1.values[%2]").arg(place).arg(i),
                       QStringLiteral("the data value does not fit the column's type"));
                return;
            }
            e.values.append({pair[0].toString(), data});
        }
    }
    // on and off keep EditStyle's defaults of 1 and 0 unless given, and they are not checked
    // against the column type.
    if (o.contains(QLatin1String("on")))
        e.on = scalar(o.value(QLatin1String("on")));
    if (o.contains(QLatin1String("off")))
        e.off = scalar(o.value(QLatin1String("off")));
    e.grid = r.identifier(o, "grid", place, false);
    e.displayColumn = r.identifier(o, "display", place, false);
    e.dataColumn = r.identifier(o, "data", place, false);
    if (e.kind == EditStyle::CodeTable && e.values.isEmpty())
        r.fail(place + ".values", QStringLiteral("a code table needs values"));
    if (e.kind == EditStyle::DropDown && (e.grid.isEmpty() || e.displayColumn.isEmpty() || e.dataColumn.isEmpty()))
        r.fail(place, QStringLiteral("a drop-down needs \"grid\", \"display\" and \"data\""));
    if (e.kind == EditStyle::Mask && e.mask.isEmpty())
        r.fail(place + ".mask", QStringLiteral("a mask edit needs a mask"));
}

// Reads one column and appends it to d. Header texts use d's header band height, so parse() must
// read the bands before the columns.
void readColumn(Reader& r, const QJsonObject& o, const QString& place, Definition& d) {
    r.checkKeys(o, place, {"name", "db", "type", "length", "scale", "key", "update", "initial", "x", "width", "tab",
                           "visible", "format", "edit", "suppress", "protect", "color", "background", "header"});
    Column c;
    c.name = r.identifier(o, "name", place, true);
    if (c.name.contains(QLatin1Char('#')))
        r.fail(place + ".name", QStringLiteral("a column name uses \"_\" where the database has \"#\""));
    // db defaults to the column name and is trimmed before isTableColumn() judges it.
    c.dbName = r.string(o, "db", place, c.name).trimmed();
    const QString typeName = r.string(o, "type", place);
    // length and scale are read as whole numbers that default to 0 and go to ColumnType::parse()
    // together with the type name.
    if (!ColumnType::parse(typeName, r.integer(o, "length", place), r.integer(o, "scale", place), c.type))
        r.fail(place + ".type", QStringLiteral("unknown type \"%1\"").arg(typeName));
    c.key = r.boolean(o, "key", place, false);
    c.updatable = r.boolean(o, "update", place, false);
    if ((c.key || c.updatable) && !c.isTableColumn())
        r.fail(place + ".db", QStringLiteral("\"%1\" is an expression and cannot be a key or be updated").arg(c.dbName));
    // "today" and "empty" are keywords only as exact lower-case strings; any other value, even
    // "Today", becomes a fixed initial. A fixed initial must convert with the column's type, but
    // the unconverted scalar is what is stored.
    const QJsonValue init = o.value(QLatin1String("initial"));
    if (init.isString() && init.toString() == QLatin1String("today")) {
        c.initial = Column::Initial::Today;
        if (c.type.kind() != ColumnType::Date && c.type.kind() != ColumnType::DateTime)
            r.fail(place + ".initial", QStringLiteral("\"today\" needs a date column"));
    } else if (init.isString() && init.toString() == QLatin1String("empty")) {
        c.initial = Column::Initial::Empty;
    } else if (!init.isUndefined() && !init.isNull()) {
        c.initial = Column::Initial::Value;
        c.initialValue = scalar(init);
        QVariant v;
        if (!c.type.fromValue(c.initialValue, v))
            r.fail(place + ".initial", QStringLiteral("the value does not fit the column's type"));
    }
    c.x = r.integer(o, "x", place);
    c.width = r.integer(o, "width", place);
    c.tabOrder = r.integer(o, "tab", place);
    c.visible = r.boolean(o, "visible", place, true);
    c.format = r.string(o, "format", place);
    c.suppressRepeats = r.boolean(o, "suppress", place, false);
    c.protect = r.dynamic(o, "protect", place);
    c.color = r.dynamic(o, "color", place);
    c.background = r.dynamic(o, "background", place);
    if (o.contains(QLatin1String("edit"))) {
        if (!o.value(QLatin1String("edit")).isObject())
            r.fail(place + ".edit", QStringLiteral("an object is expected"));
        readEdit(r, o.value(QLatin1String("edit")).toObject(), place + ".edit", c);
    }
    if (o.contains(QLatin1String("header"))) {
        // The header text of a column is an object of its own, named after the column with "_t".
        GridObject t;
        t.name = c.name + QStringLiteral("_t");
        t.kind = GridObject::Text;
        t.band = Band::Header;
        t.text = r.string(o, "header", place);
        t.x = c.x;
        t.width = c.width;
        // The header text is 60 high and sits 8 above the bottom of the header band: a band of 76
        // puts it at y 8, and a shorter band clamps it to 0.
        t.height = 60;
        t.y = qMax(0, d.bandHeight[int(Band::Header)] - t.height - 8);
        t.visible = c.visible;
        t.alignment = QStringLiteral("center");
        d.objects.append(t);
    }
    d.columns.append(c);
}

// Reads a text, computed field, bitmap or report into an object. The single text field holds file
// for a bitmap, the required grid name for a report, and text otherwise. A computed field needs a
// non-empty expression. Argument entries that are not strings become empty names.
void readObject(Reader& r, const QJsonObject& o, const QString& place, Definition& d) {
    r.checkKeys(o, place, {"name", "kind", "band", "text", "expression", "x", "y", "width", "height", "visible", "format",
                           "color", "background", "alignment", "file", "grid", "arguments"});
    GridObject t;
    t.name = r.identifier(o, "name", place, true);
    const QString kind = r.string(o, "kind", place, QStringLiteral("text"));
    if (!GridObject::kindFromName(kind, t.kind))
        r.fail(place + ".kind", QStringLiteral("unknown kind \"%1\"").arg(kind));
    const QString band = r.string(o, "band", place, QStringLiteral("header"));
    if (!bandFromName(band, t.band))
        r.fail(place + ".band", QStringLiteral("unknown band \"%1\"").arg(band));
    t.text = t.kind == GridObject::Bitmap ? r.string(o, "file", place)
             : t.kind == GridObject::Report ? r.identifier(o, "grid", place, true)
                                            : r.string(o, "text", place);
    t.expression = r.dynamic(o, "expression", place);
    if (t.kind == GridObject::Compute && t.expression.isEmpty())
        r.fail(place + ".expression", QStringLiteral("a computed field needs an expression"));
    t.x = r.integer(o, "x", place);
    t.y = r.integer(o, "y", place);
    t.width = r.integer(o, "width", place);
    t.height = r.integer(o, "height", place);
    t.visible = r.boolean(o, "visible", place, true);
    t.format = r.string(o, "format", place);
    t.color = r.dynamic(o, "color", place);
    t.background = r.dynamic(o, "background", place);
    t.alignment = r.string(o, "alignment", place);
    for (const QJsonValue& a : o.value(QLatin1String("arguments")).toArray())
        t.arguments << a.toString();
    d.objects.append(t);
}

// The print settings a print form starts with (grid::PrintForm takes them over).
void readPrint(Reader& r, const QJsonObject& o, Definition& d) {
    // Print settings are stored in extra as text under print.* names. orientation must be 0 to 2,
    // paper one of 0, 1, 3, 8 or 9, preview becomes yes/no, and zoom must be at least 10, with 100
    // when null.
    const QString place = QStringLiteral("print");
    r.checkKeys(o, place, {"orientation", "paper", "preview", "zoom"});
    if (o.contains(QLatin1String("orientation"))) {
        const int code = r.integer(o, "orientation", place);
        if (code > 2)
            r.fail(place + QStringLiteral(".orientation"), QStringLiteral("0, 1 or 2 is expected"));
        d.extra.insert(QStringLiteral("print.orientation"), QString::number(code));
    }
    if (o.contains(QLatin1String("paper"))) {
        const int code = r.integer(o, "paper", place);
        if (code != 0 && code != 1 && code != 3 && code != 8 && code != 9)
            r.fail(place + QStringLiteral(".paper"), QStringLiteral("0, 1, 3, 8 or 9 is expected"));
        d.extra.insert(QStringLiteral("print.paper.size"), QString::number(code));
    }
    if (o.contains(QLatin1String("preview")))
        d.extra.insert(QStringLiteral("print.preview"), r.boolean(o, "preview", place, false) ? QStringLiteral("yes") : QStringLiteral("no"));
    if (o.contains(QLatin1String("zoom")))
        d.extra.insert(QStringLiteral("print.preview.zoom"), QString::number(r.integer(o, "zoom", place, 100, 10)));
}

// Top-level fields and bands are read before the columns, because column header texts take their
// position from the header band. Each list stops at the first fault, and the whole parse then
// returns an empty Definition.
Definition parse(const QJsonObject& root, Reader& r) {
    Definition d;
    r.checkKeys(root, QStringLiteral("top"), {"select", "arguments", "table", "bands", "color", "rowColor", "pointer",
                                              "nUp", "readOnly", "columns", "objects", "reports", "print", "comment"});
    const QString top = QStringLiteral("top");
    d.select = r.string(root, "select", top);
    d.table = r.identifier(root, "table", top, false);
    d.color = r.integer(root, "color", top, 16777215);
    d.rowColor = r.dynamic(root, "rowColor", top);
    d.pointer = r.string(root, "pointer", top);
    d.nUp = r.integer(root, "nUp", top, 1, 1);
    d.readOnly = r.boolean(root, "readOnly", top, false);

    readPrint(r, root.value(QLatin1String("print")).toObject(), d);

    const QJsonObject bands = root.value(QLatin1String("bands")).toObject();
    r.checkKeys(bands, QStringLiteral("bands"), {"header", "detail", "summary", "footer"});
    // Missing bands default to 76 for header and detail and to 0 for summary and footer. The array
    // is indexed by Band's order.
    const int defaults[4] = {76, 76, 0, 0};
    for (Band b : {Band::Header, Band::Detail, Band::Summary, Band::Footer})
        d.bandHeight[int(b)] = r.integer(bands, bandName(b).toLatin1().constData(), QStringLiteral("bands"), defaults[int(b)]);

    const QJsonArray args = root.value(QLatin1String("arguments")).toArray();
    for (int i = 0; i < args.size(); ++i) {
        const QString place = QStringLiteral("arguments[%1]").arg(i);
        const QJsonObject a = args[i].toObject();
        r.checkKeys(a, place, {"name", "type"});
        Argument arg;
        arg.name = r.identifier(a, "name", place, true);
        const QString type = r.string(a, "type", place, QStringLiteral("number"));
        if (!Argument::typeFromName(type, arg.type))
            r.fail(place + ".type", QStringLiteral("unknown argument type \"%1\"").arg(type));
        d.arguments.append(arg);
    }

    const QJsonArray columns = root.value(QLatin1String("columns")).toArray();
    for (int i = 0; i < columns.size() && !r.failed(); ++i) {
        if (!columns[i].isObject())
            r.fail(QStringLiteral("columns[%1]").arg(i), QStringLiteral("an object is expected"));
        readColumn(r, columns[i].toObject(), QStringLiteral("columns[%1]").arg(i), d);
    }
    const QJsonArray objects = root.value(QLatin1String("objects")).toArray();
    for (int i = 0; i < objects.size() && !r.failed(); ++i)
        readObject(r, objects[i].toObject(), QStringLiteral("objects[%1]").arg(i), d);
    const QJsonArray reports = root.value(QLatin1String("reports")).toArray();
    // A report's kind is forced to report, overriding any kind it states, and its band is detail
    // unless it gives one.
    for (int i = 0; i < reports.size() && !r.failed(); ++i) {
        QJsonObject o = reports[i].toObject();
        o.insert(QStringLiteral("kind"), QStringLiteral("report"));
        if (!o.contains(QLatin1String("band")))
            o.insert(QStringLiteral("band"), QStringLiteral("detail"));
        readObject(r, o, QStringLiteral("reports[%1]").arg(i), d);
    }
    if (r.failed())
        return {};

    // Columns and objects share one set of names compared without regard to case. A column yx_ and
    // its header text yx__t never clash, but an object YX_ beside the column yx_ is refused.
    QSet<QString> names;
    for (int i = 0; i < d.columns.size(); ++i) {
        const QString n = d.columns[i].name.toLower();
        if (names.contains(n))
            r.fail(QStringLiteral("columns[%1].name").arg(i), QStringLiteral("\"%1\" is named twice").arg(d.columns[i].name));
        names.insert(n);
    }
    for (int i = 0; i < d.objects.size(); ++i) {
        const QString n = d.objects[i].name.toLower();
        if (names.contains(n))
            r.fail(QStringLiteral("objects"), QStringLiteral("\"%1\" is named twice").arg(d.objects[i].name));
        names.insert(n);
    }
    // Cross checks: a grid with columns needs a SELECT, an update table needs at least one key
    // column, and without a table no column may be updatable.
    if (!d.columns.isEmpty() && d.select.trimmed().isEmpty())
        r.fail(top + ".select", QStringLiteral("a definition with columns needs a SELECT"));
    if (!d.table.isEmpty() && d.keyColumns().isEmpty())
        r.fail(top + ".table", QStringLiteral("an update table needs key columns"));
    if (d.table.isEmpty()) {
        for (int i = 0; i < d.columns.size(); ++i)
            if (d.columns[i].updatable)
                r.fail(QStringLiteral("columns[%1].update").arg(i), QStringLiteral("updatable column without an update table"));
    }
    return r.failed() ? Definition() : d;
}

QString placeOf(const QByteArray& json, int offset) {
    int line = 1, col = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            col = 1;
        } else if ((json[i] & 0xC0) != 0x80) {
            ++col;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(col);
}

// Process-wide state for load(): the search folders and, for each requested name, the parsed
// Definition and its error text, all guarded by mutex.
struct Cache {
    QMutex mutex;
    QStringList folders;
    QHash<QString, Definition> definitions;
    QHash<QString, QString> errors;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

// A syntax error names the file with a line and column; a top level that is not an object is
// refused; otherwise parse() decides. fileName is set even on failure, and a given error is
// overwritten, with an empty text on success.
Definition Definition::fromJson(const QByteArray& json, const QString& fileName, QString* error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    QString why;
    Definition d;
    if (pe.error != QJsonParseError::NoError) {
        why = QStringLiteral("%1: %2: %3").arg(fileName, placeOf(json, pe.offset), pe.errorString());
    } else if (!doc.isObject()) {
        why = QStringLiteral("%1: top: an object is expected").arg(fileName);
    } else {
        Reader r(fileName);
        d = parse(doc.object(), r);
        why = r.error();
    }
    if (error)
        *error = why;
    d.fileName = fileName;
    return d;
}

// A cached name returns the stored Definition and its stored error, so a missing or broken file
// reports the same error on every call until the cache is cleared. Names are keys exactly as
// given, so names differing only in case get separate entries.
Definition Definition::load(const QString& name, QString* error) {
    static const QRegularExpression safe(QStringLiteral(R"(^[A-Za-z0-9_]+$)"));
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    if (auto it = c.definitions.constFind(name); it != c.definitions.constEnd()) {
        if (error)
            *error = c.errors.value(name);
        return *it;
    }
    QString why;
    Definition d;
    QString path;
    // Names come from sheet parameters: only plain names reach the file system.
    if (safe.match(name).hasMatch()) {
        // Folders are searched in the order setSearchPath() gave, and the first existing NAME.json
        // wins. The resource is used only when no folder has the file.
        for (const QString& folder : c.folders) {
            const QString p = folder + QLatin1Char('/') + name + QStringLiteral(".json");
            if (QFile::exists(p)) {
                path = p;
                break;
            }
        }
        const QString resource = QStringLiteral(":/grids/") + name + QStringLiteral(".json");
        if (path.isEmpty() && QFile::exists(resource))
            path = resource;
    }
    if (path.isEmpty()) {
        why = QStringLiteral("表格定义 \"%1\" 不存在").arg(name);
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            why = QStringLiteral("%1: %2").arg(path, f.errorString());
        else
            d = fromJson(f.readAll(), path, &why);
    }
    // Any failure gives an empty definition that still carries the name and path, and it is cached
    // just as a success is.
    if (!why.isEmpty())
        d = Definition();
    d.name = name;
    d.fileName = path;
    c.definitions.insert(name, d);
    c.errors.insert(name, why);
    if (error)
        *error = why;
    return d;
}

// Replacing the folders also empties the cache, so later loads look again in the new folders.
void Definition::setSearchPath(const QStringList& folders) {
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.folders = folders;
    c.definitions.clear();
    c.errors.clear();
}

QStringList Definition::searchPath() {
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    return c.folders;
}

// Drops every cached definition and error; the search folders stay as they are.
void Definition::clearCache() {
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.definitions.clear();
    c.errors.clear();
}

}  // namespace grid
