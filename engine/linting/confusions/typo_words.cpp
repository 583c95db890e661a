/*
 * Builds five lint rules that each look for a wrong word inside a short phrase. A factory
 * assembles the token pattern and gives it to body_rule together with a body function; when the
 * pattern matches, the body chooses the token to flag and returns a Lint with one suggestion.
 * Bodies address tokens by position, and whitespace counts as a token, so a pattern and its body
 * have to change together. The table at the end ties each factory to its description and examples
 * and is what callers receive. No state is kept between matches.
 */
#include "engine/linting/confusions/typo_words.h"

#include <array>

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/modal_verbs.h"

namespace parsel {

namespace {

constexpr std::string_view kEverEvery = "Tries to correct typos of `every` instead of `ever`.";
constexpr std::string_view kThingThink = "Corrects the typo `thing` when it should be `think`.";
constexpr std::string_view kCeaseTo = "Detects when `seize to` is likely a typo for `cease to`.";
constexpr std::string_view kForSameReason =
    "A linter for detecting incorrect use of `reason` vs `reasons` in certain contexts.";
constexpr std::string_view kForTheNthTime =
    "Corrects missing `the` for occasions like `on third time` -> `on the third time`.";

// In "Have you every" the tokens are auxiliary 0, space 1, pronoun 2, space 3 and `every` 4, so a
// match of fewer than five tokens has nothing to flag. Dropping the last letter of the matched
// text leaves `ever`.
std::optional<Lint> ever_every_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  const Chars every = m.text(4);
  return lint_of(m[4].span, LintKind::Typo, kDefaultLintPriority, "Is this `every` a typo that should be `ever`?",
                 {case_copied(every.first(every.size() - 1), every)});
}

std::shared_ptr<const ExprLinter> ever_every_new(const RuleInputs&) {
  ExprList auxiliaries;
  // Spellings without the apostrophe, such as "didnt", are listed as well, so "didnt you every"
  // still matches.
  auxiliaries.push_back(
      box(WordSet{"are",    "aren't", "arent", "did",    "didn't", "didnt",  "do",     "does",  "doesn't", "doesnt",
                  "dont",   "don't",  "had",   "hadn't", "hadnt",  "has",    "hasn't", "hasnt", "have",    "haven't",
                  "havent", "is",     "isn't", "isnt",   "was",    "wasn't", "wasnt",  "were",  "weren't", "werent"}));
  auxiliaries.push_back(box(SequenceExpr().then_static_word_set(modal_verb_set_with_nt_forms())));
  SequenceExpr main = SequenceExpr()
                          .then_first_of(std::move(auxiliaries))
                          .then_whitespace()
                          .then(subject_pronoun_step())
                          .then_whitespace()
                          .then_word("every");
  // Two arbitrary tokens stand for the auxiliary and the space, so this pattern tests the third
  // token alone. Negated and combined with the main pattern, it rules out `it` as the subject: "Is
  // it every day?" gives no lint.
  SequenceExpr it_pronoun = SequenceExpr().then_any_token().then_any_token().then_word("it");
  return body_rule(box(AllOfExpr(expr_list(std::move(main), NotExpr(box(std::move(it_pronoun)))))), &ever_every_body,
                   kEverEvery);
}

std::optional<Lint> thing_think_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Typo, kFirstLintPriority, "Did you mean `think`?",
                 {case_copied("think", m.text(last))});
}

