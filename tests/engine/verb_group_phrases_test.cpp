#include <gtest/gtest.h>

#include "engine/linting/verbs/verb_group_phrases.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

DictWordMetadata adverb(bool tagged) {
  DictWordMetadata m;
  m.adverb = AdverbData{};
  return tagged ? with_tag(m, UPOS::ADV) : m;
}

DictWordMetadata adjective_of(Degree degree, UPOS tag) {
  DictWordMetadata m = adjective_meta();
  m.adjective->degree = degree;
  return with_tag(m, tag);
}

DictWordMetadata noun_and_verb() {
  DictWordMetadata m = noun_meta();
  m.verb = VerbData{};
  return m;
}

Document with_words(const std::string& text) {
  const DictWordMetadata lemma = verb_meta(VerbFormFlags::LEMMA);
  const DictWordMetadata progressive = verb_meta(VerbFormFlags::PROGRESSIVE);
  const DictWordMetadata n = noun_meta();
  const DictWordMetadata d = determiner_meta();
  return document_with_words(text, {{"say", lemma},
                                    {"go", lemma},
                                    {"see", lemma},
                                    {"said", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"Paris", n},
                                    {"really", adverb(true)},
                                    {"never", adverb(true)},
                                    {"just", adverb(false)},
                                    {"working", progressive},
                                    {"going", progressive},
                                    {"been", verb_meta(VerbFormFlags::PAST_PARTICIPLE)},
                                    {"radio", n},
                                    {"car", with_tag(n, UPOS::NOUN)},
                                    {"was", with_tag(verb_meta(VerbFormFlags::PRETERITE), UPOS::AUX)},
                                    {"fast", adjective_of(Degree::Positive, UPOS::ADJ)},
                                    {"surface", adjective_of(Degree::Positive, UPOS::ADJ)},
                                    {"best", adjective_of(Degree::Superlative, UPOS::ADJ)},
                                    {"beautiful", adjective_of(Degree::Positive, UPOS::ADJ)},
                                    {"the", d},
                                    {"my", d},
                                    {"movie", n},
                                    {"song", n},
                                    {"band", noun_and_verb()},
                                    {"of", DictWordMetadata{}},
                                    {"for", preposition_meta()},
                                    {"Fast", adjective_of(Degree::Positive, UPOS::ADJ)}});
}

