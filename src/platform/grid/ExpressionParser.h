#pragma once
#include "platform/grid/ExpressionTree.h"

namespace grid::expr {

struct ParseResult {
    Tree tree;
    QString error;     // empty when the text parsed
    int errorPos = 0;  // 1-based
};

ParseResult parse(const QString& text);

}  // namespace grid::expr
