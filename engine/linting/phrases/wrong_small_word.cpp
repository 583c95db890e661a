/*
 * Finds a word that clashes with its neighbours, mostly a preposition after the wrong verb or
 * noun, and offers the one that fits. The patterns are kept narrow, and some start at the suspect
 * word itself, so the deciding context often lies outside the match. Bodies therefore read the
 * tokens around it through m.before(), m.after() and the two look-back helpers, and return nullopt
 * when the context does not prove a slip. White space tokens count in every position, which is why
 * the word before a match is two places back and not one.
 */
#include "engine/linting/phrases/wrong_small_word.h"

#include "common/case_mapping.h"
#include "engine/expr/combinators.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/expr/token_tests.h"
#include "engine/expr/word_matchers.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

// The token `back` places before the match (1 the token right before it),
// or null when the unit starts earlier.
const Token* before_match(const Match& m, size_t back) {
  // `back` counts from 1; a value of 0 would index one past the last token. With five tokens
  // before the match, 2 gives before[3].
  const Tokens before = m.before();
  return back <= before.size() ? &before[before.size() - back] : nullptr;
}
// False at the start of the unit as well as after punctuation, so one test covers both.
bool whitespace_before(const Match& m, size_t back) {
  const Token* t = before_match(m, back);
  return t && t->kind.is_whitespace();
}
// Accepts null so that the result of before_match can be passed straight in. It asks how the
// tagger read the word in this sentence, not whether the word could be a verb elsewhere.
bool tagged_verb(const Token* token) {
  const DictWordMetadata* data = token ? meta(*token) : nullptr;
  return data && data->pos_tag == UPOS::VERB;
}

// AWhile

constexpr std::string_view kAWhileDescription = "Enforces `awhile` after verbs and `a while` everywhere else.";

// "a while" right after a verb, "awhile" after anything else: the patterns
// start at the words themselves and the body reads the word before.
std::optional<Lint> a_while_body(const Match& m) {
  // The choice of spelling rests on the word before, so a match that opens the unit or follows
  // punctuation directly is left alone.
  if (!whitespace_before(m, 1) || !before_match(m, 2)) return std::nullopt;
  const bool after_verb = tagged_verb(before_match(m, 2));
  // "take a while", "spent a while": the time is the verb's object, a noun.
  static const WordList takes_object{"spend", "spending", "spends", "spent", "take",
                                     "taken", "takes",    "taking", "took"};
  // The match size tells the spellings apart: three tokens for "a while", one for "awhile". So
  // "waited a while" becomes "awhile" and "took awhile" becomes "a while", while "waited awhile"
  // and "took a while" fall through to the last branch and are accepted.
  const bool object = after_verb && takes_object.has_folded(token_chars(*before_match(m, 2), m.source));
  std::string_view replacement, message;
  if (m.size() == 3 && after_verb && !object) {
    replacement = "awhile";
    message = "Use the single word `awhile` when it follows a verb.";
  } else if (m.size() == 1 && !after_verb) {
    // "for awhile", "after awhile", "quite awhile": a preposition or a
    // word of degree wants the noun phrase. After another word the adverb
    // may well be right ("and rest awhile", the tagger reading "rest" as a
    // noun), so it is left alone.
    // "It has been awhile", "That was awhile ago": the copula's complement
    // and the span that "ago" counts back are the noun phrase too.
    const DictWordMetadata* prev = meta(*before_match(m, 2));
    const Chars prev_text = token_chars(*before_match(m, 2), m.source);
    static const WordList degree{"quite", "such", "little"};
    static const WordList copula{"be", "been", "being", "is", "was", "were", "are"};
    const Tokens after = m.after();
    const bool ago = after.size() >= 2 && after[0].kind.is_whitespace() && token_reads(after[1], m.source, "ago");
    // One sign is enough to report: a preposition that cannot also be a verb, a word of degree, a
    // form of "be", or "ago" after the match. With none of them, as in "rest awhile" where "rest"
    // was tagged a noun, nothing is said.
    if (!(prev && prev->preposition && !prev->verb) && !degree.has_folded(prev_text) && !copula.has_folded(prev_text) &&
        !ago)
      return std::nullopt;
    replacement = "a while";
    message = "When not used after a verb, spell this duration as `a while`.";
  } else if (m.size() == 1 && object) {
    replacement = "a while";
    // "It took awhile": after those verbs the time is their object, a noun.
    message = object ? "The time taken or spent is a noun here: `a while`."
                     : "When not used after a verb, spell this duration as `a while`.";
  } else {
    return std::nullopt;
  }
  // The whole match is replaced, so joining or splitting the words takes the inner space along
  // with it.
  return lint_of(m.whole_span(), LintKind::Typo, kDefaultLintPriority, std::string(message),
                 {case_copied(replacement, m.whole_text())});
}

