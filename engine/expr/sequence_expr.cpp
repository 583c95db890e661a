/*
 * Grows a pattern by appending boxed steps to a sequence, which later runs them in list order. The
 * builders for alternatives, options, repeats and negation wrap their argument in a combinator and
 * hand it down to `then_expr` or `then`, so the push happens in one place, apart from
 * `then_steps_of`. The builders are rvalue-qualified and move the whole step list along the chain,
 * so a named sequence has to be reassigned from the result. `seq_pair` and its relatives start
 * from an empty sequence and nest their first argument as a single step.
 */
#include "engine/expr/sequence_expr.h"

#include "engine/expr/fixed_phrase.h"

namespace parsel {

// Keeps `other` whole as one nested step, so size() grows by one however many steps `other` holds.
SequenceExpr SequenceExpr::then_seq(SequenceExpr other) && { return std::move(*this).then_expr(std::move(other)); }

// Splices the steps of `other` in at this level, in order. Two steps plus a three-step `other`
// give five, where then_seq would give three. An empty `other` changes nothing.
SequenceExpr SequenceExpr::then_steps_of(SequenceExpr other) && {
  for (ExprBox& step : other.steps_) steps_.push_back(std::move(step));
  return std::move(*this);
}

SequenceExpr SequenceExpr::then_first_of(ExprList members) && {
  return std::move(*this).then_expr(FirstOfExpr(std::move(members)));
}

// Each sequence is boxed as one alternative, in argument order, so the order the caller chose is
// the order FirstOfExpr receives.
SequenceExpr SequenceExpr::then_first_of_seqs(std::vector<SequenceExpr> members) && {
  ExprList list;
  for (SequenceExpr& s : members) list.push_back(box(std::move(s)));
  return std::move(*this).then_first_of(std::move(list));
}

SequenceExpr SequenceExpr::then_first_of_word_sets(std::vector<WordSet> sets) && {
  ExprList list;
  for (WordSet& s : sets) list.push_back(box(std::move(s)));
  return std::move(*this).then_first_of(std::move(list));
}

SequenceExpr SequenceExpr::then_longest_of(ExprList members) && {
  return std::move(*this).then_expr(LongestOfExpr(std::move(members)));
}

SequenceExpr SequenceExpr::then_longest_of_seqs(std::vector<SequenceExpr> members) && {
  ExprList list;
  for (SequenceExpr& s : members) list.push_back(box(std::move(s)));
  return std::move(*this).then_longest_of(std::move(list));
}

SequenceExpr SequenceExpr::then_all_of(ExprList members) && {
  return std::move(*this).then_expr(AllOfExpr(std::move(members)));
}

SequenceExpr SequenceExpr::then_optional(SequenceExpr inner) && {
  return std::move(*this).then_expr(OptionalExpr(box(std::move(inner))));
}

SequenceExpr SequenceExpr::then_optional_expr(ExprBox inner) && {
  return std::move(*this).then_expr(OptionalExpr(std::move(inner)));
}

// The choice sits inside the option, not the other way round, so one step covers both "one of
// these" and "none of these".
SequenceExpr SequenceExpr::then_optional_first_of(ExprList members) && {
  return std::move(*this).then_optional_expr(box(FirstOfExpr(std::move(members))));
}

SequenceExpr SequenceExpr::then_optional_longest_of(ExprList members) && {
  return std::move(*this).then_optional_expr(box(LongestOfExpr(std::move(members))));
}

SequenceExpr SequenceExpr::then_optional_any_token() && {
  return std::move(*this).then_optional_expr(any_token_step());
}
SequenceExpr SequenceExpr::then_optional_punct_or_noun() && {
  return std::move(*this).then_optional_expr(punct_or_noun_step());
}
SequenceExpr SequenceExpr::then_optional_comma() && { return std::move(*this).then_optional_expr(comma_step()); }
SequenceExpr SequenceExpr::then_optional_hyphen() && { return std::move(*this).then_optional_expr(hyphen_step()); }
SequenceExpr SequenceExpr::then_optional_whitespace() && {
  return std::move(*this).then_optional_expr(whitespace_step());
}

SequenceExpr SequenceExpr::then_repeat(RepeatExpr repeat) && { return std::move(*this).then_expr(std::move(repeat)); }

// The 1 is the least number of repeats; then_zero_or_more passes 0 and so also accepts a place
// where `inner` is absent.
SequenceExpr SequenceExpr::then_one_or_more(SequenceExpr inner) && {
  return std::move(*this).then_expr(RepeatExpr(box(std::move(inner)), 1));
}

SequenceExpr SequenceExpr::then_zero_or_more(SequenceExpr inner) && {
  return std::move(*this).then_expr(RepeatExpr(box(std::move(inner)), 0));
}

// Built as `inner` followed by zero or more of [whitespace, inner]. On "a b c" the first step
// takes "a" and the repeat takes " b" and " c". Whitespace counts only together with the `inner`
// after it, so a trailing space is no repetition. Both uses of `inner` are clones of one shared
// handle, since a sequence can't be copied. The whole is nested as a single step.
SequenceExpr SequenceExpr::then_one_or_more_spaced(SequenceExpr inner) && {
  SharedExpr<SequenceExpr> shared(std::move(inner));
  SequenceExpr spaced = SequenceExpr().then_whitespace().then_shared(shared.clone());
  SequenceExpr whole = SequenceExpr().then_shared(shared.clone()).then_expr(RepeatExpr(box(std::move(spaced)), 0));
  return std::move(*this).then_seq(std::move(whole));
}

SequenceExpr SequenceExpr::then_unless_seq(SequenceExpr inner) && {
  return std::move(*this).then_expr(NotExpr(box(std::move(inner))));
}
SequenceExpr SequenceExpr::then_unless_expr(ExprBox inner) && {
  return std::move(*this).then_expr(NotExpr(std::move(inner)));
}
// One negation around the whole choice means "none of these". A separate then_unless_expr for each
// alternative would test one token after another instead, since a negation takes up a token.
SequenceExpr SequenceExpr::then_unless_any_of(ExprList alternatives) && {
  return std::move(*this).then_unless_expr(box(FirstOfExpr(std::move(alternatives))));
}
SequenceExpr SequenceExpr::then_unless_longest_of(ExprList members) && {
  return std::move(*this).then_unless_expr(box(LongestOfExpr(std::move(members))));
}
SequenceExpr SequenceExpr::then_not_word(WordExpr word) && {
  return std::move(*this).then_unless_expr(box(std::move(word)));
}
SequenceExpr SequenceExpr::then_not_upos(UposSet tags) && {
  return std::move(*this).then_unless_expr(box(std::move(tags)));
}
SequenceExpr SequenceExpr::then_not_word_in_set(WordSet set) && {
  return std::move(*this).then_unless_expr(box(std::move(set)));
}

namespace {
// Lets a sequence use a word set it does not own. Matching and start words are forwarded to the
// set, so the step acts like the set itself without a copy in each pattern.
class StaticWordSetRef final : public Expr {
 public:
  explicit StaticWordSetRef(const WordSet& set) : set_(set) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override { return set_.run(cursor, tokens, source); }
  bool start_words(StartWordKeys& keys) const override { return set_.start_words(keys); }
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  // Must outlive every sequence that holds this step; nothing here extends the set's lifetime.
  const WordSet& set_;
};
}  // namespace

// Pass a set with static storage. A temporary would bind to the const reference and be gone when
// the pattern runs.
SequenceExpr SequenceExpr::then_static_word_set(const WordSet& set) && {
  return std::move(*this).then_expr(StaticWordSetRef(set));
}

SequenceExpr SequenceExpr::then_word(std::string_view word) && { return std::move(*this).then_expr(WordExpr(word)); }
SequenceExpr SequenceExpr::then_word_expr(WordExpr word) && { return std::move(*this).then_expr(std::move(word)); }

// Adds the steps at this level, without nesting: {"a", "bit", "of"} becomes word, whitespace,
// word, whitespace, word. So n words add 2n - 1 steps, and an empty list adds none.
SequenceExpr SequenceExpr::then_spaced_words(const std::vector<std::string_view>& words) && {
  SequenceExpr seq = std::move(*this);
  for (size_t i = 0; i < words.size(); ++i) {
    // Whitespace goes before each word but the first, which leaves no separator at either end for
    // the neighbouring steps to clash with.
    if (i > 0) seq = std::move(seq).then_whitespace();
    seq = std::move(seq).then_word(words[i]);
  }
  return seq;
}

// The explicit vector selects the other overload; passing `words` on directly would call this
// function again without end.
SequenceExpr SequenceExpr::then_spaced_words(std::initializer_list<std::string_view> words) && {
  return std::move(*this).then_spaced_words(std::vector<std::string_view>(words));
}

SequenceExpr SequenceExpr::then_word_set(WordSet set) && { return std::move(*this).then_expr(std::move(set)); }
SequenceExpr SequenceExpr::then_word_set_of(std::initializer_list<std::string_view> words) && {
  return std::move(*this).then_word_set(WordSet(words));
}
SequenceExpr SequenceExpr::then_upos_set(UposSet tags) && { return std::move(*this).then_expr(std::move(tags)); }
SequenceExpr SequenceExpr::then_derived_from(WordId root) && {
  return std::move(*this).then_expr(DerivedFromExpr(root));
}
SequenceExpr SequenceExpr::then_punctuation(Punctuation value) && {
  return std::move(*this).then_expr(PunctuationExpr(value));
}
SequenceExpr SequenceExpr::then_fixed_phrase_expr(FixedPhrase phrase) && {
  return std::move(*this).then_expr(std::move(phrase));
}
// Parses the text into a FixedPhrase first; the phrase then counts as one step, unlike the
// separate steps of then_spaced_words.
SequenceExpr SequenceExpr::then_fixed_phrase(std::string_view phrase) && {
  return std::move(*this).then_fixed_phrase_expr(fixed_phrase_from_str(phrase));
}
SequenceExpr SequenceExpr::then_whitespace() && { return std::move(*this).then(whitespace_step()); }
// Takes either a whole run of whitespace tokens or a single hyphen, so "well known" and
// "well-known" can share one pattern.
SequenceExpr SequenceExpr::then_whitespace_or_hyphen() && {
  ExprList members;
  members.push_back(whitespace_step());
  members.push_back(hyphen_step());
  return std::move(*this).then_first_of(std::move(members));
}
SequenceExpr SequenceExpr::then_any_token() && { return std::move(*this).then(any_token_step()); }

SequenceExpr seq_of_word(std::string_view word) { return SequenceExpr().then_word(word); }
SequenceExpr seq_of_spaced_words(std::initializer_list<std::string_view> words) {
  return SequenceExpr().then_spaced_words(words);
}

// Both parts stay nested, so the result has two steps whatever the lengths of `first` and
// `second`.
SequenceExpr seq_pair(SequenceExpr first, SequenceExpr second) {
  return SequenceExpr().then_seq(std::move(first)).then_seq(std::move(second));
}
SequenceExpr seq_pair_shared(SequenceExpr first, SharedExpr<SequenceExpr> second) {
  return SequenceExpr().then_seq(std::move(first)).then_shared(std::move(second));
}
SequenceExpr seq_then_word_pair(SequenceExpr first, WordExpr second) {
  return SequenceExpr().then_seq(std::move(first)).then_word_expr(std::move(second));
}
// The negation is tried where `first` ended, not at the start of `first`, so it restricts what
// follows the match.
SequenceExpr seq_unless(SequenceExpr first, SequenceExpr negated) {
  return SequenceExpr().then_seq(std::move(first)).then_unless_seq(std::move(negated));
}
SequenceExpr seq_unless_any_of(SequenceExpr first, ExprList alternatives) {
  return SequenceExpr().then_seq(std::move(first)).then_unless_any_of(std::move(alternatives));
}
SequenceExpr seq_then_not_word(SequenceExpr first, WordExpr word) {
  return SequenceExpr().then_seq(std::move(first)).then_not_word(std::move(word));
}
SequenceExpr seq_then_not_word_set(SequenceExpr first, WordSet set) {
  return SequenceExpr().then_seq(std::move(first)).then_not_word_in_set(std::move(set));
}

}  // namespace parsel
