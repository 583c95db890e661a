// `SequenceExpr`: steps run one after another from the cursor, and the
// builder that chains them:
//
//   SequenceExpr p = SequenceExpr().then_word("a").then_whitespace().then_word("bit");
//
// Each builder consumes the sequence, appends exactly one step at the end
// and returns it (use std::move on a named sequence). Word texts are stored
// with case mode IgnoreAsciiCase unless a builder says otherwise.
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/expr/combinators.h"
#include "engine/expr/steps.h"
#include "engine/expr/word_matchers.h"

namespace parsel {

// Declared only, which is enough for the by-value parameter below. A caller of
// then_fixed_phrase_expr needs the full type from fixed_phrase.h; then_fixed_phrase takes plain
// text and does not.
class FixedPhrase;

// Owns its steps and is itself an Expr, so sequences nest in one another. Declaring the move
// operations removes the copy operations: to use one pattern in two places, wrap it in a
// SharedExpr and clone the handle. The overrides pass the step list to the free sequence functions
// and hold no matching logic of their own.
class SequenceExpr final : public Expr {
 public:
  SequenceExpr() = default;
  SequenceExpr(SequenceExpr&&) = default;
  SequenceExpr& operator=(SequenceExpr&&) = default;

  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    return run_sequence_steps(steps_, cursor, tokens, source);
  }
  bool start_words(StartWordKeys& keys) const override { return sequence_start_words(steps_, keys); }
  bool anchor_words(AnchorWords& anchors) const override { return sequence_anchor_words(steps_, anchors); }
  void required_words(RequiredWords& sets) const override { sequence_required_words(steps_, sets); }
  // The reference is into this object, so don't keep it across a builder call, which moves the
  // list out.
  const ExprList& steps() const { return steps_; }
  size_t size() const { return steps_.size(); }

  // Appends any boxed step; every builder goes through it.
  SequenceExpr then(ExprBox step) && {
    // The push must come before the move: the returned sequence takes over the list, and `*this`
    // is left moved-from. Only the list changes hands, so the boxed steps are not rebuilt along a
    // chain.
    steps_.push_back(std::move(step));
    return std::move(*this);
  }
  template <class T>
  SequenceExpr then_expr(T expr) && {
    // Takes the matcher by value and moves it into a box, so a caller with a named, move-only
    // matcher has to std::move it in.
    return std::move(*this).then(box(std::move(expr)));
  }

  // Nesting and moving steps.
  SequenceExpr then_seq(SequenceExpr other) &&;
  // Adds as many steps as `other` has, so size() may grow by more than one or not at all.
  SequenceExpr then_steps_of(SequenceExpr other) &&;

  // Alternatives.
  SequenceExpr then_first_of(ExprList members) &&;
  SequenceExpr then_first_of_seqs(std::vector<SequenceExpr> members) &&;
  SequenceExpr then_first_of_word_sets(std::vector<WordSet> sets) &&;
  SequenceExpr then_longest_of(ExprList members) &&;
  SequenceExpr then_longest_of_seqs(std::vector<SequenceExpr> members) &&;
  SequenceExpr then_all_of(ExprList members) &&;

  // Optional parts and repetition.
  SequenceExpr then_optional(SequenceExpr inner) &&;
  SequenceExpr then_optional_expr(ExprBox inner) &&;
  SequenceExpr then_optional_first_of(ExprList members) &&;
  SequenceExpr then_optional_longest_of(ExprList members) &&;
  SequenceExpr then_optional_any_token() &&;
  // Accepts more than the name says: unknown words and words with no part-of-speech tag also
  // count.
  SequenceExpr then_optional_punct_or_noun() &&;
  SequenceExpr then_optional_comma() &&;
  SequenceExpr then_optional_hyphen() &&;
  SequenceExpr then_optional_whitespace() &&;
  SequenceExpr then_repeat(RepeatExpr repeat) &&;
  SequenceExpr then_one_or_more(SequenceExpr inner) &&;
  SequenceExpr then_zero_or_more(SequenceExpr inner) &&;
  // One or more `inner` separated by whitespace; `inner` is shared, not copied.
  SequenceExpr then_one_or_more_spaced(SequenceExpr inner) &&;

  // Negation: one token where the inner pattern does not match.
  SequenceExpr then_unless_seq(SequenceExpr inner) &&;
  SequenceExpr then_unless_expr(ExprBox inner) &&;
  SequenceExpr then_unless_any_of(ExprList alternatives) &&;
  SequenceExpr then_unless_longest_of(ExprList members) &&;
  SequenceExpr then_not_word(WordExpr word) &&;
  SequenceExpr then_not_upos(UposSet tags) &&;
  SequenceExpr then_not_word_in_set(WordSet set) &&;

