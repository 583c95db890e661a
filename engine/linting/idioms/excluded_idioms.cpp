#include "engine/linting/idioms/excluded_idioms.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// The phrase, where the excluded wording does not match from its first token.
ExprBox phrase_unless(SequenceExpr phrase, SequenceExpr excluded) {
  ExprList members;
  members.push_back(box(std::move(phrase)));
  members.push_back(box(NotExpr(box(std::move(excluded)))));
  return box(AllOfExpr(std::move(members)));
}

SequenceExpr any_tokens(size_t count) {
  SequenceExpr seq;
  for (size_t i = 0; i < count; ++i) seq = std::move(seq).then_any_token();
  return seq;
}

// GoMissing

constexpr std::string_view kGoMissingDescription = "Corrects `become missing` to `go missing`.";

bool plural_or_person(const Token& token, Chars source) {
  const DictWordMetadata* m = meta_of(token);
  if (m && m->noun && flag_true(m->noun->is_plural)) return true;
  return token_reads(token, source, "person") || token_reads(token, source, "child");
}

std::optional<Lint> go_missing_body(const Match& m) {
  const Chars verb = m.text(0);
  std::vector<Suggestion> suggestions;
  if (text_equals_word(verb, "became")) {
    suggestions.push_back(case_copied("went", verb));
  } else if (text_equals_word(verb, "become")) {
    suggestions.push_back(case_copied("go", verb));
    suggestions.push_back(case_copied("gone", verb));
  } else if (text_equals_word(verb, "becomes")) {
    suggestions.push_back(case_copied("goes", verb));
  } else if (text_equals_word(verb, "becoming")) {
    suggestions.push_back(case_copied("going", verb));
  }
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, "The idiomatic expression is `go missing`.",
                 std::move(suggestions));
}

std::shared_ptr<const ExprLinter> go_missing_new(const RuleInputs&) {
  return body_rule(phrase_unless(SequenceExpr()
                                     .then_word_set_of({"become", "became", "becomes", "becoming"})
                                     .then_whitespace()
                                     .then_word("missing"),
                                 any_tokens(3).then_whitespace().then_token_fn(&plural_or_person)),
                   &go_missing_body, kGoMissingDescription);
}

// TakePrideIn

constexpr std::string_view kTakePrideInDescription = "Corrects `take pride of` to `take pride in`.";

std::optional<Lint> take_pride_in_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 "This idiom uses the preposition `in` rather than `of`.", {case_copied("in", m.text(last))});
}

std::shared_ptr<const ExprLinter> take_pride_in_new(const RuleInputs&) {
  return body_rule(phrase_unless(SequenceExpr()
                                     .then_word_set_of({"take", "taken", "takes", "taking", "took"})
                                     .then_whitespace()
                                     .then_seq(seq_of_spaced_words({"pride", "of"})),
                                 any_tokens(5).then_whitespace().then_word("place")),
                   &take_pride_in_body, kTakePrideInDescription);
}

// TheLastDays

constexpr std::string_view kTheLastDaysDescription =
    "Corrects `in the last days` to `in the last few days` and related errors.";

std::optional<Lint> the_last_days_body(const Match& m) {
  if (m.size() < 7) return std::nullopt;
  return lint_of(m[4].span, LintKind::Usage, kDefaultLintPriority,
                 "To speak about recent time use `the last few` rather than just `the last`.",
                 {Suggestion::insert_after_str(" few")});
}

std::shared_ptr<const ExprLinter> the_last_days_new(const RuleInputs&) {
  return body_rule(phrase_unless(SequenceExpr()
                                     .then(preposition_step())
                                     .then_whitespace()
                                     .then_word("the")
                                     .then_whitespace()
                                     .then_word("last")
                                     .then_whitespace()
                                     .then_word_set_of({"seconds", "minutes", "hours", "days", "weeks", "months",
                                                        "years", "decades"}),
                                 any_tokens(7).then_whitespace().then_word("of")),
                   &the_last_days_body, kTheLastDaysDescription);
}

// FullToTheBrim

constexpr std::string_view kFullToTheBrimDescription =
    "Corrects the wrong preposition in the idiom `full` or `filled to the brim`.";

std::optional<Lint> full_to_the_brim_body(const Match& m) {
  const Token* of =
      find_only_token_matching(m.tokens, m.source, [](Chars text) { return text_equals_word(text, "of"); });
  if (!of) return std::nullopt;
  return lint_of(of->span, LintKind::Grammar, kDefaultLintPriority,
                 "The correct preposition with this idiom is 'with', not 'of'",
                 {case_copied("with", token_chars(*of, m.source))});
}