TEST(VerbGroupPhrases, Cases) {
  LintGroup group = group_of_rows(parsel::verb_group_phrases_rows());
  const RuleCase cases[] = {
      {"it amounts for", {"amounts for"}, {"amounts to", "accounts for"}},
      {"they amount for", {"amount for"}, {"amount to", "account for"}},
      {"It Amounts For", {"Amounts For"}, {"Amounts To", "Accounts for"}},
      {"went so far to say", {"went so far to"}, {"went so far as to"}},
      {"go so far to really say", {"go so far to"}, {"go so far as to"}},
      {"Went so far to say", {"Went so far to"}, {"Went so far as to"}},
      {"go so far to Paris", {}, {}},
      {"went so far to said", {}, {}},
      {"that that", {"that that"}, {"that which"}},
      {"That that", {"That that"}, {"That which"}},
      {"THAT that", {}, {}},
      // the second "that" the determiner of a noun; a repetition before a verb
      {"I know that that car is red", {}, {}},
      {"He said that that was fine", {"that that"}, {"that which"}},
      // the first "that" part of a conjunction: "not that", "now that"
      {"Not that that sparked any reaction. Now that that is done, so that that works.", {}, {}},
      {"the how.", {"the "}, {""}},
      {"the why", {"the "}, {""}},
      {"the how to", {}, {}},
      {"the who's who", {}, {}},
      {"known as the How, Why, and Where phases", {}, {}},
      {"The why is plain.", {"The "}, {""}},
      {"The Who perform tonight; Keith Moon (The Who) died.", {}, {}},
      // a placeholder's name in capitals; the word in capitals with its
      // "THE" is still the phrase
      {"The WHEN argument defaults to always. THE WHY is plain.", {"THE "}, {""}},
      {"If the *when* argument is omitted, the why is plain.", {"the "}, {""}},
      // The cursor reaches the space before the filler first.
      {"well uh okay", {" uh"}, {""}},
      {"Um, okay", {}, {}},
      {"um okay", {"um "}, {""}},
      {"uh, yes", {}, {}},
      // set off by its own punctuation inside a line: a speaker's hesitation
      {"Tux: Uh, sorry? Just, uh, be sure. Dixon: Uh... thanks. He said um.", {}, {}},
      {"Tux: we uh need it", {" uh"}, {""}},
      // joined by a hyphen into an interjection of its own
      {"6-7 -- Uh-oh, trouble. He said uh-huh and um-hmm.", {}, {}},
      {"first invented", {"first "}, {""}},
      // after a determiner, before a noun: the rank of the thing
      {"the first released song; my first invented radio", {}, {}},
      {"the band first invented radio", {"first "}, {""}},
      // a release placed in a version or a time is the first of several
      {"These ports were first released in Debian 6.0. It was first released as a beta.", {}, {}},
      {"The song was first released. It was first introduced in 1990.", {"first ", "first "}, {""}},
      {"released for the first time", {" for the first time"}, {""}},
      {"invented radio for the first time", {" for the first time"}, {""}},
      {"I have working", {"I have"}, {"I'm", " been"}},
      {"They've going", {"They've"}, {"They're", " been"}},
      {"We have been working", {}, {}},
      {"He has working", {}, {}},
      {"to never to go", {"to never to"}, {"to never", "never to"}},
      {"to just to see", {"to just to"}, {"to just", "just to"}},
      {"to never to", {}, {}},
      {"way to fast", {"to"}, {"too"}},
      {"way to much", {"to"}, {"too"}},
      {"way to surface", {}, {}},
      // an adjective before its noun: the way's goal; a quantity still reads "too"
      {"the way to fast car", {}, {}},
      {"way to much car", {"to"}, {"too"}},
      {"Way To Fast", {"To"}, {"Too"}},
      {"the best movie of all times", {"times"}, {"time"}},
      {"the most beautiful song of all times", {"times"}, {"time"}},
      {"my favourite band of all TIMES", {"TIMES"}, {"TIME"}},
      {"the best of all times", {}, {}},
      {"the best movie of all time", {}, {}},
      {"I didn't fell well", {"fell"}, {"feel"}},
      {"fell good", {"fell"}, {"feel"}},
      {"Fell free", {"Fell"}, {"Feel"}},
      {"fell down and didn't fall", {}, {}},
  };
  expect_rule_cases(group, cases, with_words);
}

