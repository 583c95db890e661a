/*
 * Builds two-way choices by handing a pair of boxed patterns to one local helper. The helper keeps
 * the argument order, so swapping arguments changes which alternative is tried first.
 */
#include "engine/linting/pattern_helpers.h"

#include "engine/expr/fixed_phrase.h"
#include "engine/linting/rule_pieces.h"
#include "engine/expr/steps.h"

namespace parsel {

namespace {
FirstOfExpr first_of(ExprBox first, ExprBox second) {
  ExprList members;
  members.push_back(std::move(first));
  members.push_back(std::move(second));
  return FirstOfExpr(std::move(members));
}
}  // namespace

FirstOfExpr first_of_two_derived_from(WordId first, WordId second) {
  return first_of(box(DerivedFromExpr(first)), box(DerivedFromExpr(second)));
}

FirstOfExpr two_step_expr_new() { return first_of(whitespace_step(), hyphen_step()); }

FirstOfExpr first_of_upos_set_and_ordinal(UposSet tags) { return first_of(box(std::move(tags)), ordinal_number_step()); }

FirstOfExpr first_of_upos_set_and_ordinal_or_noun(UposSet tags) {
  return first_of(box(std::move(tags)), ordinal_or_plain_noun_step());
}

// The word set is consulted only where `tags` did not match.
FirstOfExpr word_list_expr_build(UposSet tags, WordSet words) {
  return first_of(box(std::move(tags)), box(std::move(words)));
}

ExprBox fixed_phrase_box(std::string_view phrase) { return box(fixed_phrase_from_str(phrase)); }

}  // namespace parsel