std::shared_ptr<const ExprLinter> full_to_the_brim_new(const RuleInputs&) {
  return body_rule(phrase_unless(SequenceExpr()
                                     .then_word_set_of({"full", "filled"})
                                     .then_whitespace()
                                     .then_seq(seq_of_spaced_words({"to", "the", "brim", "of"})),
                                 any_tokens(9).then_whitespace().then_word("the")),
                   &full_to_the_brim_body, kFullToTheBrimDescription);
}

// NoHarmNoFoul

constexpr std::string_view kNoHarmNoFoulDescription = "Corrects nonstandard variants of the idiom `no harm, no foul`.";

bool reads_nor(Chars text) { return !text.empty() && (text.back() == U'r' || text.back() == U'R'); }

std::optional<Lint> no_harm_no_foul_body(const Match& m) {
  if (m.size() < 7) return std::nullopt;
  const size_t n = m.size();
  const bool nor = reads_nor(m.text(0)) || reads_nor(m.text(n - 3));
  const bool fowl = text_equals_word(m.text(n - 1), "fowl");
  std::string message;
  if (!nor && !fowl) return std::nullopt;
  if (!nor)
    message = "`Fowl` means a bird. This idiom uses `foul`, as in baseball.";
  else if (fowl)
    message = "Use the words `no` and `foul` in this idiom.";
  else
    message = "This idiom uses the word `no` rather than `not`.";
  // The separator the writer put between the halves: ", " or " ".
  const Chars separator = m.text_between(3, n - 4);
  const CharVec head = chars_of(std::string_view("no harm"));
  const CharVec tail = chars_of(std::string_view("no foul"));
  const CharVec replacement = joined({Chars(head.data(), head.size()), separator, Chars(tail.data(), tail.size())});
  return lint_of(m.whole_span(), LintKind::Nonstandard, kDefaultLintPriority, std::move(message),
                 {case_copied(Chars(replacement.data(), replacement.size()), m.whole_text())});
}

std::unique_ptr<Linter> no_harm_no_foul_new(const RuleInputs&) {
  return body_unit_rule(phrase_unless(SequenceExpr()
                                          .then_word_set_of({"no", "nor"})
                                          .then_whitespace()
                                          .then_word("harm")
                                          .then_optional_comma()
                                          .then_whitespace()
                                          .then_word_set_of({"no", "nor"})
                                          .then_whitespace()
                                          .then_word_set_of({"fowl", "foul"}),
                                      seq_of_spaced_words({"no", "harm"})
                                          .then_optional_comma()
                                          .then_whitespace()
                                          .then_seq(seq_of_spaced_words({"no", "foul"}))),
                        &no_harm_no_foul_body, kNoHarmNoFoulDescription, RuleUnit::Sentence);
}

constexpr RuleExample kFullToTheBrimExamples[] = {
    {RuleExample::Corrects, "full to the brim of water", "full to the brim with water"},
};
constexpr RuleExample kGoMissingExamples[] = {
    {RuleExample::Corrects, "The cat became missing", "The cat went missing"},
};
constexpr RuleExample kTakePrideInExamples[] = {
    {RuleExample::Corrects, "took pride of", "took pride in"},
};
constexpr RuleExample kTheLastDaysExamples[] = {
    {RuleExample::Corrects, "in the last days", "in the last few days"},
};
constexpr RuleExample kNoHarmNoFoulExamples[] = {
    {RuleExample::Corrects, "No harm no fowl", "No harm no foul"},
};

constexpr RuleRow kRows[] = {
    {"FullToTheBrim", RuleMap::Chunk, nullptr, &full_to_the_brim_new, kFullToTheBrimDescription, SettingGroup::Grammar,
     kFullToTheBrimExamples, RuleState::On, "Full to the Brim"},
    {"GoMissing", RuleMap::Chunk, nullptr, &go_missing_new, kGoMissingDescription, SettingGroup::WordChoice,
     kGoMissingExamples},
    {"TakePrideIn", RuleMap::Chunk, nullptr, &take_pride_in_new, kTakePrideInDescription, SettingGroup::WordChoice,
     kTakePrideInExamples, RuleState::On, "Take Pride in"},
    {"TheLastDays", RuleMap::Chunk, nullptr, &the_last_days_new, kTheLastDaysDescription, SettingGroup::WordChoice,
     kTheLastDaysExamples},
    {"NoHarmNoFoul", RuleMap::Plain, &no_harm_no_foul_new, nullptr, kNoHarmNoFoulDescription, SettingGroup::WordChoice,
     kNoHarmNoFoulExamples, RuleState::On, "No Harm, No Foul"},
};

}  // namespace

std::span<const RuleRow> excluded_idioms_rows() { return kRows; }

}  // namespace parsel