// On prose as the grammar check reads it: a subject, "use to" and a verb
// is the past habit; a subject inside a clause whose object went ahead is
// not.
// With the word data: a wh-word or "enough" after the preposition "to"
// opens its own clause or takes its own infinitive; an adverb between two
// "to"s repeats one.
// On prose as the grammar check reads it: after a noun or a relative
// pronoun, its subject, "fell" is the past of "fall".
TEST(VerbGroupPhrases, FellAfterItsSubject) {
  LintGroup group = group_of_rows(verb_group_phrases_rows());
  const RuleCase cases[] = {
      {"The syllables of the song fell like jewels, and all who fell that day were mourned.", {}, {}},
      {"I fell like crying.", {"fell"}, {"feel"}},
      {"The man fell that he was right, and the voters fell that the tax was too high.", {"fell", "fell"}, {"felt"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(VerbGroupPhrases, ToAdverbBeforeAWhWord) {
  LintGroup group = group_of_rows(verb_group_phrases_rows());
  const RuleCase cases[] = {
      {"It gave suggestions as to how to get started, and a guide to when to plant.", {}, {}},
      // "enough" after the preposition takes its own infinitive
      {"A few tins of food. Not even close to enough to go around.", {}, {}},
      {"We hope to just to see it.", {"to just to"}, {"to just", "just to"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// With the check's own tagging: an adjective that is a plain verb too, before
// an object, is the way's infinitive; before anything else it is "too".
TEST(VerbGroupPhrases, WayToBeforeAnObject) {
  LintGroup group = group_of_rows(verb_group_phrases_rows());
  const RuleCase cases[] = {
      {"There is no way to clear `sed`'s buffers, no way to clean the disk and a way to free it.", {}, {}},
      {"The box is way to big for it, and the car is way to fast.", {"to", "to"}, {"too"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// With the check's own tagging: an -ing adjective before a plural or mass
// noun describes what they have.
TEST(VerbGroupPhrases, ProgressiveNeedsBeBeforeANoun) {
  LintGroup group = group_of_rows(verb_group_phrases_rows());
  const RuleCase cases[] = {
      {"Captain, we have incoming ships from the far side.", {}, {}},
      {"Sir, you have incoming! We have working on it all day.", {"We have"}, {"We're", " been"}},
      {"We have working on it all day.", {"We have"}, {"We're", " been"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// With the check's own tagging: after a noun the first "that" opens the
// noun's clause.
TEST(VerbGroupPhrases, ThatThatAfterANoun) {
  LintGroup group = group_of_rows(verb_group_phrases_rows());
  const RuleCase cases[] = {
      {"They reach consensus that that is their best option.", {}, {}},
      {"I think that that is wrong.", {"that that"}, {"that which"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(VerbGroupPhrases, UsedToHabit) {
  LintGroup group = group_of_rows(parsel::verb_group_phrases_rows());
  const RuleCase cases[] = {
      {"I use to live near the harbour.", {"use"}, {"used"}},
      {"Things are not what it use to be.", {"use"}, {"used"}},
      {"There use to be a mill here, and we use to swim there.", {"use", "use"}, {"used"}},
      {"These are the tools we use to build it.", {}, {}},
      {"Which library do they use to draw it?", {}, {}},
      {"Did it use to be cheaper?", {}, {}},
      {"I used to live there.", {}, {}},
      {"We use to-do lists.", {}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(VerbGroupPhrases, LintShapes) {
  LintGroup group = group_of_rows(parsel::verb_group_phrases_rows());
  const LintShapeCase cases[] = {
      {"they amount for", "`amounts for` is not idiomatic English. You probably meant `amounts to` or `accounts for`.",
       LintKind::WordChoice, 63},
      {"went so far to say",
       "If this is intended to express going beyond what's expected, the standard idiom is `go so far as to`",
       LintKind::Nonstandard, 127},
      {"that that", "\u201cthat that\u201d sometimes means \u201cthat which\u201d, which is clearer.",
       LintKind::Repetition, 126},
      {"the why", "Remove `the` before `why`. In most contexts, `why` alone is clearer.", LintKind::Miscellaneous, 31},
      {"um okay", "Remove this unnecessary filler word.", LintKind::Miscellaneous, 31},
      {"first invented", "This is probably redundant as this verb already implies the first time.",
       LintKind::Redundancy, 127},
      {"released for the first time", "Did this occur multiple times? If not, this wording may be redundant.",
       LintKind::Redundancy, 127},
      {"I have working",
       "Use present progressive (`\u2026're/\u2026'm \u2026`) or present perfect progressive (`\u2026 have been "
       "\u2026`/`\u2026've been \u2026`) instead of `\u2026 have \u2026ing` or `\u2026've \u2026ing`.",
       LintKind::WordChoice, 31},
      {"to never to go", "Remove the repeated `to` in this infinitive.", LintKind::Miscellaneous, 40},
      {"way to fast", "Did you mean \u201ctoo\u201d?", LintKind::Miscellaneous, 25},
      {"the best movie of all times", "This expression uses singular `time`", LintKind::WordChoice, 127},
      {"fell good", "It looks like this is a typo, did you mean `feel`?", LintKind::Typo, 127},
  };
  expect_lint_shapes(group, cases, with_words);
}

}  // namespace
