#include "engine/linting/idioms/idiom_forms.h"

#include <string>

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

namespace {

constexpr std::string_view kOneAndTheSame =
    "This linter flags instances of the nonstandard phrase `one in the same`. The correct, more accepted form is `one "
    "and the same`";
constexpr std::string_view kBehindTheScenes = "Corrects `behind the scene` to `behind the scenes`.";
constexpr std::string_view kForFreeOfCharge = "Corrects `for free of charge` to either `for free` or `free of charge`.";
constexpr std::string_view kPaleByComparison =
    "Corrects `is pale in comparison` and `is pale by comparison` to the verb form `pales in comparison`.";
constexpr std::string_view kAnotherThinkComing =
    "Though `another thing coming` is now more common, `another think coming` is the original phrase.";
constexpr std::string_view kAllIntentsAndPurposes =
    "Finds and corrects common wrong forms of the phrase 'for all intents and purposes' / 'to all intents and "
    "purposes'.";
constexpr std::string_view kCatch22 = "Corrects mistakenly using similar-sounding words in the idiom `catch 22`.";
constexpr std::string_view kShowCase = "Corrects `show case` to `showcase`.";

std::optional<Lint> one_and_the_same_body(const Match& m) {
  const bool as_form = token_reads(m[m.size() - 1], m.source, "as");
  if (as_form && m.size() < 3) return std::nullopt;
  if (!as_form && m.size() < 3) return std::nullopt;
  const size_t first = as_form ? 0 : 2;
  const size_t last = as_form ? m.size() - 3 : m.size() - 1;
  return lint_of(m.span_between(first, last), LintKind::WordChoice, kDefaultLintPriority,
                 "The actual idiom is with the word `and`.",
                 {case_copied("one and the same", m.text_between(first, last))});
}

std::shared_ptr<const ExprLinter> one_and_the_same_new(const RuleInputs&) {
  SharedExpr<FixedPhrase> phrase(fixed_phrase_from_str("one in the same"));
  ExprList forms;
  forms.push_back(box(SequenceExpr().then_word_set_of({"are", "were"}).then_whitespace().then_shared(phrase)));
  forms.push_back(box(SequenceExpr().then_shared(phrase).then_whitespace().then_word("as")));
  return body_rule(box(LongestOfExpr(std::move(forms))), &one_and_the_same_body, kOneAndTheSame);
}

std::optional<Lint> behind_the_scenes_body(const Match& m) {
  const Tokens before = m.before();
  if (!before.empty() && before[before.size() - 1].kind.is_punctuation_kind(PunctuationKind::Hyphen))
    return std::nullopt;
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority, "This idiom uses the plural `scenes`.",
                 {case_copied("scenes", m.text(last))});
}

std::shared_ptr<const ExprLinter> behind_the_scenes_new(const RuleInputs&) {
  return body_rule(
      box(seq_of_word("behind").then_whitespace_or_hyphen().then_word("the").then_whitespace_or_hyphen().then_word(
          "scene")),
      &behind_the_scenes_body, kBehindTheScenes);
}

bool is_comma(const Token& token) { return token.kind.is_punctuation_kind(PunctuationKind::Comma); }
bool is_quote(const Token& token) { return token.kind.is_punctuation_kind(PunctuationKind::Quote); }
std::optional<Lint> for_free_of_charge_body(const Match& m) {
  if (m.size() < 7) return std::nullopt;
  const Chars text = m.text_between(0, 6);
  return lint_of(m.span_between(0, 6), LintKind::Redundancy, kDefaultLintPriority,
                 "Use only either `for free` or `free of charge`",
                 {case_copied("for free", text), case_copied("free of charge", text)});
}

std::shared_ptr<const ExprLinter> for_free_of_charge_new(const RuleInputs&) {
  std::vector<SequenceExpr> ends;
  ends.push_back(SequenceExpr().then_token_matching_any({&is_sentence_terminator, &is_comma, &is_quote}));
  ends.push_back(SequenceExpr().then_whitespace().then_matching_non_noun({&is_conjunction, &is_preposition, &is_verb}));
  return body_rule(box(seq_of_spaced_words({"for", "free", "of", "charge"}).then_first_of_seqs(std::move(ends))),
                   &for_free_of_charge_body, kForFreeOfCharge);
}