// The body relies on these two alternatives having different lengths, 3 and 1. Another alternative
// would need its own way to be recognised there.
std::shared_ptr<const ExprLinter> a_while_new(const RuleInputs&) {
  std::vector<SequenceExpr> entries;
  entries.push_back(SequenceExpr().then_word("a").then_whitespace().then_word("while"));
  entries.push_back(SequenceExpr().then_word("awhile"));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(entries))), &a_while_body, kAWhileDescription);
}

// CureFor

constexpr std::string_view kCureForDescription = "Flags `cure against` and prefers the standard `cure for` pairing.";

// The expression is run over the tokens before the match, starting at the second from the end, so
// that it tests the word next to "against". The size check has to come before the subtraction,
// which would wrap around on a shorter run.
std::optional<Lint> cure_for_body(const Match& m) {
  static const DerivedFromExpr cure(word_id_of_str("cure"));
  const Tokens before = m.before();
  if (!whitespace_before(m, 1) || before.size() < 2 || !cure.run(before.size() - 2, before, m.source))
    return std::nullopt;
  return lint_of(m[0].span, LintKind::Usage, kFirstLintPriority,
                 "Prefer `cure for` when describing a treatment target.", {case_copied("for", m.text(0))});
}

// "cure" or a word derived from it before "against": the pattern starts at
// "against" and the body reads the word before.
std::shared_ptr<const ExprLinter> cure_for_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_word("against")), &cure_for_body, kCureForDescription);
}

// ArriveTo

constexpr std::string_view kArriveToDescription =
    "Suggests `at` or `in` in place of `to` after `arrive` when a destination follows.";

// Both prepositions are offered because the choice depends on the kind of place, which the pattern
// does not know. Only "to" at m[2] is replaced, so the verb keeps its form.
std::optional<Lint> arrive_to_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority,
                 "If the noun is a destination, use 'at' or 'in' instead of 'to'.",
                 {case_copied("at", m.text(2)), case_copied("in", m.text(2))});
}

// AllOfExpr needs both members to accept the same starting point: the first finds the phrase, the
// second can only veto it.
std::shared_ptr<const ExprLinter> arrive_to_new(const RuleInputs&) {
  ExprList members;
  members.push_back(box(SequenceExpr()
                            .then_word_set(WordSet{"arrive", "arrived", "arrives", "arriving"})
                            .then_whitespace()
                            .then_word("to")));
  // The four free steps pass over the verb, a space, "to" and a space, which puts the test on the
  // word after "to". In "arrived to find" that word is a plain verb, so "to" opens an infinitive
  // and the match is refused; "arrived to Paris" goes through.
  members.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_any_token().then_any_token().then_any_token().then_any_token().then_verb_lemma())));
  return body_rule(std::make_unique<AllOfExpr>(std::move(members)), &arrive_to_body, kArriveToDescription);
}

// ExceptOf

constexpr std::string_view kExceptOfDescription = "Corrects `except of` to `except for` or `exception of`.";

