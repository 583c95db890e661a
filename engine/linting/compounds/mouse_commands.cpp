/*
 * Finds two-word verbs written open and offers the hyphenated form. Each builder registers one or
 * more token patterns together with the index at which the verb starts inside the match, and the
 * body receives that index as its position argument. This lets a pattern demand a neighbouring
 * word or punctuation mark as context while the lint covers the verb alone. An index that
 * disagrees with its pattern would make the body mark the wrong tokens.
 */
#include "engine/linting/compounds/mouse_commands.h"

#include "engine/expr/token_tests.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

constexpr std::string_view kRightClick = "Hyphenates right-click style mouse commands.";
constexpr std::string_view kDoubleClick = "Encourages hyphenating `double-click` and its inflections.";
constexpr std::string_view kRollerSkated = "Encourages hyphenating the past tense of `roller-skate`.";

// Tokens [first, last] become the first word, a hyphen and the last word.
std::optional<Lint> hyphenated(const Match& m, size_t first, size_t last, std::string message) {
  // Callers compute the last index from the start, so it is checked before any token is read.
  if (last >= m.size()) return std::nullopt;
  // The hyphen and the joined text are kept in named vectors because the character views made from
  // them must outlive the calls that use them.
  const std::vector<char32_t> hyphen = {U'-'};
  const std::vector<char32_t> joined_text = joined({m.text(first), Chars(hyphen), m.text(last)});
  return lint_of(m.span_between(first, last), LintKind::Punctuation, kFirstLintPriority, std::move(message),
                 {case_copied(Chars(joined_text), m.text_between(first, last))});
}

// The pattern has no trailing context, so the match ends on the click word and its last token is
// the end of the span. The word is copied from the text, so "middle clicked" becomes
// "middle-clicked".
std::optional<Lint> right_click_body(const Match& m, size_t at) {
  return hyphenated(m, at, m.size() - 1, "Hyphenate this mouse command.");
}

std::shared_ptr<const ExprLinter> right_click_new(const RuleInputs&) {
  PositionAlternatives list;
  // Matching by derivation from "click" covers its inflections without listing them.
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then_word_set_of({"right", "left", "middle"})
                              .then_whitespace()
                              .then_derived_from(word_id_of_str("click")),
                          0);
  return positioned_rule(std::move(list), &right_click_body, kRightClick);
}

// The end is the start plus two, not the end of the match, because the patterns also take in what
// follows. "Double click the file" matches five tokens up to "the", and tokens 0 to 2 are
// replaced.
std::optional<Lint> double_click_body(const Match& m, size_t at) {
  return hyphenated(m, at, at + 2, "Add a hyphen to this command.");
}

SequenceExpr double_click_words() {
  return seq_of_word("double").then_whitespace().then_word_set_of({"click", "clicked", "clicking", "clicks"});
}

std::shared_ptr<const ExprLinter> double_click_new(const RuleInputs&) {
  PositionAlternatives list;
  // Something must follow the verb: a space and a word here, or punctuation directly after it in
  // the next alternative.
  alternatives_push_seq_b(list, double_click_words().then_whitespace().then(any_word_step()), 0);
  alternatives_push_seq_b(list, double_click_words().then(any_punctuation_step()), 0);
  return positioned_rule(std::move(list), &double_click_body, kDoubleClick);
}

// One inflection is matched, so the replacement is a fixed string, with the case copied from the
// text.
std::optional<Lint> roller_skated_body(const Match& m, size_t at) {
  if (at + 2 >= m.size()) return std::nullopt;
  return lint_of(m.span_between(at, at + 2), LintKind::Punctuation, kFirstLintPriority,
                 "Hyphenate this verb as `roller-skated`.", {case_copied("roller-skated", m.text_between(at, at + 2))});
}

// The index registered with each pattern has to equal the number of tokens that the lead consumes
// before "roller".
SequenceExpr roller_skated_words(SequenceExpr lead) {
  return std::move(lead).then_word("roller").then_whitespace().then_word("skated");
}

std::shared_ptr<const ExprLinter> roller_skated_new(const RuleInputs&) {
  PositionAlternatives list;
  alternatives_push_seq_b(list,
                          roller_skated_words(SequenceExpr()
                                                  .then_token_fn([](const Token& t, Chars) {
                                                    // A determiner before "roller" makes it a noun with
                                                    // "skated" as its verb, as in "the roller skated
                                                    // past", so this alternative refuses one.
                                                    return t.kind.is_word() && !is_determiner(t);
                                                  })
                                                  .then_whitespace()),
                          2);
  // The lead is a punctuation mark and a space, two tokens, so the verb starts at 2; without the
  // space, in the next alternative, it starts at 1.
  alternatives_push_seq_b(list, roller_skated_words(SequenceExpr().then(any_punctuation_step()).then_whitespace()), 2);
  alternatives_push_seq_b(list, roller_skated_words(SequenceExpr().then(any_punctuation_step())), 1);
  // This lead adds no token to the match, hence index 0: the verb itself opens it.
  alternatives_push_seq_b(list, roller_skated_words(SequenceExpr().then(first_word_like_step())), 0);
  return positioned_rule(std::move(list), &roller_skated_body, kRollerSkated);
}

constexpr RuleExample kRightClickExamples[] = {
    {RuleExample::Corrects, "Right click the icon", "Right-click the icon"},
};
constexpr RuleExample kDoubleClickExamples[] = {
    {RuleExample::Corrects, "Double click the file", "Double-click the file"},
};
constexpr RuleExample kRollerSkatedExamples[] = {
    {RuleExample::Corrects, "She roller skated home", "She roller-skated home"},
};

constexpr RuleRow kRows[] = {
    {"RightClick", RuleMap::Chunk, nullptr, &right_click_new, kRightClick, SettingGroup::WordChoice,
     kRightClickExamples},
    {"DoubleClick", RuleMap::Chunk, nullptr, &double_click_new, kDoubleClick, SettingGroup::Compounds,
     kDoubleClickExamples},
    {"RollerSkated", RuleMap::Chunk, nullptr, &roller_skated_new, kRollerSkated, SettingGroup::WordChoice,
     kRollerSkatedExamples},
};

}  // namespace

std::span<const RuleRow> mouse_commands_rows() { return kRows; }

}  // namespace parsel
