/*
 * Builds small two-way choices out of steps and word or tag sets, and implements a longest-match
 * choice over many alternatives. That choice files each alternative under the hash of its first
 * word, or in a list tried at every position when it has none. A run then tries only that list and
 * the alternatives filed under the token at the cursor.
 */
#include "engine/linting/kit/pattern_helpers.h"

#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/linting/kit/rule_pieces.h"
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

FirstOfExpr first_of_upos_set_and_ordinal(UposSet tags) {
  return first_of(box(std::move(tags)), ordinal_number_step());
}

FirstOfExpr first_of_upos_set_and_ordinal_or_noun(UposSet tags) {
  return first_of(box(std::move(tags)), ordinal_or_plain_noun_step());
}

FirstOfExpr word_list_expr_build(UposSet tags, WordSet words) {
  return first_of(box(std::move(tags)), box(std::move(words)));
}

ExprBox fixed_phrase_box(std::string_view phrase) { return box(fixed_phrase_from_str(phrase)); }

}  // namespace parsel

namespace parsel {

// Files the alternative appended last, so the caller must append to alternatives_ first.
void FirstWordAlternatives::index(Chars first_word) {
  const uint32_t at = static_cast<uint32_t>(alternatives_.size() - 1);
  if (first_word.empty())
    anywhere_.push_back(at);
  else
    by_first_word_[folded_text_hash(first_word)].push_back(at);
}

// A match of the alternative must begin with `first_word`: at a token with another hash it is not
// tried. Empty means it is tried everywhere.
void FirstWordAlternatives::push(ExprBox alternative, Chars first_word) {
  alternatives_.push_back(alternative.get());
  owned_.push_back(std::move(alternative));
  index(first_word);
}

// Only the address is kept, so the alternative must outlive this object.
void FirstWordAlternatives::push_borrowed(const Expr& alternative, Chars first_word) {
  alternatives_.push_back(&alternative);
  index(first_word);
}

// The key is a view into the local document, which is enough because push only hashes it before
// returning.
void FirstWordAlternatives::push_phrase(ExprBox alternative, std::string_view phrase) {
  const Document doc = document_from_plain_text(phrase);
  const Tokens tokens = doc.token_slice();
  if (tokens.empty() || !tokens.front().kind.is_word())
    push(std::move(alternative), {});
  else
    push(std::move(alternative), token_chars(tokens.front(), doc.chars()));
}

bool FirstWordAlternatives::start_words(StartWordKeys& keys) const {
  for (const Expr* alternative : alternatives_)
    if (!alternative->start_words(keys)) return false;
  return true;
}

MatchSpan FirstWordAlternatives::run(size_t cursor, Tokens tokens, Chars source) const {
  MatchSpan best;
  uint32_t best_index = 0;
  const auto consider = [&](uint32_t i) {
    const MatchSpan m = alternatives_[i]->run(cursor, tokens, source);
    if (!m) return;
    const uint64_t width = m->end - m->start;
    // The widest match wins. Equal widths are settled by push index, not by the order tried, since
    // the unkeyed alternatives run first: with 0 and 3 equally wide, Tie::Last keeps 3, otherwise
    // 0 stays.
    const bool wins = !best || width > best->end - best->start ||
                      (width == best->end - best->start && (tie_ == Tie::Last ? i > best_index : i < best_index));
    if (wins) {
      best = m;
      best_index = i;
    }
  };
  for (uint32_t i : anywhere_) consider(i);
  if (cursor < tokens.size() && !by_first_word_.empty()) {
    const auto it = by_first_word_.find(folded_text_hash(token_chars(tokens[cursor], source)));
    if (it != by_first_word_.end())
      for (uint32_t i : it->second) consider(i);
  }
  return best;
}

}  // namespace parsel
