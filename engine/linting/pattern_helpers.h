// Pattern pieces several rule constructors build the same way: first-of
// expressions of exactly two alternatives (the first that matches at the
// cursor wins, never compared by length) and one fixed phrase per phrase of a
// table.
#pragma once

#include <span>
#include <string_view>

#include "engine/expr/combinators.h"
#include "engine/expr/word_matchers.h"
#include "engine/spell/word_id.h"

namespace parsel {

FirstOfExpr first_of_two_derived_from(WordId first, WordId second);
// Whitespace (the whole run) or one hyphen.
FirstOfExpr two_step_expr_new();
FirstOfExpr first_of_upos_set_and_ordinal(UposSet tags);
FirstOfExpr first_of_upos_set_and_ordinal_or_noun(UposSet tags);
FirstOfExpr word_list_expr_build(UposSet tags, WordSet words);

// One fixed phrase per phrase, entry by entry; `phrases_of` gives an entry's list.
template <class Entry, class PhrasesOf>
ExprList fixed_phrases_from_table(std::span<const Entry> table, PhrasesOf phrases_of);
ExprBox fixed_phrase_box(std::string_view phrase);

template <class Entry, class PhrasesOf>
ExprList fixed_phrases_from_table(std::span<const Entry> table, PhrasesOf phrases_of) {
  ExprList out;
  for (const Entry& entry : table)
    for (std::string_view phrase : phrases_of(entry)) out.push_back(fixed_phrase_box(phrase));
  return out;
}

}  // namespace parsel
