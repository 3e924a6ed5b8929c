// describe() and modify() of a grid definition: its attributes by text.
#include "platform/grid/Definition.h"

#include <QRegularExpression>

namespace grid {
namespace {

// The answer for an unknown object or attribute. describe() puts it in place of a value, so the
// answers still line up one for one with the requested items.
const QString kUnknown = QStringLiteral("!");

// key, update, suppress and readonly are described as yes/no, while visible answers 1/0.
// parseBool() accepts both forms, so either answer can be fed back through modify().
QString yesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// Accepts 1/yes/true and 0/no/false in any case and with surrounding blanks. Any other text
// returns false without writing out, so a refused change keeps the old value.
bool parseBool(const QString& v, bool& out) {
    const QString s = v.trimmed().toLower();
    if (s == QLatin1String("1") || s == QLatin1String("yes") || s == QLatin1String("true")) {
        out = true;
        return true;
    }
    if (s == QLatin1String("0") || s == QLatin1String("no") || s == QLatin1String("false")) {
        out = false;
        return true;
    }
    return false;
}

// Takes a whole number of at least min (0 by default, so negative widths and positions are
// refused). out is written only on success: " 12 " gives 12, while "-3" and "1.5" fail and leave
// out as it was.
bool parseInt(const QString& v, int& out, int min = 0) {
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (!ok || n < min)
        return false;
    out = n;
    return true;
}

// Writes the form parseCodeTable() reads: display, a tab, the data in the column type's text form,
// then a slash after every entry including the last. An empty list gives an empty text.
QString codeTableText(const EditStyle& e, const ColumnType& type) {
    QString s;
    for (const EditStyle::Entry& en : e.values)
        s += en.display + QLatin1Char('\t') + type.toText(en.data) + QLatin1Char('/');
    return s;
}

// "display\tdata/display\tdata/"
bool parseCodeTable(const QString& text, const ColumnType& type, QList<EditStyle::Entry>& out) {
    // Builds a local list and assigns out only at the end, so one bad item leaves the column's
    // code table untouched. Each item is split at its first tab and empty items between slashes
    // are skipped. For a number column, "Yes\t1/No\t0/" gives two entries. An empty text succeeds
    // and clears the table.
    QList<EditStyle::Entry> list;
    for (const QString& item : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const qsizetype tab = item.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            return false;
        QVariant data;
        if (!type.fromValue(item.mid(tab + 1), data))
            return false;
        list.append({item.left(tab), data});
    }
    out = list;
    return true;
}

// One parsed item of a change text.
struct Change {
    // A Set item carries object, attribute and value. A Create keeps the kind name in attribute
    // and its settings in attributes. A Destroy uses only object.
    enum Kind { Set, Create, Destroy } kind = Set;
    QString object;     // Set, Destroy
    QString attribute;  // Set; Create: the kind of object
    QString value;      // Set
    QList<QPair<QString, QString>> attributes;  // Create
};

// A single-pass scanner over the change text with one cursor, at_. Each helper moves at_ past what
// it consumed, and parse() stops at the first fault, recording a position and reason.
class ChangeParser {
public:
    // Holds a reference, not a copy, so the text must outlive the parser. It does inside modify(),
    // where both live in the same call.
    explicit ChangeParser(const QString& s) : s_(s) {}