std::shared_ptr<const ExprLinter> thing_think_new(const RuleInputs&) {
  ExprList everyone;
  everyone.push_back(box(WordSet{"anybody", "anyone", "everybody", "everyone"}));
  // The split spelling covers more than one token, so it needs a phrase of its own beside the
  // single-word set.
  everyone.push_back(box(fixed_phrase_from_str("every body")));
  ExprList subjects;
  subjects.push_back(box(WordSet{"I", "you", "we", "they"}));
  subjects.push_back(box(FirstOfExpr(std::move(everyone))));
  // One of four lead-ins is enough: a subject, a form of have, need, want or try plus `to`, a
  // modal, or a frequency adverb. A verb commonly follows them, which is the ground for reading
  // `thing` as `think`.
  ExprList positions;
  positions.push_back(box(FirstOfExpr(std::move(subjects))));
  positions.push_back(
      box(SequenceExpr()
              .then_word_set_of({"have", "had", "has", "having", "need", "needed", "needs", "needing", "want", "wanted",
                                 "wants", "wanting", "try", "tried", "tries", "trying"})
              .then_whitespace()
              .then_word("to")));
  positions.push_back(box(WordSet{"can", "cannot", "can't", "could", "couldn't", "may", "might", "mightn't", "must",
                                  "mustn't", "shall", "shan't", "should", "shouldn't", "will", "won't"}));
  positions.push_back(box(WordSet{"always", "sometimes", "often", "usually", "never"}));
  return body_rule(box(SequenceExpr().then_first_of(std::move(positions)).then_whitespace().then_word("thing")),
                   &thing_think_body, kThingThink);
}

// Swaps the first four letters for "ceas" and keeps the ending: "seized" leaves "ed" and gives
// "ceased", "siezing" leaves "ing" and gives "ceasing". Both spellings of the stem are four
// letters long, and the size check keeps subspan(4) in range.
std::optional<Lint> cease_to_body(const Match& m) {
  const Chars seize = m.text(0);
  if (seize.size() < 4) return std::nullopt;
  // These two vectors own the characters that the Chars views below point into, so they must live
  // until the suggestion is built.
  const std::vector<char32_t> ceas = utf8_to_chars("ceas");
  const std::vector<char32_t> replacement = joined({Chars(ceas), seize.subspan(4)});
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                 "Did you mean `cease to` (stop)? If you meant `seize to` (e.g., assets seized to cover a debt), "
                 "you can ignore this.",
                 {case_copied(Chars(replacement), seize)});
}

// A verb has to follow `to`: "seized to exist" qualifies, "seized to the" doesn't. Legitimate uses
// such as "seized to cover a debt" fit the pattern too, which is why the message tells the user
// when to ignore it.
std::shared_ptr<const ExprLinter> cease_to_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr()
              .then_word_set_of({"seize", "seized", "seizes", "seizing", "sieze", "siezed", "siezes", "siezing"})
              .then_whitespace()
              .then_word("to")
              .then_whitespace()
              .then(lemma_verb_step())),
      &cease_to_body, kCeaseTo);
}

struct ReasonAdjective {
  std::string_view word;
  bool insert_the;  // otherwise the plural "reasons"
};
// Both the pattern and the body read this table, so a new entry extends the two at once; its flag
// decides which fix is offered.
constexpr std::array<ReasonAdjective, 10> kReasonAdjectives = {{
    {"financial", false},
    {"following", true},
    {"obvious", false},
    {"other", false},
    {"same", true},
    {"security", false},
    {"similar", false},
    {"special", false},
    {"such", false},
    {"various", false},
}};

// Token 2 is the adjective and selects the fix. "for same reason" flags token 0 and turns `for`
// into "for the"; "for various reason" flags token 4 and turns `reason` into `reasons`.
std::optional<Lint> for_same_reason_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  for (const ReasonAdjective& a : kReasonAdjectives) {
    if (!token_reads(m[2], m.source, a.word)) continue;
    if (a.insert_the)
      return lint_of(m[0].span, LintKind::Grammar, kDefaultLintPriority,
                     "In this context, insert `the` before `reason`.", {case_copied("for the", m.text(0))});
    return lint_of(m[4].span, LintKind::Grammar, kDefaultLintPriority, "In this context, use the plural `reasons`.",
                   {case_copied("reasons", m.text(4))});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> for_same_reason_new(const RuleInputs&) {
  WordSet adjectives;
  for (const ReasonAdjective& a : kReasonAdjectives) adjectives.add(a.word);
  return body_rule(box(seq_of_word("for")
                           .then_whitespace()
                           .then_word_set(std::move(adjectives))
                           .then_whitespace()
                           .then_word("reason")),
                   &for_same_reason_body, kForSameReason);
}

// The inserted text starts with a space because it goes directly after `for`, ahead of the space
// already there: "for" + " the" + " first time".
std::optional<Lint> for_the_nth_time_body(const Match& m) {
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                 "The standard form of this construction requires the word 'the' to precede the ordinal.",
                 {Suggestion::insert_after_str(" the")});
}

