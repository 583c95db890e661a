/*
 * Defines six phrase rules made the same way: a factory builds a token pattern, and `body_rule`
 * ties it to a body that turns a match into a lint with replacement text. Most of the bodies find
 * their words by token position, and whitespace counts as a token, so a change to the steps of a
 * pattern must be carried over to the indices in its body. Two patterns match more than should be
 * reported, and their bodies turn those cases down by returning no lint. The table at the end
 * exposes the factories.
 */
#include "engine/linting/idioms/wrong_word_forms.h"

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

constexpr std::string_view kBackInTheDay =
    "This linter flags instances of the nonstandard phrase `back in the days`. The correct, more accepted form is "
    "`back in the day`";
constexpr std::string_view kNailInCoffin = "Corrects `nail on the coffin` to `nail in the coffin`";
constexpr std::string_view kTryOnesHandAt = "Corrects `try one's hands at` to `try one's hand at`.";
constexpr std::string_view kLookDownOnesNose = "Corrects `look one's nose down` to `look down one's nose`";
constexpr std::string_view kMisspell = "Ensures `misspell` and its inflected forms are written as a single word.";
constexpr std::string_view kOverPlus = "Detected redundant use of `over` and `plus` used together to bracket a number.";

// Read by both the pattern and the body of the `back in the days` rule, so a follower added here
// is matched and refused together. The set is built on the first call and kept.
const WordSet& days_followers() {
  static const WordSet set{"before", "of", "when"};
  return set;
}

std::optional<Lint> back_in_the_day_body(const Match& m) {
  // The phrase alone is seven tokens, four words and three spaces. The longer form adds a space at
  // 7 and the follower at 8, so `back in the days of` has nine tokens and is refused here.
  if (m.size() >= 9 && days_followers().matches(m.text(8))) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::WordChoice, kDefaultLintPriority,
                 "Use the more idiomatic version of this phrase.", {case_copied("back in the day", m.whole_text())});
}

// The longer reading takes "back in the days of", which the body leaves alone.
std::shared_ptr<const ExprLinter> back_in_the_day_new(const RuleInputs&) {
  SharedExpr<FixedPhrase> phrase(fixed_phrase_from_str("back in the days"));
  std::vector<SequenceExpr> forms;
  // This form exists to be refused by the body. Without it the plain form would match inside `back
  // in the days when` and report a correct phrase.
  forms.push_back(SequenceExpr().then_shared(phrase.clone()).then_whitespace().then_static_word_set(days_followers()));
  forms.push_back(SequenceExpr().then_shared(phrase.clone()));
  return body_rule(box(SequenceExpr().then_longest_of_seqs(std::move(forms))), &back_in_the_day_body, kBackInTheDay);
}

std::optional<Lint> nail_in_coffin_body(const Match& m) {
  // Finds the preposition by its text, not by a fixed index, and the lint covers that token alone,
  // so `final nails` or `last nail` and the determiner stay as written.
  const std::optional<size_t> on =
      find_only_token_index_matching(m.tokens, m.source, [](Chars text) { return text_equals_word(text, "on"); });
  if (!on) return std::nullopt;
  return lint_of(m[*on].span, LintKind::Usage, kDefaultLintPriority,
                 "This idiom uses the preposition `in` rather than `on`", {case_copied("in", m.text(*on))});
}

std::shared_ptr<const ExprLinter> nail_in_coffin_new(const RuleInputs&) {
  // Requiring `final` or `last` keeps the rule to the idiom: `a nail on the coffin` may be meant
  // literally and is not matched.
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"final", "last"})
                           .then_whitespace()
                           .then_word_set_of({"nail", "nails"})
                           .then_whitespace()
                           .then_word("on")
                           .then_whitespace()
                           .then(determiner_step())
                           .then_whitespace()
                           .then_word_set_of({"coffin", "coffins"})),
                   &nail_in_coffin_body, kNailInCoffin);
}

std::optional<Lint> try_ones_hand_at_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  // In `try your hands at` the tokens are try 0, space 1, your 2, space 3, hands 4, so index 4 is
  // the noun. The verb form is left untouched.
  return lint_of(m[4].span, LintKind::Usage, kDefaultLintPriority, "This idiom uses the singular `hand`.",
                 {case_copied("hand", m.text(4))});
}