    // Returns true at the end of the text. On a fault it returns false with error set, and out may
    // already hold earlier items, which modify() then throws away. Words come from name(), so a
    // bare "object.attribute" arrives as one word and is split later.
    bool parse(QList<Change>& out, QString& error) {
        while (true) {
            skipBlanks();
            if (at_ >= s_.size())
                return true;
            const qsizetype start = at_;
            const QString word = name();
            if (word.isEmpty())
                return fail(error, start, QStringLiteral("a name is expected"));
            const QString lower = word.toLower();
            // "create" is a keyword only when a kind name and "(" follow. Otherwise the word is
            // treated as a set item, and because it has no dot it fails as a missing
            // object.attribute.
            if (lower == QLatin1String("create") && peekKindCall()) {
                Change c;
                c.kind = Change::Create;
                skipBlanks();
                c.attribute = name();
                skipBlanks();
                // peekKindCall() has already found "(" as the next non-blank character, so
                // stepping over one character lands inside the list.
                ++at_;  // "("
                // Reads blank-separated key=value pairs until ")". A bare value also stops at ")",
                // so "create text(x=5 y=10)" gives two pairs. Reaching the end of the text first
                // is reported at the position of the create word.
                while (true) {
                    skipBlanks();
                    if (at_ >= s_.size())
                        return fail(error, start, QStringLiteral("\")\" is missing"));
                    if (s_[at_] == QLatin1Char(')')) {
                        ++at_;
                        break;
                    }
                    const qsizetype p = at_;
                    const QString key = name();
                    QString value;
                    if (key.isEmpty() || !equals() || !readValue(value))
                        return fail(error, p, QStringLiteral("attribute=value is expected"));
                    c.attributes.append({key, value});
                }
                out.append(c);
                continue;
            }
            if (lower == QLatin1String("destroy")) {
                skipBlanks();
                Change c;
                c.kind = Change::Destroy;
                c.object = name();
                // An optional kind word before the name is skipped, so "destroy text t_1" and
                // "destroy t_1" both name t_1. An object that is literally named text therefore
                // needs "destroy text text".
                if (c.object.compare(QLatin1String("column"), Qt::CaseInsensitive) == 0 ||
                    c.object.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0 ||
                    c.object.compare(QLatin1String("compute"), Qt::CaseInsensitive) == 0) {
                    skipBlanks();
                    c.object = name();
                }
                if (c.object.isEmpty())
                    return fail(error, start, QStringLiteral("destroy needs a name"));
                out.append(c);
                continue;
            }
            // A set word needs a dot that is neither its first nor its last character. The object
            // is everything before the first dot, so "yx_.edit.limit" gives object yx_ and
            // attribute edit.limit.
            const qsizetype dot = word.indexOf(QLatin1Char('.'));
            if (dot <= 0 || dot == word.size() - 1)
                return fail(error, start, QStringLiteral("object.attribute is expected"));
            Change c;
            c.object = word.left(dot);
            c.attribute = word.mid(dot + 1);
            // equals() allows blanks on both sides of "=", so "a.x = 5" parses like "a.x=5".
            if (!equals())
                return fail(error, start, QStringLiteral("\"=\" is missing"));
            if (!readValue(c.value))
                return fail(error, start, QStringLiteral("the value is not closed"));
            out.append(c);
        }
    }

private:
    // The position is reported 1-based, as a character offset into the change text.
    bool fail(QString& error, qsizetype at, const QString& what) {
        error = QStringLiteral("位置 %1：%2").arg(at + 1).arg(what);
        return false;
    }
    void skipBlanks() {
        while (at_ < s_.size() && s_[at_].isSpace())
            ++at_;
    }
    // Dots belong to a name so that dotted attributes such as background.color arrive whole, and
    // "#" lets "#2" address a column by number. Returns an empty text when the cursor is on any
    // other character.
    QString name() {
        const qsizetype start = at_;
        while (at_ < s_.size() && (s_[at_].isLetterOrNumber() || s_[at_] == QLatin1Char('_') ||
                                   s_[at_] == QLatin1Char('#') || s_[at_] == QLatin1Char('.')))
            ++at_;
        return s_.mid(start, at_ - start);
    }
    // Looks ahead without moving at_: blanks, a run of letters, blanks, and then "(" must be the
    // next character.
    bool peekKindCall() {
        qsizetype p = at_;
        while (p < s_.size() && s_[p].isSpace())
            ++p;
        while (p < s_.size() && s_[p].isLetter())
            ++p;
        while (p < s_.size() && s_[p].isSpace())
            ++p;
        return p < s_.size() && s_[p] == QLatin1Char('(');
    }
    bool equals() {
        skipBlanks();
        if (at_ >= s_.size() || s_[at_] != QLatin1Char('='))
            return false;
        ++at_;
        skipBlanks();
        return true;
    }
    // A quoted value runs to the next quote of the same kind. "~" takes the next character as it
    // is, except t, n and r, which give tab, LF and CR, so "~'" puts a quote inside. Without a
    // closing quote it returns false. A bare value ends at a blank or ")" and may be empty at the
    // end of the text.
    bool readValue(QString& out) {
        out.clear();
        if (at_ < s_.size() && (s_[at_] == QLatin1Char('\'') || s_[at_] == QLatin1Char('"'))) {
            const QChar q = s_[at_++];
            while (at_ < s_.size() && s_[at_] != q) {
                if (s_[at_] == QLatin1Char('~') && at_ + 1 < s_.size()) {
                    const QChar n = s_[++at_];
                    out += n == QLatin1Char('t') ? QLatin1Char('\t')
                         : n == QLatin1Char('n') ? QLatin1Char('\n')
                         : n == QLatin1Char('r') ? QLatin1Char('\r')
                                                 : n;
                } else {
                    out += s_[at_];
                }
                ++at_;
            }
            if (at_ >= s_.size())
                return false;
            ++at_;
            return true;
        }
        while (at_ < s_.size() && !s_[at_].isSpace() && s_[at_] != QLatin1Char(')'))
            out += s_[at_++];
        return true;
    }

