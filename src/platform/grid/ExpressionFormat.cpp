#include "platform/grid/ExpressionTree.h"

#include "platform/text/Format.h"

namespace grid::expr {

// string(x, format) shows a value the way a column with that display format does.
QString formatValue(const Value& v, const QString& format) {
    switch (v.kind) {
    case Kind::Int:
    case Kind::Real:
        if (!format.contains(u'#') && !format.contains(u'0'))
            return toText(v);
        return v.kind == Kind::Int ? text::format(QVariant(v.i), format) : text::formatNumber(v.d, format);
    case Kind::Date: return text::formatDate(v.toDate(), format);
    case Kind::DateTime: return text::formatDate(v.toDateTime(), format);
    case Kind::Time: return text::formatTime(v.toTime(), format);
    default: return toText(v);
    }
}

}  // namespace grid::expr
