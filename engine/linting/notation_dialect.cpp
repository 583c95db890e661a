/*
 * Defines five rules about notation and about wording that depends on the English dialect. Each
 * constructor builds a pattern and pairs it with a body function. The body receives a match, may
 * still decline it with nullopt, and otherwise builds the lint and its suggestions. The two
 * dialect-dependent rules store `inputs.dialect` in a RuleState, which their bodies read back
 * through `m.state`. The rows at the end tie rule names to constructors.
 */
#include "engine/linting/notation_dialect.h"

#include <string>

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/linting/match_rules.h"

namespace parsel {

namespace {

constexpr std::string_view kAmInTheMorning =
    "Finds redundant am/pm indicators used together with time periods such as 'in the morning' or 'at night'.";
constexpr std::string_view kDashes =
    "Writers often type `--` or `---` expecting their editor to convert them into proper dashes. Replace these "
    "sequences with the correct characters: use an en dash (\u2013) for ranges or connections and an em dash "
    "(\u2014) for a break in thought.";
constexpr std::string_view kFootInch =
    "Corrects the use of typewriter-style apostrophes and quotes for measurements to Unicode prime and double prime "
    "symbols.";
constexpr std::string_view kOutOfTheWindow = "A linter for the idiom `out (of) the window`.";
constexpr std::string_view kHaveTakeALook =
    "Corrects either `have a look` or `take a look` to the other, depending on the dialect.";

// Offers two ways out: keep the indicator or keep the time period. For " am in the morning" token
// 0 is the space, so the indicator is token 1 and the choices are " am" and " in the morning". For
// "am in the morning", as after a digit in "5am", the indicator is token 0 and the second choice
// still brings its own space, giving "5 in the morning".
std::optional<Lint> am_in_the_morning_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  const size_t indicator = m[0].kind.is_whitespace() ? 1 : 0;
  if (indicator + 1 >= m.size()) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Redundancy, 50,
                 "The time period is redundant because it repeats what's already specified by the AM/PM indicator.",
                 {Suggestion::replace_with(chars_of(m.text_between(0, indicator))),
                  Suggestion::replace_with(chars_of(m.text_between(indicator + 1, m.size() - 1)))});
}

// Accepts the indicator bare or with whitespace before it. The body tells the two apart by looking
// at token 0, so a new alternative with another lead-in would need a change there too.
ExprBox indicator_group(std::initializer_list<std::string_view> forms) {
  ExprList alternatives;
  alternatives.push_back(box(WordSet(forms)));
  alternatives.push_back(box(SequenceExpr().then_whitespace().then_word_set(WordSet(forms))));
  return box(LongestOfExpr(std::move(alternatives)));
}

std::shared_ptr<const ExprLinter> am_in_the_morning_new(const RuleInputs&) {
  ExprList indicators;
  indicators.push_back(indicator_group({"am", "a.m."}));
  indicators.push_back(indicator_group({"pm", "p.m."}));
  std::vector<SequenceExpr> periods;
  periods.push_back(
      SequenceExpr().then_fixed_phrase(" in the ").then_word_set_of({"morning", "afternoon", "evening", "night"}));
  periods.push_back(SequenceExpr().then_fixed_phrase(" at night"));
  return body_rule(box(SequenceExpr().then_first_of(std::move(indicators)).then_first_of_seqs(std::move(periods))),
                   &am_in_the_morning_body, kAmInTheMorning);
}