std::shared_ptr<const ExprLinter> for_the_nth_time_new(const RuleInputs&) {
  // The phrase must end at the anchor or run on with `and` or `but`. In "for first time buyers"
  // another word follows `time`, so the rule stays silent.
  ExprList ends;
  ends.push_back(end_anchor_step());
  ends.push_back(box(SequenceExpr().then_whitespace().then_word_set_of({"and", "but"})));
  return body_rule(
      box(seq_of_word("for")
              .then_whitespace()
              .then_word_set_of({"first",      "second",     "third",     "fourth",    "fifth",       "sixth",
                                 "seventh",    "eighth",     "ninth",     "tenth",     "eleventh",    "twelfth",
                                 "thirteenth", "fourteenth", "fifteenth", "sixteenth", "seventeenth", "eighteenth",
                                 "nineteenth", "twentieth",  "thirtieth", "fortieth",  "fiftieth",    "sixtieth",
                                 "seventieth", "eightieth",  "ninetieth", "hundredth", "thousandth",  "millionth",
                                 "billionth",  "nth",        "umpteenth", "zeroth",    "zeroeth"})
              .then_whitespace()
              .then_word("time")
              .then_first_of(std::move(ends))),
      &for_the_nth_time_body, kForTheNthTime);
}

constexpr RuleExample kEverEveryExamples[] = {
    {RuleExample::Corrects, "Have you every been there?", "Have you ever been there?"},
};
constexpr RuleExample kThingThinkExamples[] = {
    {RuleExample::Corrects, "I thing so", "I think so"},
};
constexpr RuleExample kCeaseToExamples[] = {
    {RuleExample::Corrects, "The shop seized to exist", "The shop ceased to exist"},
};
constexpr RuleExample kForSameReasonExamples[] = {
    {RuleExample::Corrects, "for same reason", "for the same reason"},
};
constexpr RuleExample kForTheNthTimeExamples[] = {
    {RuleExample::Corrects, "We met for first time.", "We met for the first time."},
};

// These are all Chunk rows, which leave the third column null and put their ExprLinter factory in
// the fourth.
constexpr RuleRow kRows[] = {
    {"EverEvery", RuleMap::Chunk, nullptr, &ever_every_new, kEverEvery, SettingGroup::WordChoice, kEverEveryExamples},
    {"ThingThink", RuleMap::Chunk, nullptr, &thing_think_new, kThingThink, SettingGroup::Misc, kThingThinkExamples},
    {"CeaseTo", RuleMap::Chunk, nullptr, &cease_to_new, kCeaseTo, SettingGroup::WordChoice, kCeaseToExamples,
     RuleState::On, "Cease to"},
    {"ForSameReason", RuleMap::Chunk, nullptr, &for_same_reason_new, kForSameReason, SettingGroup::Grammar,
     kForSameReasonExamples},
    {"ForTheNthTime", RuleMap::Chunk, nullptr, &for_the_nth_time_new, kForTheNthTime, SettingGroup::WordChoice,
     kForTheNthTimeExamples},
};

}  // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole run and
// owns nothing.
std::span<const RuleRow> typo_words_rows() { return kRows; }

}  // namespace parsel
