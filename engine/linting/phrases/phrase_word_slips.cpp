#include "engine/linting/phrases/phrase_word_slips.h"

#include "engine/expr/alternatives.h"
#include "engine/expr/combinators.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

namespace {

constexpr std::string_view kThereOwn = "Corrects `there own`, `they're own`, and `theyre own` to `their own`.";
constexpr std::string_view kHandful = "Keeps the palm-sized quantity expressed by `handful` as one word.";
constexpr std::string_view kRespond =
    "Flags uses of the noun `response` where the verb `respond` is needed after an auxiliary.";
constexpr std::string_view kSomethingIs =
    "Flags forms like `somethings` before progressive verbs and suggests using `something's` or `something is`.";

bool is_nominal(const Token& t) { return is_noun(t) || is_pronoun(t); }

// --- ThereOwn --------------------------------------------------------------

// "the house there own" is rare; "the people there own" reads as a place.
bool noun_before(Tokens before) {
  return before.size() >= 2 && before.back().kind.is_whitespace() && is_nominal(before[before.size() - 2]);
}

std::optional<Lint> there_own_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  if (word_reads(m[0], m.source, "there") && noun_before(m.before())) return std::nullopt;
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority, "Did you mean the possessive `their`?",
                 {case_copied("their", m.text(0))});
}

std::shared_ptr<const ExprLinter> there_own_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"there", "they're", "theyre"}).then_whitespace().then_word("own")),
      &there_own_body, kThereOwn);
}

// --- Handful ---------------------------------------------------------------

bool is_joint(const Token& t) { return t.kind.is_whitespace() || t.kind.is_punctuation_kind(PunctuationKind::Hyphen); }

std::optional<Lint> handful_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  // The last word before "of": the "full" of "hand full", "hand-full", "hand - full".
  for (size_t i = m.size() - 1; i-- > 0;) {
    if (is_joint(m[i])) continue;
    return lint_of(m.span_between(0, i), LintKind::BoundaryError, kFirstLintPriority,
                   "Write this quantity as the single word `handful`.", {case_copied("handful", m.text(0))});
  }
  return std::nullopt;
}

SequenceExpr joints() { return SequenceExpr().then_repeat(RepeatExpr(whitespace_or_hyphen_step(), 1)); }

std::shared_ptr<const ExprLinter> handful_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word("hand").then_steps_of(joints()).then_word("full").then_steps_of(joints()).then_word(
          "of")),
      &handful_body, kHandful);
}

// --- Respond ---------------------------------------------------------------

bool auxiliary_or_do(const Token& t, Chars source) {
  const DictWordMetadata* m = meta_of(t);
  if (!m || !m->verb) return false;
  if (flag_true(m->verb->is_auxiliary)) return true;
  static const WordList kDoForms({"do", "did", "does", "don't", "won't", "didn't", "doesn't"});
  return kDoForms.has_folded(token_chars(t, source));
}

std::optional<Lint> respond_body(const Match& m, size_t at) {
  return lint_of(m[at].span, LintKind::WordChoice, kSecondLintPriority, "Use the verb `respond` here.",
                 {Suggestion::replace_with_str("respond")});
}

std::shared_ptr<const ExprLinter> respond_new(const RuleInputs&) {
  PositionAlternatives list;
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(noun_or_pronoun_step())
                              .then_whitespace()
                              .then_token_fn(&auxiliary_or_do)
                              .then_whitespace()
                              .then_word("response"),
                          4);
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(noun_or_pronoun_step())
                              .then_whitespace()
                              .then_token_fn(&auxiliary_or_do)
                              .then_whitespace()
                              .then_adverb()
                              .then_whitespace()
                              .then_word("response"),
                          6);
  return positioned_rule(std::move(list), &respond_body, kRespond);
}

// --- SomethingIs -----------------------------------------------------------

std::optional<Lint> something_is_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  const Chars word = m.text(0);
  if (word.empty()) return std::nullopt;
  const Chars stem(word.data(), word.size() - 1);
  return lint_of(
      m[0].span, LintKind::WordChoice, kFirstLintPriority,
      "Prefer the contraction or full `is` rather than pluralizing this pronoun.",
      {case_copied(joined({stem, Chars(U"'s", 2)}), word), case_copied(joined({stem, Chars(U" is", 3)}), word)});
}

std::shared_ptr<const ExprLinter> something_is_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"somethings", "anythings", "everythings", "nothings"})
                           .then_whitespace()
                           .then_optional(SequenceExpr().then_repeat(RepeatExpr(adverb_step(), 1)).then_whitespace())
                           .then_progressive_verb()),
                   &something_is_body, kSomethingIs);
}

constexpr RuleExample kThereOwnExamples[] = {
    {RuleExample::Corrects, "they're own house", "their own house"},
};
constexpr RuleExample kHandfulExamples[] = {
    {RuleExample::Corrects, "She held a hand full of coins.", "She held a handful of coins."},
};
constexpr RuleExample kRespondExamples[] = {
    {RuleExample::Corrects, "They will response soon.", "They will respond soon."},
};
constexpr RuleExample kSomethingIsExamples[] = {
    {RuleExample::Corrects, "Somethings happening here.", "Something's happening here."},
};

constexpr RuleRow kRows[] = {
    {"ThereOwn", RuleMap::Chunk, nullptr, &there_own_new, kThereOwn, SettingGroup::Pronouns, kThereOwnExamples},
    {"Handful", RuleMap::Chunk, nullptr, &handful_new, kHandful, SettingGroup::WordChoice, kHandfulExamples},
    {"Respond", RuleMap::Chunk, nullptr, &respond_new, kRespond, SettingGroup::WordChoice, kRespondExamples},
    {"SomethingIs", RuleMap::Chunk, nullptr, &something_is_new, kSomethingIs, SettingGroup::WordChoice,
     kSomethingIsExamples},
};

}  // namespace

std::span<const RuleRow> phrase_word_slips_rows() { return kRows; }

}  // namespace parsel