// The token count alone selects the dash: 2 hyphens become an en dash, 3 an em dash. A match of
// another length gets no lint.
std::optional<Lint> dashes_body(const Match& m) {
  if (m.size() == 2)
    return lint_of(m.whole_span(), LintKind::Formatting, 63, "Replace these two hyphens with an en dash (\u2013).",
                   {Suggestion::replace_with_str("\u2013")});
  if (m.size() == 3)
    return lint_of(m.whole_span(), LintKind::Formatting, 63, "Replace these three hyphens with an em dash (\u2014).",
                   {Suggestion::replace_with_str("\u2014")});
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> dashes_new(const RuleInputs&) {
  ExprList runs;
  // The longest alternative wins, so "---" reaches the body as three tokens and not as "--" with a
  // hyphen left over.
  runs.push_back(box(SequenceExpr().then_hyphen().then_hyphen().then_repeat(RepeatExpr(hyphen_step(), 1))));
  runs.push_back(box(SequenceExpr().then_hyphen().then_hyphen()));
  return body_rule(box(LongestOfExpr(std::move(runs))), &dashes_body, kDashes);
}

bool is_kind(const Token& token, PunctuationKind kind) { return token.kind.is_punctuation_kind(kind); }
// Prime is included so that a half-corrected measurement, with a prime for feet but a plain quote
// for inches, still matches and gets its second mark fixed.
bool is_single_mark(const Token& t) {
  return is_kind(t, PunctuationKind::Apostrophe) || is_kind(t, PunctuationKind::LeftSingleQuote) ||
         is_kind(t, PunctuationKind::Prime);
}
bool is_double_mark(const Token& t) { return is_kind(t, PunctuationKind::Quote) || is_kind(t, PunctuationKind::DoublePrime); }
bool is_degree(const Token& t) { return is_kind(t, PunctuationKind::Degree); }
// Prime is left out here, unlike in `is_single_mark`: a degree form that already ends in a prime
// has nothing to correct and does not match.
bool is_minute_mark(const Token& t) {
  return is_kind(t, PunctuationKind::Apostrophe) || is_kind(t, PunctuationKind::LeftSingleQuote);
}
bool is_correct_mark(const Token& t) {
  return is_degree(t) || is_kind(t, PunctuationKind::Prime) || is_kind(t, PunctuationKind::DoublePrime);
}

std::optional<Lint> foot_inch_body(const Match& m) {
  if (m.size() < 4) return std::nullopt;
  const Token& last = m[m.size() - 1];
  if (!last.kind.is_punctuation()) return std::nullopt;
  bool minutes;
  if (is_single_mark(last)) minutes = true;
  else if (is_double_mark(last)) minutes = false;
  else return std::nullopt;
  // Token 1 is either the first mark or the optional whitespace before it. In the second case the
  // mark is token 2.
  const bool second_is_mark = minutes ? is_degree(m[1]) : is_single_mark(m[1]);
  const size_t first = second_is_mark ? 1 : 2;
  // Both marks must be right to skip the lint; one wrong mark is enough to rewrite the pair.
  if (is_correct_mark(m[first]) && is_correct_mark(last)) return std::nullopt;
  CharVec fixed{minutes ? U'\u00B0' : U'\u2032'};
  // Copies the second number and the spaces around it unchanged. The test keeps the range from
  // running backwards when nothing lies between the marks.
  if (first + 1 < m.size() - 1)
    for (char32_t c : m.text_between(first + 1, m.size() - 2)) fixed.push_back(c);
  fixed.push_back(minutes ? U'\u2032' : U'\u2033');
  std::string message =
      minutes ? "For minutes, use the correct prime symbol (\u2032) rather than an apostrophe or single quote."
              : "For feet and inches or minutes and seconds, use the correct prime and double prime symbols (\u2032 "
                "and \u2033) rather than apostrophes or quotes.";
  return lint_of(m.span_between(first, m.size() - 1), LintKind::Formatting, 127, std::move(message),
                 {Suggestion::replace_with(std::move(fixed))});
}

std::shared_ptr<const ExprLinter> foot_inch_new(const RuleInputs&) {
  // The two forms begin with different marks, so at most one of them can match and their order has
  // no effect.
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr()
                      .then_token_matching_any({&is_single_mark})
                      .then_optional_whitespace()
                      .then(number_without_suffix_step())
                      .then_optional_whitespace()
                      .then_token_matching_any({&is_double_mark}));
  forms.push_back(SequenceExpr()
                      .then_token_matching_any({&is_degree})
                      .then_optional_whitespace()
                      .then(number_without_suffix_step())
                      .then_optional_whitespace()
                      .then_token_matching_any({&is_minute_mark}));
  return body_rule(box(SequenceExpr()
                           .then(number_without_suffix_step())
                           .then_optional_whitespace()
                           .then_first_of_seqs(std::move(forms))),
                   &foot_inch_body, kFootInch);
}

// True when the two values share a bit, so a value that combines several dialects answers yes for
// each of them.
bool is_dialect(DialectFlags dialect, DialectFlags flag) {
  return (static_cast<uint8_t>(dialect) & static_cast<uint8_t>(flag)) != 0;
}