std::shared_ptr<const ExprLinter> try_ones_hand_at_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"try", "tried", "tries", "trying"})
                           .then_whitespace()
                           .then(possessive_determiner_step())
                           .then_whitespace()
                           .then_spaced_words({"hands", "at"})),
                   &try_ones_hand_at_body, kTryOnesHandAt);
}

std::optional<Lint> look_down_ones_nose_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  // Moves `down` ahead of the possessive and keeps the typed verb, possessive and noun: `looked
  // his nose down` takes tokens 0, 2 and 4 and gives `looked down his nose`.
  const std::string replacement =
      chars_to_utf8(m.text(0)) + " down " + chars_to_utf8(m.text(2)) + " " + chars_to_utf8(m.text(4));
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority, "The correct idiom is `look down one's nose`.",
                 {case_copied(replacement, m.whole_text())});
}

std::shared_ptr<const ExprLinter> look_down_ones_nose_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"look", "looked", "looking", "looks"})
                           .then_whitespace()
                           .then(possessive_determiner_step())
                           .then_whitespace()
                           .then_word_set_of({"nose", "noses"})
                           .then_whitespace()
                           .then_word("down")),
                   &look_down_ones_nose_body, kLookDownOnesNose);
}

std::optional<Lint> misspell_body(const Match& m) {
  // Must list the same forms as the word set in `misspell_new`; a form matched there but absent
  // here would end in no lint.
  static constexpr std::pair<std::string_view, std::string_view> kForms[] = {{"spell", "misspell"},
                                                                             {"spells", "misspells"},
                                                                             {"spelled", "misspelled"},
                                                                             {"spelling", "misspelling"},
                                                                             {"spellings", "misspellings"}};
  for (const auto& [form, joined_form] : kForms) {
    // The last token decides the form, since the separator before it may be a space or a hyphen:
    // `miss spelled` and `miss-spelled` both give `misspelled`.
    if (!token_reads(m[m.size() - 1], m.source, form)) continue;
    return lint_of(m.whole_span(), LintKind::BoundaryError, kSecondLintPriority,
                   "Write `misspell` and its inflections as a single word.",
                   {case_copied(joined_form, m.whole_text())});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> misspell_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("miss").then_whitespace_or_hyphen().then_word_set_of(
                       {"spell", "spelled", "spelling", "spells", "spellings"})),
                   &misspell_body, kMisspell);
}

// "over 9 plus innings", "over 100 plus-size": the plus belongs to the next word.
bool over_plus_exempt(const std::optional<LintContext>& context, Chars source) {
  // Without the surrounding tokens the next word can't be seen, so the match is not exempt.
  if (!context) return false;
  if (context_next_is_hyphen(context)) return true;
  const Tokens after = context->after;
  // The size check comes first because a match at the end of the text may have fewer than two
  // tokens after it.
  return after.size() >= 2 && after[0].kind.is_whitespace() &&
         (token_reads(after[1], source, "innings") || token_reads(after[1], source, "size"));
}

std::optional<Lint> over_plus_body(const Match& m) {
  // The pattern stops at the plus, so what follows it has to be checked here, through the context.
  if (over_plus_exempt(m.context, m.source)) return std::nullopt;
  const size_t n = m.size();
  // Tokens taken up by the plus: a space and the word in `over 100 plus`, or the sign alone in
  // `over 100+`.
  const size_t tail = m[n - 1].kind.is_word() ? 2 : 1;
  // Keeps the unsigned subtraction below from wrapping and makes sure that index 2, where the
  // number starts, exists.
  if (n < tail + 1 || n < 3) return std::nullopt;
  const Chars whole = m.whole_text();
  // Offers two repairs, dropping either the plus or the `over`. For `over 100 plus`, n is 5 and
  // tail is 2, so tokens 0 to 2 give `over 100` and tokens 2 to 4 give `100 plus`. The end index
  // is included.
  return lint_of(m.whole_span(), LintKind::Redundancy, kDefaultLintPriority,
                 "It's redundant to use both `over` and `plus`.",
                 {case_copied(m.text_between(0, n - 1 - tail), whole), case_copied(m.text_between(2, n - 1), whole)});
}

