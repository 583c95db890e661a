// Patterns filed under words ("that" and "That" are two keys), and the small
// two-member lists rules hand to combinators.
#pragma once

#include <string_view>
#include <unordered_map>

#include "engine/base/char_string.h"
#include "engine/expr/combinators.h"
#include "engine/expr/sequence_expr.h"

namespace parsel {

using WordExprMap = std::unordered_map<CharString, ExprList, CharStringHash>;

void expr_map_insert(WordExprMap& map, std::string_view word, SequenceExpr pattern);
void expr_map_insert_shared(WordExprMap& map, std::string_view word, SharedExpr<SequenceExpr> pattern);

// [first, second], boxed, in this order; one generic constructor serves the
// first-of/all-of pairs of several rules.
ExprList expr_pair(ExprBox first, ExprBox second);

}  // namespace parsel