std::optional<Lint> pale_by_comparison_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Chars verb = m.text(0);
  std::string_view replacement;
  for (std::string_view w : {"am", "are", "be"})
    if (chars_eq_ignore_ascii_case(verb, w)) replacement = "pale";
  if (chars_eq_ignore_ascii_case(verb, "is")) replacement = "pales";
  for (std::string_view w : {"was", "were", "been"})
    if (chars_eq_ignore_ascii_case(verb, w)) replacement = "paled";
  if (chars_eq_ignore_ascii_case(verb, "being")) replacement = "paling";
  if (replacement.empty()) return std::nullopt;
  return lint_of(m.span_between(0, 2), LintKind::Eggcorn, kDefaultLintPriority,
                 "In this idiom, the word `pale` is correctly a verb, not an adjective.",
                 {case_copied(replacement, m.text_between(0, 2))});
}

std::shared_ptr<const ExprLinter> pale_by_comparison_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"be", "am", "is", "are", "was", "were", "been", "being"})
                           .then_whitespace()
                           .then_word("pale")
                           .then_whitespace()
                           .then_word_set_of({"by", "in"})
                           .then_whitespace()
                           .then_word("comparison")),
                   &pale_by_comparison_body, kPaleByComparison);
}

std::optional<Lint> another_think_coming_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const size_t last = m.size() - 1;
  return lint_of(m.span_between(2, last), LintKind::WordChoice, kSecondLintPriority,
                 "Corrects `another thing coming` to `another think coming`",
                 {case_copied("another think coming", m.text_between(2, last))});
}

std::shared_ptr<const ExprLinter> another_think_coming_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"had", "has", "have", "got"}).then_fixed_phrase(" another thing coming")),
      &another_think_coming_body, kAnotherThinkComing);
}

std::optional<Lint> all_intents_body(const Match& m) {
  const Chars first = m.text(0);
  if (first.empty()) return std::nullopt;
  const bool capitals = is_upper_letter(first[0]) && first.size() > 1 && is_upper_letter(first[1]);
  const bool title = !capitals && is_upper_letter(first[0]);
  std::string rest = " all intents and purposes";
  std::string to_form = "to";
  std::string for_form = "for";
  if (capitals) {
    rest = " ALL INTENTS AND PURPOSES";
    to_form = "TO";
    for_form = "FOR";
  } else if (title) {
    to_form = "To";
    for_form = "For";
  }
  const bool to_first = text_starts_with_folded(first, "to");
  std::vector<Suggestion> suggestions;
  suggestions.push_back(Suggestion::replace_with_str((to_first ? to_form : for_form) + rest));
  suggestions.push_back(Suggestion::replace_with_str((to_first ? for_form : to_form) + rest));
  // The message names the preposition of the first suggestion, not the one
  // written ("in all intents" is no correct form).
  return lint_of(m.whole_span(), LintKind::Nonstandard, kFirstLintPriority,
                 std::string("The correct form is '") + (to_first ? "to" : "for") + " all intents and purposes'.",
                 std::move(suggestions));
}

std::shared_ptr<const ExprLinter> all_intents_and_purposes_new(const RuleInputs&) {
  std::vector<SequenceExpr> middles;
  middles.push_back(
      SequenceExpr().then_word_set_of({"intents", "extents", "intense"}).then_whitespace().then_word("and"));
  middles.push_back(SequenceExpr().then_word_set_of({"intended", "intense", "intensive", "intrinsic"}));
  SequenceExpr phrase = SequenceExpr()
                            .then(preposition_step())
                            .then_whitespace()
                            .then_word("all")
                            .then_whitespace()
                            .then_first_of_seqs(std::move(middles))
                            .then_whitespace()
                            .then_word_set_of({"purposes", "purpose"});
  SequenceExpr correct = SequenceExpr()
                             .then_word_set_of({"for", "to"})
                             .then_whitespace()
                             .then_spaced_words({"all", "intents", "and", "purposes"});
  return body_rule(box(AllOfExpr(expr_list(std::move(phrase), NotExpr(box(std::move(correct)))))), &all_intents_body,
                   kAllIntentsAndPurposes);
}

bool is_number_22(const Token& token, Chars source) {
  if (!token.kind.is_number()) return false;
  const Chars text = token_chars(token, source);
  return text.size() == 2 && text[0] == U'2' && text[1] == U'2';
}

std::optional<Lint> catch_22_body(const Match& m) {
  return lint_of(m[0].span, LintKind::Malapropism, kDefaultLintPriority,
                 "This idiom uses 'catch' instead of 'cache' or 'cash'.", {case_copied("catch", m.text(0))});
}

