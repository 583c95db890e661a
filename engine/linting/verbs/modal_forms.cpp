/*
 * Finds misused auxiliaries in English text and offers the corrected wording as a Lint. Each table
 * row ties a rule's name, setting group and example to a factory, which builds a token pattern and
 * pairs it with a body function. The body gets the Match, turns it down with nullopt where the
 * rule has exceptions, and otherwise picks the span to replace. Bodies locate words by token
 * index, whitespace tokens included, so a pattern and its body have to change together.
 */
#include "engine/linting/verbs/modal_forms.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/composite_rules.h"

namespace parsel {

namespace {

constexpr std::string_view kBeAllowed = "Ensures the passive form uses `be allowed` after future negatives.";
constexpr std::string_view kIfWouldve = "Corrects `if I would've done` etc. to `if I had done` etc.";
constexpr std::string_view kNorModalPronoun = "Corrects the order of the pronoun and modal verb after `nor`.";

std::optional<Lint> be_allowed_body(const Match& m, size_t at) {
  // Only the token `allowed` is replaced, so `to` and the verb after it stay as typed.
  return lint_of(m[at].span, LintKind::Grammar, kFirstLintPriority, "Add `be` so this reads `be allowed`.",
                 {case_copied("be allowed", m.text(at))});
}

std::shared_ptr<const ExprLinter> be_allowed_new(const RuleInputs&) {
  PositionAlternatives list;
  // The number closing each push is the index of `allowed` in that pattern, which the body gets as
  // `at`. `will`, space, `not`, space, `allowed` makes it 4; after `won't` and a space it is 2.
  // Adding or dropping a step before `allowed` means changing the number.
  alternatives_push_seq_b(list,
                          seq_of_word("will")
                              .then_whitespace()
                              .then_word_set_of({"not"})
                              .then_whitespace()
                              .then_spaced_words({"allowed", "to"})
                              .then_whitespace()
                              .then(verb_step()),
                          4);
  alternatives_push_seq_b(list, seq_of_spaced_words({"won't", "allowed", "to"}).then_whitespace().then(verb_step()), 2);
  return positioned_rule(std::move(list), &be_allowed_body, kBeAllowed);
}

bool starts_would_or_had(Chars text) {
  return text_starts_with_folded(text, "would") || text_starts_with_folded(text, "had");
}

std::optional<Lint> if_wouldve_body(const Match& m) {
  // With five tokens or more, y below is at least 2, so `y - 2` cannot wrap around.
  if (m.size() < 5) return std::nullopt;
  // "I don't know if I would have managed", "she wondered if he would have":
  // after a verb of knowing or asking, "if" means "whether" and opens a
  // question, where "would have" is right.
  static const WordList kAskOrKnow{
      "know",      "knows",      "knew",     "known",      "knowing", "wonder", "wonders", "wondered",  "wondering",
      "ask",       "asks",       "asked",    "asking",     "tell",    "tells",  "told",    "telling",   "doubt",
      "doubts",    "doubted",    "decide",   "decides",    "decided", "check",  "checks",  "checked",   "remember",
      "remembers", "remembered", "guess",    "guessed",    "sure",    "unsure", "certain", "uncertain", "care",
      "cares",     "cared",      "question", "questioned", "see",     "saw",    "seen",    "say",       "said"};
  const Tokens before = m.before();
  if (before.size() >= 2 && before.back().kind.is_whitespace() &&
      kAskOrKnow.has_folded(token_chars(before[before.size() - 2], m.source)))
    return std::nullopt;
  const size_t y = m.size() - 3;
  const Chars y_text = m.text(y);
  std::optional<size_t> first;
  // A one-token form such as `would've` passes both tests on y itself, so the span is that token
  // alone. For `would have` the second test fails on `have`, and the span starts two tokens
  // earlier, across the whitespace.
  if (text_ends_with_folded(y_text, "ve")) {
    if (starts_would_or_had(y_text))
      first = y;
    else if (starts_would_or_had(m.text(y - 2)))
      first = y - 2;
  } else if (text_ends_with_folded(y_text, "of") && starts_would_or_had(m.text(y - 2))) {
    first = y - 2;
  }
  if (!first) return std::nullopt;
  // The participle stays outside the span because it also fits after `had`: "would have known"
  // becomes "had known".
  return lint_of(m.span_between(*first, y), LintKind::Nonstandard, kDefaultLintPriority,
                 "If this is counterfactual or hypothetical, use `had` after `if` rather than `would have` or `had "
                 "have`.",
                 {case_copied("had", m.text_between(*first, y))});
}

std::shared_ptr<const ExprLinter> if_wouldve_new(const RuleInputs&) {
  ExprList auxiliaries;
  auxiliaries.push_back(
      box(SequenceExpr().then_word_set_of({"would", "had"}).then_whitespace().then_word_set_of({"have", "of"})));
  auxiliaries.push_back(box(WordSet{"would've", "wouldve", "had've", "hadve"}));
  return body_rule(box(seq_of_word("if")
                           .then_whitespace()
                           .then(noun_phrase_step())
                           .then_whitespace()
                           .then_first_of(std::move(auxiliaries))
                           .then_whitespace()
                           .then(past_participle_step())),
                   &if_wouldve_body, kIfWouldve);
}

bool is_subject_pronoun(const Token& t) {
  const DictWordMetadata* m = meta_of(t);
  return m && m->pronoun && flag_true(m->pronoun->is_subject);
}

// "neither he nor I can", "neither his wife nor she could": "nor" joins two
// subjects and the modal is already in its place.
bool nor_joins_subjects(Tokens before) {
  // Reads backwards from `nor`: n - 1 is the space, n - 2 the nearest word, n - 4 a possible
  // determiner. "neither his wife " gives n = 6, with `wife` at 4 and `his` at 2. The `n < 4` test
  // keeps the last of these indices in range.
  const size_t n = before.size();
  if (n < 2 || !before[n - 1].kind.is_whitespace() || !before[n - 2].kind.is_word()) return false;
  const Token& w = before[n - 2];
  if (is_subject_pronoun(w)) return true;
  if (!is_noun(w) || n < 4 || !before[n - 3].kind.is_whitespace()) return false;
  const DictWordMetadata* d = meta_of(before[n - 4]);
  return d && d->determiner && flag_true(d->determiner->is_possessive);
}

std::optional<Lint> nor_modal_pronoun_body(const Match& m) {
  if (m.size() < 5 || nor_joins_subjects(m.before())) return std::nullopt;
  const size_t pronoun = m.size() - 3;
  const size_t modal = m.size() - 1;
  const std::vector<char32_t> space = {U' '};
  // The words are swapped as typed and joined by one space, whatever whitespace stood between
  // them.
  const std::vector<char32_t> swapped = joined({m.text(modal), Chars(space), m.text(pronoun)});
  const Chars p = m.text(pronoun);
  Suggestion suggestion = (p.size() == 1 && p[0] == U'I') ? Suggestion::replace_with(swapped)
                                                          : case_copied(Chars(swapped), m.text_between(pronoun, modal));
  return lint_of(m.span_between(pronoun, modal), LintKind::Grammar, kDefaultLintPriority,
                 "After `nor`, the modal verb should come before the pronoun.", {std::move(suggestion)});
}

std::shared_ptr<const ExprLinter> nor_modal_pronoun_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("nor")
                           .then_whitespace()
                           .then(subject_pronoun_step())
                           .then_whitespace()
                           .then_static_word_set(modal_verb_set_with_nt_forms())),
                   &nor_modal_pronoun_body, kNorModalPronoun);
}

constexpr RuleExample kBeAllowedExamples[] = {
    {RuleExample::Corrects, "You will not allowed to leave.", "You will not be allowed to leave."},
};
constexpr RuleExample kIfWouldveExamples[] = {
    {RuleExample::Corrects, "If I would have known, I would have come.", "If I had known, I would have come."},
};
constexpr RuleExample kNorModalPronounExamples[] = {
    {RuleExample::Corrects, "nor I can", "nor can I"},
};

constexpr RuleRow kRows[] = {
    {"BeAllowed", RuleMap::Chunk, nullptr, &be_allowed_new, kBeAllowed, SettingGroup::WordChoice, kBeAllowedExamples},
    {"IfWouldve", RuleMap::Chunk, nullptr, &if_wouldve_new, kIfWouldve, SettingGroup::Grammar, kIfWouldveExamples},
    {"NorModalPronoun", RuleMap::Chunk, nullptr, &nor_modal_pronoun_new, kNorModalPronoun, SettingGroup::Pronouns,
     kNorModalPronounExamples},
};

}  // namespace

// The span points into kRows, which has static storage, so it stays valid for the whole run.
std::span<const RuleRow> modal_forms_rows() { return kRows; }

}  // namespace parsel