  // Shared patterns (the handle is already cloned by the caller).
  template <class T>
  SequenceExpr then_shared(SharedExpr<T> handle) && {
    // Boxes the handle, not the pattern behind it, so clones placed in other sequences go on
    // sharing that pattern.
    return std::move(*this).then(box(std::move(handle)));
  }
  // A word set that lives for the whole process.
  SequenceExpr then_static_word_set(const WordSet& set) &&;

  // Words, sets, tags, punctuation, roots, phrases.
  SequenceExpr then_word(std::string_view word) &&;
  SequenceExpr then_word_expr(WordExpr word) &&;
  SequenceExpr then_spaced_words(std::initializer_list<std::string_view> words) &&;
  SequenceExpr then_spaced_words(const std::vector<std::string_view>& words) &&;
  SequenceExpr then_word_set(WordSet set) &&;
  SequenceExpr then_word_set_of(std::initializer_list<std::string_view> words) &&;
  template <class Range>
  SequenceExpr then_word_set_from_iter(const Range& words) && {
    // `Range` is whatever WordSet::from_range accepts; the set is built here and then owned by the
    // sequence.
    return std::move(*this).then_word_set(WordSet::from_range(words));
  }
  SequenceExpr then_upos_set(UposSet tags) &&;
  SequenceExpr then_derived_from(WordId root) &&;
  SequenceExpr then_punctuation(Punctuation value) &&;
  SequenceExpr then_fixed_phrase_expr(FixedPhrase phrase) &&;
  SequenceExpr then_fixed_phrase(std::string_view phrase) &&;
  SequenceExpr then_whitespace() &&;
  SequenceExpr then_whitespace_or_hyphen() &&;
  SequenceExpr then_any_token() &&;