// The token count tells which form was written: "out the window" is 5 tokens (three words, two
// spaces) and "out of the window" is 7. British English gets " of" inserted after "out"; the other
// three dialects lose tokens 1 and 2, the space and the "of". A form that already suits the
// dialect falls through to nullopt.
std::optional<Lint> out_of_the_window_body(const Match& m) {
  const DialectFlags dialect = m.state.dialect;
  if (m.size() == 5 && is_dialect(dialect, DialectFlags::BRITISH))
    return lint_of(m[0].span, LintKind::Regionalism, 127,
                   "If this is the idiom about abandoning a plan, consider using `of` in British English",
                   {Suggestion::insert_after_str(" of")});
  if (m.size() == 7 && (is_dialect(dialect, DialectFlags::AMERICAN) || is_dialect(dialect, DialectFlags::CANADIAN) ||
                        is_dialect(dialect, DialectFlags::AUSTRALIAN)))
    return lint_of(m.span_between(1, 2), LintKind::Regionalism, 127,
                   "If this is the idiom about abandoning a plan, it's more usual to leave out `of` in " +
                       std::string(dialect_display_name(dialect)) + " English",
                   {Suggestion::remove()});
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> out_of_the_window_new(const RuleInputs& inputs) {
  // The body is a plain function and captures nothing, so the dialect has to travel in the state.
  RuleState state;
  state.dialect = inputs.dialect;
  return body_rule(box(seq_of_word("out")
                           .then_optional(SequenceExpr().then_whitespace().then_word("of"))
                           .then_whitespace()
                           .then_spaced_words({"the", "window"})),
                   &out_of_the_window_body, kOutOfTheWindow, std::move(state));
}

// True for the dialects in which the `take` forms are flagged and `have` is suggested. For the
// others it is the reverse.
bool takes_a_look(DialectFlags dialect) {
  return is_dialect(dialect, DialectFlags::AUSTRALIAN) || is_dialect(dialect, DialectFlags::BRITISH);
}

struct LookRow {
  std::string_view written;
  std::initializer_list<std::string_view> replacements;
};

// Covers both directions in one table. "had" has two replacements because it serves as past tense
// and as participle, while "took" and "taken" both lead back to "had".
const LookRow kLookRows[] = {
    {"had", {"took", "taken"}}, {"has", {"takes"}},  {"have", {"take"}},   {"having", {"taking"}},
    {"take", {"have"}},         {"took", {"had"}},   {"taken", {"had"}},   {"takes", {"has"}},
    {"taking", {"having"}},
};

// The verb is lowercased for the lookup and the message, while the suggestions take their letter
// case from the original word. For "Had" the message names `took a look` or `taken a look` as
// preferred. Every verb in the constructor's two sets has a row; one added there without a row
// here would match and yield no lint.
std::optional<Lint> have_take_a_look_body(const Match& m) {
  std::string written;
  for (char32_t c : m.text(0)) append_utf8(written, ascii_lower(c));
  for (const LookRow& row : kLookRows) {
    if (written != row.written) continue;
    std::vector<Suggestion> suggestions;
    std::string preferred;
    for (std::string_view form : row.replacements) {
      suggestions.push_back(case_copied(form, m.text(0)));
      if (!preferred.empty()) preferred += " or ";
      preferred += "`" + std::string(form) + " a look`";
    }
    return lint_of(m[0].span, LintKind::Regionalism, 63,
                   std::string(dialect_display_name(m.state.dialect)) + " English prefers " + preferred + " over `" +
                       written + " a look`.",
                   std::move(suggestions));
  }
  return std::nullopt;
}

std::unique_ptr<Linter> have_take_a_look_new(const RuleInputs& inputs) {
  RuleState state;
  state.dialect = inputs.dialect;
  // Only the verbs the dialect does not prefer go into the pattern, so the preferred wording never
  // reaches the body.
  WordSet verbs = takes_a_look(inputs.dialect) ? WordSet{"take", "took", "taken", "takes", "taking"}
                                               : WordSet{"have", "had", "has", "having"};
  return body_unit_rule(box(SequenceExpr().then_word_set(std::move(verbs)).then_whitespace().then_fixed_phrase("a look")),
                        &have_take_a_look_body, kHaveTakeALook, RuleUnit::Chunk, std::move(state));
}

// Each row fills one of two constructor slots: the third field for a rule built as a Linter
// (Plain), the fourth for one built as an ExprLinter (Chunk). The other slot stays null.
constexpr RuleRow kRows[] = {
    {"AmInTheMorning", RuleMap::Chunk, nullptr, &am_in_the_morning_new, kAmInTheMorning},
    {"Dashes", RuleMap::Chunk, nullptr, &dashes_new, kDashes},
    {"FootInchMinuteSecondSymbols", RuleMap::Chunk, nullptr, &foot_inch_new, kFootInch},
    {"HaveTakeALook", RuleMap::Plain, &have_take_a_look_new, nullptr, kHaveTakeALook},
    {"OutOfTheWindow", RuleMap::Chunk, nullptr, &out_of_the_window_new, kOutOfTheWindow},
};

}  // namespace

std::span<const RuleRow> notation_dialect_rows() { return kRows; }

}  // namespace parsel
