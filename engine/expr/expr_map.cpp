/*
 * Groups boxed patterns under their exact word, so patterns sharing a word gather in one list in
 * insertion order, and builds two-member lists for combinators.
 */
#include "engine/expr/expr_map.h"

namespace parsel {

namespace {
void file_under(WordExprMap& map, std::string_view word, ExprBox pattern) {
  CharString key(word);
  auto it = map.find(key);
  if (it != map.end()) {
    it->second.push_back(std::move(pattern));
    return;
  }
  ExprList list;
  list.push_back(std::move(pattern));
  map.emplace(std::move(key), std::move(list));
}
}  // namespace

void expr_map_insert(WordExprMap& map, std::string_view word, SequenceExpr pattern) {
  file_under(map, word, box(std::move(pattern)));
}

void expr_map_insert_shared(WordExprMap& map, std::string_view word, SharedExpr<SequenceExpr> pattern) {
  file_under(map, word, box(std::move(pattern)));
}

ExprList expr_pair(ExprBox first, ExprBox second) {
  // Filled by push_back because a braced initializer would copy its elements, and an ExprBox can
  // only be moved.
  ExprList list;
  list.reserve(2);
  list.push_back(std::move(first));
  list.push_back(std::move(second));
  return list;
}

}  // namespace parsel
