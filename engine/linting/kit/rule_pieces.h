// Pattern pieces that single rules need and no builder offers: a few
// one-token steps, small fixed pairs of alternatives, the there-be family,
// and the match walk some rules make themselves.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/expr/combinators.h"
#include "engine/expr/expr_map.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/word_matchers.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/expr_linter/lint.h"
#include "engine/lint_group/lint_group.h"
#include "engine/text/number.h"
#include "engine/text/punctuation.h"
#include "engine/text/word_id.h"

namespace parsel {

struct Document;

ExprBox tagged_pronoun_step();
ExprBox number_22_step();
// A proper noun whose folded text is `word` (lower case).
ExprBox proper_noun_text_step(std::string_view word);
ExprBox ordinal_number_step();
ExprBox ordinal_or_plain_noun_step();
ExprBox whitespace_or_hyphen_step();
// Zero-width at the cursor when the cursor holds the slice's first word-like token.
ExprBox first_word_like_step();

ExprList first_word_and_seq_pair(SequenceExpr sequence);
ExprList word_set_and_seq_pair(WordSet set, SequenceExpr sequence);

// "that that" filed under "that" and "That", one shared sequence.
WordExprMap word_expr_map_build();

struct ThereBeEntry {
  bool plural = false;
  bool order = false;  // the verb comes before "there"
  bool past = false;
};
void there_be_patterns(std::span<const ThereBeEntry> entries, const SharedExpr<Expr>& singular_tail,
                       const SharedExpr<Expr>& plural_tail, ExprList& output);

// The first token after the match is a hyphen.
bool context_next_is_hyphen(const std::optional<LintContext>& context);

using MatchToLint = std::function<std::optional<Lint>(Tokens matched, Chars source)>;
// Every chunk's matches of `pattern` (a match starting inside the previous
// accepted one is skipped), each handed to `to_lint`.
std::vector<Lint> collect_lints_from_matches(const Expr& pattern, const Document& document, const MatchToLint& to_lint);

// Matches, as every expression-rule runner walks them: each index from 0,
// skipping a match that starts before the end of the last accepted one.
template <class F>
void for_each_match(const Expr& pattern, Tokens tokens, Chars source, F&& visit) {
  ExprMatches matches = expr_matches(pattern, tokens, source);
  while (const std::optional<TokenSpan> m = matches.next()) visit(*m);
}

// Pattern pieces several rule constructors build the same way: first-of
// expressions of exactly two alternatives (the first that matches at the
// cursor wins, never compared by length) and one fixed phrase per phrase of a
// table.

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

// Small checks that single rules rest on: the plural marker "(s)" the
// spelling rule spares, the placement of a currency symbol, and the naming
// participles ("known as", "called").

// Matches the "s" of a parenthesised plural marker written directly after a word.
WithinExpr plural_marker_pattern();

// The amount written the way the currency writes it: "$5", "5¢", "¥ 5", "5 ₽".
std::string currency_format_amount(Currency currency, const Number& number);

// A currency symbol and a number (either order, first before second) whose
// text differs from the currency's amount form.
std::optional<Lint> currency_pair_lint(const Token& first, const Token& second, Chars source);

bool is_naming_participle(const Token& token, Chars source);

// Written laughter: at least two characters, "h" or "H" at even positions
// and "a" or "A" at odd ones ("ha", "hah", "HaHa"); the spelling check
// passes such words by.
bool is_laughter(Chars word);

}  // namespace parsel