// Takes the word `plus` unless it is typed in full capitals, so `over 100 PLUS` is not matched by
// this step.
bool is_plus_word(const Token& t, Chars source) {
  if (!word_reads(t, source, "plus")) return false;
  const Chars text = token_chars(t, source);
  return std::u32string_view(text.data(), text.size()) != U"PLUS";
}

std::shared_ptr<const ExprLinter> over_plus_new(const RuleInputs&) {
  ExprList numbers;
  numbers.push_back(box(SpelledNumberExpr()));
  numbers.push_back(number_step());
  ExprList pluses;
  // The space belongs to the word alternative alone, so the sign must directly follow the number
  // or its scale word. The tail count in `over_plus_body` depends on this.
  pluses.push_back(box(SequenceExpr().then_whitespace().then_token_fn(&is_plus_word)));
  pluses.push_back(punctuation_kinds_step({PunctuationKind::Plus}));
  SequenceExpr main =
      seq_of_word("over")
          .then_whitespace()
          .then_first_of(std::move(numbers))
          .then_optional(SequenceExpr().then_whitespace().then_word_set_of({"thousand", "million", "billion"}))
          .then_first_of(std::move(pluses));
  // Excludes matches whose third token is `one`, after `over` and the space. The test reads no
  // further, so `over one plus` and `over one hundred plus` are both left alone.
  SequenceExpr third_is_one = SequenceExpr().then_any_token().then_any_token().then_word("one");
  return body_rule(box(AllOfExpr(expr_list(std::move(main), NotExpr(box(std::move(third_is_one)))))), &over_plus_body,
                   kOverPlus);
}

constexpr RuleExample kBackInTheDayExamples[] = {
    {RuleExample::Corrects, "back in the days", "back in the day"},
};
constexpr RuleExample kNailInCoffinExamples[] = {
    {RuleExample::Corrects, "the final nail on the coffin", "the final nail in the coffin"},
};
constexpr RuleExample kTryOnesHandAtExamples[] = {
    {RuleExample::Corrects, "try your hands at", "try your hand at"},
};
constexpr RuleExample kLookDownOnesNoseExamples[] = {
    {RuleExample::Corrects, "looked his nose down", "looked down his nose"},
};
constexpr RuleExample kMisspellExamples[] = {
    {RuleExample::Corrects, "miss spelled", "misspelled"},
};
constexpr RuleExample kOverPlusExamples[] = {
    {RuleExample::Corrects, "over 100 plus", "over 100"},
};

constexpr RuleRow kRows[] = {
    {"BackInTheDay", RuleMap::Chunk, nullptr, &back_in_the_day_new, kBackInTheDay, SettingGroup::Misc,
     kBackInTheDayExamples},
    {"NailInCoffin", RuleMap::Chunk, nullptr, &nail_in_coffin_new, kNailInCoffin, SettingGroup::WordChoice,
     kNailInCoffinExamples, RuleState::On, "Nail in Coffin"},
    {"TryOnesHandAt", RuleMap::Chunk, nullptr, &try_ones_hand_at_new, kTryOnesHandAt, SettingGroup::Grammar,
     kTryOnesHandAtExamples},
    {"LookDownOnesNose", RuleMap::Chunk, nullptr, &look_down_ones_nose_new, kLookDownOnesNose, SettingGroup::WordChoice,
     kLookDownOnesNoseExamples},
    {"Misspell", RuleMap::Chunk, nullptr, &misspell_new, kMisspell, SettingGroup::Spelling, kMisspellExamples},
    {"OverPlus", RuleMap::Chunk, nullptr, &over_plus_new, kOverPlus, SettingGroup::Style, kOverPlusExamples},
};

}  // namespace

// The span points into a constant table with static storage, so it stays valid for the whole run.
std::span<const RuleRow> wrong_word_forms_rows() { return kRows; }

}  // namespace parsel