std::optional<Lint> except_of_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // In "except of course" the "of" belongs to "of course", so the match is dropped before either
  // correction is considered.
  const Tokens after = m.after();
  if (after.size() >= 2 && after[0].kind.is_whitespace() && word_reads(after[1], m.source, "course"))
    return std::nullopt;
  // The word before decides which half is wrong. After "the", "notable" or "possible" a noun is
  // due, so "the notable except of this" has "except" replaced and keeps "of". Otherwise "except"
  // stays and "of" becomes "for". This test must come first, since the return below it has no
  // condition.
  const Token* word = before_match(m, 2);
  if (whitespace_before(m, 1) && word &&
      (token_reads(*word, m.source, "the") || token_reads(*word, m.source, "notable") ||
       token_reads(*word, m.source, "possible")))
    return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                   "This usage requires the noun 'exception'. Use 'exception of' instead of 'except of'",
                   {case_copied("exception", m.text(0))});
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority, "Use `except for` instead of `except of`",
                 {case_copied("for", m.text(2))});
}

std::shared_ptr<const ExprLinter> except_of_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_fixed_phrase("except of")), &except_of_body, kExceptOfDescription);
}

// FindFine

constexpr std::string_view kFindFineDescription =
    "Fixes the common typo where writers write `find` when they mean `fine`.";

std::optional<Lint> find_fine_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m[2].span, LintKind::Typo, kSecondLintPriority, "Did you mean `fine`?",
                 {case_copied("fine", m.text(2))});
}

// A space and then a noun, proper noun, pronoun or determiner suggests that "find" is a verb with
// its object, as in "the aim is find the key", so those are passed over. "he is find." has no such
// word after it and is reported.
std::unique_ptr<Linter> find_fine_new(const RuleInputs&) {
  auto rule = std::make_unique<CompositeLinter>(kFindFineDescription);
  rule->add(body_rule(box(SequenceExpr()
                              .then_word_set(WordSet{"be", "am", "is", "are", "was", "were", "been", "being"})
                              .then_whitespace()
                              .then_word("find")
                              .then_unless_seq(SequenceExpr().then_whitespace().then_upos_set(
                                  UposSet{UPOS::NOUN, UPOS::PROPN, UPOS::PRON, UPOS::DET}))),
                      &find_fine_body, kFindFineDescription));
  return rule;
}

constexpr RuleExample kAWhileExamples[] = {
    {RuleExample::Corrects, "I waited a while", "I waited awhile"},
};
// The expected text uses "at" because it is the first of the two suggestions the body gives.
constexpr RuleExample kArriveToExamples[] = {
    {RuleExample::Corrects, "They will arrive to Paris tomorrow.", "They will arrive at Paris tomorrow."},
};
constexpr RuleExample kCureForExamples[] = {
    {RuleExample::Corrects, "We have a cure against the fever.", "We have a cure for the fever."},
};
constexpr RuleExample kExceptOfExamples[] = {
    {RuleExample::Corrects, "the notable except of this", "the notable exception of this"},
};
constexpr RuleExample kFindFineExamples[] = {
    {RuleExample::Corrects, "he is find.", "he is fine."},
};

// FindFine is the exception among these rows: its factory returns a whole Linter, so it sits in
// the third field with RuleMap::Plain and the fourth is null. Swapping the field without the map
// value would break that pairing.
constexpr RuleRow kRows[] = {
    {"AWhile", RuleMap::Chunk, nullptr, &a_while_new, kAWhileDescription, SettingGroup::Misc, kAWhileExamples},
    {"ArriveTo", RuleMap::Chunk, nullptr, &arrive_to_new, kArriveToDescription, SettingGroup::WordChoice,
     kArriveToExamples},
    {"CureFor", RuleMap::Chunk, nullptr, &cure_for_new, kCureForDescription, SettingGroup::WordChoice,
     kCureForExamples},
    {"ExceptOf", RuleMap::Chunk, nullptr, &except_of_new, kExceptOfDescription, SettingGroup::WordChoice,
     kExceptOfExamples},
    {"FindFine", RuleMap::Plain, &find_fine_new, nullptr, kFindFineDescription, SettingGroup::Misc, kFindFineExamples},
};

}  // namespace

// The array is local to this file's unnamed namespace, so its name can be reused elsewhere; this
// function is the way to reach it from outside.
std::span<const RuleRow> wrong_small_word_rows() { return kRows; }

}  // namespace parsel
