// Pattern pieces several rule constructors build the same way: first-of
// expressions of exactly two alternatives (the first that matches at the
// cursor wins, never compared by length) and one fixed phrase per phrase of a
// table.
#pragma once

#include <span>
#include <unordered_map>
#include <vector>
#include <string_view>

#include "engine/expr/combinators.h"
#include "engine/expr/word_matchers.h"
#include "engine/word_id.h"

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

namespace parsel {

// Alternatives indexed by the text of their first token (ASCII letters
// folded), so that at a cursor only the alternatives that can match there
// are run; alternatives with no first word are always run. The result is the
// one the plain combinator gives over all alternatives.
class FirstWordAlternatives final : public Expr {
 public:
  enum class Tie : uint8_t { Last, First };  // which of equally long matches wins
  explicit FirstWordAlternatives(Tie tie) : tie_(tie) {}
  // `first_word` empty: the alternative may start anywhere.
  void push(ExprBox alternative, Chars first_word);
  // Lexes the phrase as plain text; its first word token keys the index.
  void push_phrase(ExprBox alternative, std::string_view phrase);
  // An alternative owned elsewhere, which must outlive this expression.
  void push_borrowed(const Expr& alternative, Chars first_word);
  size_t size() const { return alternatives_.size(); }
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  // The alternatives' own keys: the index by first word is only a superset.
  bool start_words(StartWordKeys& keys) const override;
  void required_words(RequiredWords& sets) const override { required_words_of_any(alternatives_, sets); }

 private:
  void index(Chars first_word);

  Tie tie_;
  ExprList owned_;
  std::vector<const Expr*> alternatives_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> by_first_word_;
  std::vector<uint32_t> anywhere_;
};

}  // namespace parsel