    const QString& s_;
    qsizetype at_ = 0;
};

// Matches attribute names without regard to case. y always answers 4, and height comes from the
// detail band: a detail height of 76 answers 64, never less than 0. id is the 1-based position.
// Attributes of one edit style answer only for that style; anything else falls back to extra by
// lower-case name, then "!".
QString describeColumn(const Definition& d, int index, const QString& attr) {
    const Column& c = d.columns[index];
    const QString a = attr.toLower();
    if (a == QLatin1String("name")) return c.name;
    if (a == QLatin1String("id")) return QString::number(index + 1);
    if (a == QLatin1String("type")) return QStringLiteral("column");
    if (a == QLatin1String("coltype")) return c.type.name();
    if (a == QLatin1String("dbname")) return c.dbName;
    if (a == QLatin1String("key")) return yesNo(c.key);
    if (a == QLatin1String("update")) return yesNo(c.updatable);
    if (a == QLatin1String("visible")) return c.visible ? QStringLiteral("1") : QStringLiteral("0");
    if (a == QLatin1String("width")) return QString::number(c.width);
    if (a == QLatin1String("x")) return QString::number(c.x);
    if (a == QLatin1String("y")) return QStringLiteral("4");
    if (a == QLatin1String("height")) return QString::number(qMax(0, d.bandHeight[int(Band::Detail)] - 12));
    if (a == QLatin1String("band")) return bandName(Band::Detail);
    if (a == QLatin1String("tabsequence")) return QString::number(c.tabOrder);
    if (a == QLatin1String("format")) return c.format;
    if (a == QLatin1String("initial")) {
        switch (c.initial) {
        case Column::Initial::None: return QString();
        case Column::Initial::Today: return QStringLiteral("today");
        case Column::Initial::Empty: return QStringLiteral("empty");
        // A fixed initial value is answered as QVariant's own text, not through the column type's
        // toText() as code tables and check box values are.
        case Column::Initial::Value: return c.initialValue.toString();
        }
    }
    if (a == QLatin1String("protect")) return c.protect.text;
    if (a == QLatin1String("color")) return c.color.text;
    if (a == QLatin1String("background.color")) return c.background.text;
    if (a == QLatin1String("suppress")) return yesNo(c.suppressRepeats);
    if (a == QLatin1String("edit.style")) return EditStyle::kindName(c.edit.kind);
    if (a == QLatin1String("edit.limit")) return QString::number(c.edit.limit);
    if (a == QLatin1String("edit.mask") && c.edit.kind == EditStyle::Mask) return c.edit.mask;
    if (a == QLatin1String("values") && !c.edit.values.isEmpty()) return codeTableText(c.edit, c.type);
    if (c.edit.kind == EditStyle::CheckBox) {
        if (a == QLatin1String("checkbox.on")) return c.type.toText(c.edit.on);
        if (a == QLatin1String("checkbox.off")) return c.type.toText(c.edit.off);
    }
    if (c.edit.kind == EditStyle::DropDown) {
        if (a == QLatin1String("dropdown.grid")) return c.edit.grid;
        if (a == QLatin1String("dropdown.display")) return c.edit.displayColumn;
        if (a == QLatin1String("dropdown.data")) return c.edit.dataColumn;
    }
    return c.extra.value(a, kUnknown);
}

// Uses the same scheme as columns. A bitmap's file name and a report's nested grid both live in
// o.text, so each is answered only for its own kind; for another kind the lookup falls through to
// extra.
QString describeObject(const GridObject& o, const QString& attr) {
    const QString a = attr.toLower();
    if (a == QLatin1String("name")) return o.name;
    if (a == QLatin1String("type")) return GridObject::kindName(o.kind);
    if (a == QLatin1String("text") && o.kind == GridObject::Text) return o.text;
    if (a == QLatin1String("expression") && o.kind == GridObject::Compute) return o.expression.text;
    if (a == QLatin1String("filename") && o.kind == GridObject::Bitmap) return o.text;
    if (a == QLatin1String("grid") && o.kind == GridObject::Report) return o.text;
    if (a == QLatin1String("arguments") && o.kind == GridObject::Report) return o.arguments.join(QLatin1Char(','));
    if (a == QLatin1String("band")) return bandName(o.band);
    if (a == QLatin1String("x")) return QString::number(o.x);
    if (a == QLatin1String("y")) return QString::number(o.y);
    if (a == QLatin1String("width")) return QString::number(o.width);
    if (a == QLatin1String("height")) return QString::number(o.height);
    if (a == QLatin1String("visible")) return o.visible ? QStringLiteral("1") : QStringLiteral("0");
    if (a == QLatin1String("format") && o.kind == GridObject::Compute) return o.format;
    if (a == QLatin1String("color")) return o.color.text;
    if (a == QLatin1String("background.color")) return o.background.text;
    if (a == QLatin1String("alignment")) return o.alignment;
    return o.extra.value(a, kUnknown);
}

// Grid attributes are matched against the lowered name. Band heights are matched as bandName()
// followed by ".height", and anything unlisted falls back to extra by lower-case name.
QString describeGrid(const Definition& d, const QString& attr) {
    const QString a = attr.toLower();
    if (a == QLatin1String("name")) return d.name;
    if (a == QLatin1String("table.select")) return d.select;
    if (a == QLatin1String("table.updatetable")) return d.table;
    // Answers each argument as name, ":", typeName(), with the pairs joined by commas.
    if (a == QLatin1String("table.arguments")) {
        QStringList list;
        for (const Argument& arg : d.arguments)
            list << arg.name + QLatin1Char(':') + Argument::typeName(arg.type);
        return list.join(QLatin1Char(','));
    }
    if (a == QLatin1String("column.count")) return QString::number(d.columns.size());
    if (a == QLatin1String("color")) return QString::number(d.color);
    if (a == QLatin1String("readonly")) return yesNo(d.readOnly);
    if (a == QLatin1String("detail.color")) return d.rowColor.text;
    if (a == QLatin1String("pointer")) return d.pointer;
    if (a == QLatin1String("nup")) return QString::number(d.nUp);
    // Lists every column name first and then every object name, separated by tabs. Header texts
    // built from columns appear among the objects.
    if (a == QLatin1String("objects")) {
        QStringList names;
        for (const Column& c : d.columns)
            names << c.name;
        for (const GridObject& o : d.objects)
            names << o.name;
        return names.join(QLatin1Char('\t'));
    }
    for (Band b : {Band::Header, Band::Detail, Band::Summary, Band::Footer})
        if (a == bandName(b) + QStringLiteral(".height"))
            return QString::number(d.bandHeight[int(b)]);
    return d.extra.value(a, kUnknown);
}

// Splits the item at its first dot; an item without a dot, or starting with one, answers "!". Grid
// is tried before the columns, so a column named grid is never reached this way. A "#n" that
// matches no column stops here instead of searching the objects.
QString describeOne(const Definition& d, const QString& item) {
    const qsizetype dot = item.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return kUnknown;
    const QString object = item.left(dot);
    const QString attr = item.mid(dot + 1);
    if (object.compare(QLatin1String("Grid"), Qt::CaseInsensitive) == 0)
        return describeGrid(d, attr);
    if (const int c = d.columnIndex(object); c >= 0)
        return describeColumn(d, c, attr);
    if (object.startsWith(QLatin1Char('#')))
        return kUnknown;
    if (const int o = d.objectIndex(object); o >= 0)
        return describeObject(d.objects[o], attr);
    return kUnknown;
}

// Compiles into a temporary, so text that does not parse leaves the old expression in place and
// puts the reason in why. An empty text succeeds and clears the expression.
bool setDynamic(Dynamic& target, const QString& value, QString& why) {
    Dynamic dyn;
    if (!Dynamic::make(value, dyn, &why))
        return false;
    target = dyn;
    return true;
}

// Applies one column change and returns false for a value that does not parse or does not fit,
// with why set when there is a reason to give. Each attribute is matched in lower case.
bool setColumn(Definition& d, Column& c, const QString& attr, const QString& v, QString& why) {
    const QString a = attr.toLower();
    if (a == QLatin1String("visible")) return parseBool(v, c.visible);
    if (a == QLatin1String("width")) return parseInt(v, c.width);
    if (a == QLatin1String("x")) return parseInt(v, c.x);
    if (a == QLatin1String("tabsequence")) return parseInt(v, c.tabOrder);
    if (a == QLatin1String("format")) {
        c.format = v;
        return true;
    }
    if (a == QLatin1String("protect")) return setDynamic(c.protect, v, why);
    if (a == QLatin1String("color")) return setDynamic(c.color, v, why);
    if (a == QLatin1String("background.color")) return setDynamic(c.background, v, why);
    if (a == QLatin1String("suppress")) return parseBool(v, c.suppressRepeats);
    if (a == QLatin1String("edit.limit")) return parseInt(v, c.edit.limit);
    if (a == QLatin1String("values")) return parseCodeTable(v, c.type, c.edit.values);
    if (a == QLatin1String("key")) return parseBool(v, c.key) && (!c.key || c.isTableColumn());
    // true needs a table column and an update table; false is always accepted. With no update
    // table, "yx_.update=yes" is refused and the flag stays as it was.
    if (a == QLatin1String("update")) {
        bool b = false;
        if (!parseBool(v, b) || (b && (!c.isTableColumn() || d.table.isEmpty())))
            return false;
        c.updatable = b;
        return true;
    }
    // Attributes that describe() answers but that cannot be changed are refused with a reason. Any
    // other name is stored in extra under its lower-case form, where describe() finds it.
    for (const char* ro : {"name", "id", "type", "coltype", "dbname", "band", "edit.style", "initial"}) {
        if (a == QLatin1String(ro)) {
            why = QStringLiteral("不能修改");
            return false;
        }
    }
    c.extra.insert(a, v);
    return true;
}

// Mirrors setColumn() for objects. text, expression and filename are taken only for their own
// kind; on another kind they fall through to extra. band must be a name bandFromName() accepts,
// and positions and sizes must be at least 0.
bool setObject(GridObject& o, const QString& attr, const QString& v, QString& why) {
    const QString a = attr.toLower();
    if (a == QLatin1String("text") && o.kind == GridObject::Text) {
        o.text = v;
        return true;
    }
    if (a == QLatin1String("expression") && o.kind == GridObject::Compute) return setDynamic(o.expression, v, why);
    if (a == QLatin1String("filename") && o.kind == GridObject::Bitmap) {
        o.text = v;
        return true;
    }
    if (a == QLatin1String("band")) return bandFromName(v, o.band);
    if (a == QLatin1String("x")) return parseInt(v, o.x);
    if (a == QLatin1String("y")) return parseInt(v, o.y);
    if (a == QLatin1String("width")) return parseInt(v, o.width);
    if (a == QLatin1String("height")) return parseInt(v, o.height);
    if (a == QLatin1String("visible")) return parseBool(v, o.visible);
    if (a == QLatin1String("format")) {
        o.format = v;
        return true;
    }
    if (a == QLatin1String("color")) return setDynamic(o.color, v, why);
    if (a == QLatin1String("background.color")) return setDynamic(o.background, v, why);
    if (a == QLatin1String("alignment")) {
        o.alignment = v;
        return true;
    }
    if (a == QLatin1String("name") || a == QLatin1String("type")) {
        why = QStringLiteral("不能修改");
        return false;
    }
    o.extra.insert(a, v);
    return true;
}

// An update table must be an identifier, and the grid must already have a key column. Clearing the
// table also clears every column's update flag, which keeps the rule that updatable columns need a
// table. nUp must be at least 1.
bool setGrid(Definition& d, const QString& attr, const QString& v, QString& why) {
    static const QRegularExpression identifier(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_#]*$)"));
    const QString a = attr.toLower();
    if (a == QLatin1String("table.select")) {
        d.select = v;
        return true;
    }
    if (a == QLatin1String("table.updatetable")) {
        if (!v.isEmpty() && !identifier.match(v).hasMatch())
            return false;
        if (!v.isEmpty() && d.keyColumns().isEmpty()) {
            why = QStringLiteral("没有关键列");
            return false;
        }
        d.table = v;
        if (v.isEmpty())
            for (Column& c : d.columns)
                c.updatable = false;
        return true;
    }
    if (a == QLatin1String("color")) return parseInt(v, d.color);
    if (a == QLatin1String("readonly")) return parseBool(v, d.readOnly);
    if (a == QLatin1String("detail.color")) return setDynamic(d.rowColor, v, why);
    if (a == QLatin1String("pointer")) {
        d.pointer = v;
        return true;
    }
    if (a == QLatin1String("nup")) return parseInt(v, d.nUp, 1);
    for (Band b : {Band::Header, Band::Detail, Band::Summary, Band::Footer})
        if (a == bandName(b) + QStringLiteral(".height"))
            return parseInt(v, d.bandHeight[int(b)]);
    for (const char* ro : {"name", "table.arguments", "column.count", "objects"}) {
        if (a == QLatin1String(ro)) {
            why = QStringLiteral("不能修改");
            return false;
        }
    }
    d.extra.insert(a, v);
    return true;
}

// Builds an object from "create KIND(...)"; report objects cannot be created. name is taken as
// given, and the other pairs go through setObject() in order. The first refused pair ends the
// create and adds nothing.
QString applyCreate(Definition& d, const Change& c) {
    GridObject o;
    if (!GridObject::kindFromName(c.attribute, o.kind) || o.kind == GridObject::Report)
        return QStringLiteral("create %1：不能建立这种对象").arg(c.attribute);
    QString why;
    for (const auto& [key, value] : c.attributes) {
        if (key.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
            o.name = value;
        } else if (!setObject(o, key, value, why)) {
            return QStringLiteral("create %1：%2=%3 %4").arg(c.attribute, key, value, why);
        }
    }
    // Without a name the object gets kindName() plus "_n", where n starts at the object count plus
    // 1 and steps past names already in use. With 3 objects the first try is n = 4.
    if (o.name.isEmpty()) {
        int n = d.objects.size() + 1;
        while (d.objectIndex(GridObject::kindName(o.kind) + QLatin1Char('_') + QString::number(n)) >= 0)
            ++n;
        o.name = GridObject::kindName(o.kind) + QLatin1Char('_') + QString::number(n);
    }
    // Whether given or generated, the name must match no column and no existing object.
    if (d.columnIndex(o.name) >= 0 || d.objectIndex(o.name) >= 0)
        return QStringLiteral("create %1：%2 已经存在").arg(c.attribute, o.name);
    d.objects.append(o);
    return {};
}

// Destroy removes objects only, never columns. A set is tried on the grid, then a column, then an
// object, in that order, and "#n" never reaches the objects. The why text is added in brackets
// only when the setter gave one.
QString applyChange(Definition& d, const Change& c) {
    if (c.kind == Change::Create)
        return applyCreate(d, c);
    if (c.kind == Change::Destroy) {
        const int o = d.objectIndex(c.object);
        if (o < 0)
            return QStringLiteral("destroy %1：没有这个对象").arg(c.object);
        d.objects.removeAt(o);
        return {};
    }
    QString why;
    bool ok = false;
    const QString item = c.object + QLatin1Char('.') + c.attribute;
    if (c.object.compare(QLatin1String("Grid"), Qt::CaseInsensitive) == 0) {
        ok = setGrid(d, c.attribute, c.value, why);
    } else if (const int ci = d.columnIndex(c.object); ci >= 0) {
        ok = setColumn(d, d.columns[ci], c.attribute, c.value, why);
    } else if (const int oi = c.object.startsWith(QLatin1Char('#')) ? -1 : d.objectIndex(c.object); oi >= 0) {
        ok = setObject(d.objects[oi], c.attribute, c.value, why);
    } else {
        return QStringLiteral("%1：没有这个对象").arg(item);
    }
    if (ok)
        return {};
    return QStringLiteral("%1：值“%2”不适用%3").arg(item, c.value, why.isEmpty() ? QString() : QStringLiteral("（") + why + QStringLiteral("）"));
}

}  // namespace

// Splits on any run of whitespace, so tabs and line breaks separate items as blanks do, and each
// item gives exactly one answer line in request order. An empty request gives an empty text. An
// answer that itself holds a line break, such as an expression written over several lines, takes
// more than one line of the result.
QString Definition::describe(const QString& attributes) const {
    QStringList answers;
    for (const QString& item : attributes.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        answers << describeOne(*this, item);
    return answers.join(QLatin1Char('\n'));
}

// Parses the whole text first, so a syntax error changes nothing. Changes then apply in order,
// each seeing the effect of the earlier ones: "yx_.key=yes Grid.Table.UpdateTable=jygtab" works in
// one call because the key exists by the time the table is set.
QString Definition::modify(const QString& changes) {
    QList<Change> list;
    QString error;
    ChangeParser parser(changes);
    if (!parser.parse(list, error))
        return error;
    QStringList skipped;
    for (const Change& c : list) {
        const QString why = applyChange(*this, c);
        if (!why.isEmpty())
            skipped << why;
    }
    return skipped.join(QLatin1Char('\n'));
}

}  // namespace grid