  // One-token predicates (steps.h).
  SequenceExpr then_token_fn(TokenSourceFn fn) && { return std::move(*this).then(token_fn_step(fn)); }
  // An empty `fns` gives a step that matches nothing.
  SequenceExpr then_token_matching_any(std::vector<TokenFn> fns) && {
    return std::move(*this).then(token_matching_any_step(std::move(fns)));
  }
  // Matches verbs only: the token must be a verb and fail every function in `fns`.
  SequenceExpr then_word_matching_none(std::vector<TokenFn> fns) && {
    return std::move(*this).then(word_matching_none_step(std::move(fns)));
  }
  SequenceExpr then_progressive_verb() && { return std::move(*this).then(progressive_verb_step()); }
  SequenceExpr then_comparative() && { return std::move(*this).then(comparative_step()); }
  SequenceExpr then_adverb() && { return std::move(*this).then(adverb_step()); }
  SequenceExpr then_hyphen() && { return std::move(*this).then(hyphen_step()); }
  SequenceExpr then_verb_lemma() && { return std::move(*this).then(verb_lemma_step()); }
  SequenceExpr then_noun() && { return std::move(*this).then(noun_step()); }
  // Takes a noun marked singular, or one not marked plural; a noun marked only plural is refused.
  SequenceExpr then_noun_flagged() && { return std::move(*this).then(noun_flagged_step()); }
  // Subject pronouns only. The object forms are covered by then_pronoun_except.
  SequenceExpr then_pronoun_flagged() && { return std::move(*this).then(pronoun_flagged_step()); }
  SequenceExpr then_positive_adjective() && { return std::move(*this).then(positive_adjective_step()); }
  SequenceExpr then_verb_third_person_singular() && { return std::move(*this).then(verb_third_person_singular_step()); }
  SequenceExpr then_unknown_word() && { return std::move(*this).then(unknown_word_step()); }
  // Takes a noun or pronoun that is not in `words`. As with the other dictionary-based _except
  // builders, an empty list excludes nothing.
  SequenceExpr then_nominal_except(WordList words) && {
    return std::move(*this).then(nominal_except_step(std::move(words)));
  }
  SequenceExpr then_preposition_except(WordList words) && {
    return std::move(*this).then(preposition_except_step(std::move(words)));
  }
  // Object pronouns only, minus `words`; a pronoun not marked as object never matches, listed or
  // not.
  SequenceExpr then_pronoun_except(WordList words) && {
    return std::move(*this).then(pronoun_except_step(std::move(words)));
  }
  SequenceExpr then_comparative_except(WordList words) && {
    return std::move(*this).then(comparative_except_step(std::move(words)));
  }
  SequenceExpr then_adverb_except(WordList words) && {
    return std::move(*this).then(adverb_except_step(std::move(words)));
  }
  // Refuses mass nouns, not nouns in general; then_matching_non_noun is the one that refuses every
  // noun.
  SequenceExpr then_matching_not_noun_flag(std::vector<TokenFn> fns) && {
    return std::move(*this).then(matching_not_noun_flag_step(std::move(fns)));
  }
  SequenceExpr then_matching_non_noun(std::vector<TokenFn> fns) && {
    return std::move(*this).then(matching_non_noun_step(std::move(fns)));
  }
  // The list widens the match here, while in the _except builders it narrows it.
  SequenceExpr then_matching_or_word(std::vector<TokenFn> fns, WordList words) && {
    return std::move(*this).then(matching_or_word_step(std::move(fns), std::move(words)));
  }
  SequenceExpr then_single_class_nominal_except(WordList words) && {
    return std::move(*this).then(single_class_nominal_except_step(std::move(words)));
  }
  // Words that can also be verbs are refused as well, even when `words` is empty.
  SequenceExpr then_adjective_except(WordList words) && {
    return std::move(*this).then(adjective_except_step(std::move(words)));
  }
  SequenceExpr then_adverb_not_determiner_except(WordList words) && {
    return std::move(*this).then(adverb_not_determiner_except_step(std::move(words)));
  }
  SequenceExpr then_punctuation_except(WordList texts) && {
    return std::move(*this).then(punctuation_except_step(std::move(texts)));
  }
  // Unlike then_adjective_except, this lets an adjective that is also a verb through, unless one
  // of `fns` rejects it.
  SequenceExpr then_adjective_except_matching(std::vector<TokenFn> fns, WordList words) && {
    return std::move(*this).then(adjective_except_matching_step(std::move(fns), std::move(words)));
  }
  SequenceExpr then_word_text(std::string_view text) && { return std::move(*this).then(word_text_step(text)); }
  // Needs a word token, so punctuation and whitespace fail; then_any_but_words lets them pass.
  SequenceExpr then_word_not_in_list(WordList words) && {
    return std::move(*this).then(word_not_in_list_step(std::move(words)));
  }
  SequenceExpr then_any_but_words(WordList words) && {
    return std::move(*this).then(any_but_words_step(std::move(words)));
  }
  // With `plural_only` false the plurals still match, and singulars, possessives and "ms" are
  // added.
  SequenceExpr then_time_unit(bool plural_only) && { return std::move(*this).then(time_unit_step(plural_only)); }
  // `allow_nonstandard` adds forms such as "hisself" and "theirselves" to the dictionary's
  // reflexive pronouns.
  SequenceExpr then_reflexive_pronoun(bool allow_nonstandard) && {
    return std::move(*this).then(reflexive_pronoun_step(allow_nonstandard));
  }
  // Despite the name this is one token: a noun or adjective that is not also a preposition or
  // pronoun.
  SequenceExpr then_adjective_or_noun_closure() && { return std::move(*this).then(adjective_or_noun_closure_step()); }

 private:
  // List order is match order. The boxes are the sole owners of their steps, which is why a
  // sequence can only be moved.
  ExprList steps_;
};

// A new sequence with one word (case mode IgnoreAsciiCase).
SequenceExpr seq_of_word(std::string_view word);
// The steps lie directly in the new sequence, not nested, so three words give five steps.
SequenceExpr seq_of_spaced_words(std::initializer_list<std::string_view> words);

// Two-step constructors: [this sequence nested, the second part].
SequenceExpr seq_pair(SequenceExpr first, SequenceExpr second);
SequenceExpr seq_pair_shared(SequenceExpr first, SharedExpr<SequenceExpr> second);
SequenceExpr seq_then_word_pair(SequenceExpr first, WordExpr second);
SequenceExpr seq_unless(SequenceExpr first, SequenceExpr negated);
// `alternatives` are tried at the token after `first`, and a match of any one of them makes the
// whole pair fail.
SequenceExpr seq_unless_any_of(SequenceExpr first, ExprList alternatives);
SequenceExpr seq_then_not_word(SequenceExpr first, WordExpr word);
SequenceExpr seq_then_not_word_set(SequenceExpr first, WordSet set);

// Collects boxed patterns in argument order: exprs(box(a), box(b), ...).
template <class... T>
ExprList expr_list(T... items) {
  // Filled by push_back because boxes are move-only and can't be moved out of an initializer list.
  // The comma fold runs left to right, which keeps the promised argument order.
  ExprList list;
  list.reserve(sizeof...(items));
  (list.push_back(box(std::move(items))), ...);
  return list;
}

}  // namespace parsel