std::shared_ptr<const ExprLinter> catch_22_new(const RuleInputs&) {
  std::vector<SequenceExpr> numbers;
  numbers.push_back(SequenceExpr().then_whitespace_or_hyphen().then_token_fn(&is_number_22));
  numbers.push_back(SequenceExpr().then_whitespace().then_word("twenty").then_whitespace_or_hyphen().then_word("two"));
  return body_rule(box(SequenceExpr().then_word_set_of({"cache", "cash"}).then_first_of_seqs(std::move(numbers))),
                   &catch_22_body, kCatch22);
}

std::optional<Lint> show_case_body(const Match& m) {
  return lint_of(m.whole_span(), LintKind::Miscellaneous, kDefaultLintPriority,
                 "Did you mean `showcase` (highlight the best qualities of something)?",
                 {case_copied("showcase", m.whole_text())});
}

std::shared_ptr<const ExprLinter> show_case_new(const RuleInputs&) {
  SequenceExpr phrase = seq_of_word("show").then_whitespace_or_hyphen().then_word("case");
  std::vector<SequenceExpr> compounds;
  compounds.push_back(SequenceExpr().then_hyphen());
  compounds.push_back(
      SequenceExpr().then_whitespace().then_word_set_of({"folded", "folding", "history", "histories", "number",
                                                         "numbers", "sensitive", "insensitive", "study", "studies"}));
  SequenceExpr excluded =
      SequenceExpr().then_any_token().then_any_token().then_any_token().then_first_of_seqs(std::move(compounds));
  return body_rule(box(AllOfExpr(expr_list(std::move(phrase), NotExpr(box(std::move(excluded)))))), &show_case_body,
                   kShowCase);
}

constexpr RuleExample kAllIntentsAndPurposesExamples[] = {
    {RuleExample::Corrects, "for all intensive purposes", "for all intents and purposes"},
};
constexpr RuleExample kAnotherThinkComingExamples[] = {
    {RuleExample::Corrects, "You have another thing coming", "You have another think coming"},
};
constexpr RuleExample kBehindTheScenesExamples[] = {
    {RuleExample::Corrects, "It all happened behind the scene.", "It all happened behind the scenes."},
};
constexpr RuleExample kCatch22Examples[] = {
    {RuleExample::Corrects, "cache 22", "catch 22"},
};
constexpr RuleExample kForFreeOfChargeExamples[] = {
    {RuleExample::Corrects, "It is for free of charge.", "It is for free."},
};
constexpr RuleExample kOneAndTheSameExamples[] = {
    {RuleExample::Corrects, "They are one in the same.", "They are one and the same."},
};
constexpr RuleExample kPaleByComparisonExamples[] = {
    {RuleExample::Corrects, "She was pale in comparison", "She paled in comparison"},
};
constexpr RuleExample kShowCaseExamples[] = {
    {RuleExample::Corrects, "show case", "showcase"},
};

constexpr RuleRow kRows[] = {
    {"AllIntentsAndPurposes", RuleMap::Chunk, nullptr, &all_intents_and_purposes_new, kAllIntentsAndPurposes,
     SettingGroup::Misc, kAllIntentsAndPurposesExamples},
    {"AnotherThinkComing", RuleMap::Chunk, nullptr, &another_think_coming_new, kAnotherThinkComing, SettingGroup::Misc,
     kAnotherThinkComingExamples, RuleState::Off},
    {"BehindTheScenes", RuleMap::Chunk, nullptr, &behind_the_scenes_new, kBehindTheScenes, SettingGroup::Misc,
     kBehindTheScenesExamples},
    {"Catch22", RuleMap::Chunk, nullptr, &catch_22_new, kCatch22, SettingGroup::WordChoice, kCatch22Examples,
     RuleState::On, "Catch-22"},
    {"ForFreeOfCharge", RuleMap::Chunk, nullptr, &for_free_of_charge_new, kForFreeOfCharge, SettingGroup::Style,
     kForFreeOfChargeExamples, RuleState::On, "For Free of Charge"},
    {"OneAndTheSame", RuleMap::Chunk, nullptr, &one_and_the_same_new, kOneAndTheSame, SettingGroup::Grammar,
     kOneAndTheSameExamples},
    {"PaleByComparison", RuleMap::Chunk, nullptr, &pale_by_comparison_new, kPaleByComparison, SettingGroup::WordChoice,
     kPaleByComparisonExamples, RuleState::On, "Pale by Comparison"},
    {"ShowCase", RuleMap::Chunk, nullptr, &show_case_new, kShowCase, SettingGroup::ClosedCompounds, kShowCaseExamples},
};

}  // namespace

std::span<const RuleRow> idiom_forms_rows() { return kRows; }

}  // namespace parsel
