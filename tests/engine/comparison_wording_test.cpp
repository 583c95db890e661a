/*
 * Checks wording rules on short phrases and sentences: doubled or clashing degrees such as "more
 * better", a needless "of" in "big of a", digits below ten, ordinal suffixes, and the pair "snuck"
 * and "sneaked". Two tests compare reported spans and replacements, and a third compares the
 * message, kind and number attached to a finding. The phrase tests build their documents from a
 * small table of adjectives with set degrees, while the prose test takes its word data from
 * engine_document. A group is built anew inside each test, so no test depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include "engine/linting/word_forms/comparison_wording.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// The degree has to agree with the word before it for a finding: "more better" pairs "more" with a
// comparative and "MOST tallest" pairs "most" with a superlative, while "more tall" and "most
// taller" are left alone. adjective_meta() must already have filled the adjective part that is
// written through here.
DictWordMetadata adjective_of_degree(Degree degree) {
  DictWordMetadata m = adjective_meta();
  m.adjective->degree = degree;
  return m;
}

// Gives "much" two readings at once, by adding a determiner to an adjective without removing the
// latter. The row "this much of a" stays clean with this entry, although a plain adjective such as
// "big" is reported in the same position.
DictWordMetadata adjective_and_determiner() {
  DictWordMetadata m = adjective_meta();
  // A default DeterminerData is enough to make the determiner reading present; no particular kind
  // of determiner is chosen.
  m.determiner = DeterminerData{};
  return m;
}

// "part" and "quiet" are entered as plain adjectives although their rows, "as part of a" and "a
// quiet of a", expect no finding. Their silence therefore cannot be put down to a missing
// adjective reading.
Document with_adjectives(const std::string& text) {
  const DictWordMetadata a = adjective_meta();
  const DictWordMetadata comparative = adjective_of_degree(Degree::Comparative);
  const DictWordMetadata superlative = adjective_of_degree(Degree::Superlative);
  // "better" and "best" serve two rules. After "more" the comparative is a finding, but before "of
  // a" both degrees are exempt, as "as better of a" and "that best of a" show.
  return document_with_words(text, {{"better", comparative},
                                    {"taller", comparative},
                                    {"tallest", superlative},
                                    {"best", superlative},
                                    {"tall", a},
                                    {"big", a},
                                    {"good", a},
                                    {"quiet", a},
                                    {"part", a},
                                    {"much", adjective_and_determiner()},
                                    {"fine", a}});
}

TEST(ComparisonWording, Cases) {
  LintGroup group = group_of_rows(parsel::comparison_wording_rows());
  // The last list covers the first finding only: "0 and 9" reports both digits yet names just
  // "zero". Suffixes follow the last two digits before the last one: 113 ends in 13 and takes
  // "th", while 103 takes "rd" and 21 takes "st". In "MOST tallest" the capitals of M, O, S, T
  // fall on t, a, l, l; the space and the small letters after it leave "est" as it is, hence
  // "TALLest". Digits stop at nine, so "10" and "12" pass, as does "2.5", but "3.0" counts as
  // three.
  const RuleCase cases[] = {
      {"less worse", {"less worse"}, {"less bad"}},
      {"less worst", {"less worst"}, {"less bad", "least bad"}},
      {"Least-worst", {"Least-worst"}, {"Least worst", "Least bad"}},
      {"least worst", {"least worst"}, {"least bad"}},
      {"the least worse option", {"least worse"}, {"least worst", "least bad", "less bad"}},
      {"more better", {"more better"}, {"better"}},
      // "later" after "more" is the adverb of time
      {"More later. We will talk more later, then more better.", {"more better"}, {"better"}},
      // Letter case is copied letter by letter from the whole match.
      {"MOST tallest", {"MOST tallest"}, {"TALLest"}},
      {"more tall", {}, {}},
      {"most taller", {}, {}},
      {"the most number of votes", {"most number"}, {"highest number", "largest number", "maximum number"}},
      {"Most amount of", {"Most amount"}, {"Largest amount", "Greatest amount", "Maximum amount"}},
      {"MOST NUMBER of", {"MOST NUMBER"}, {"HIGHEST NUMBER", "LARGEST NUMBER", "MAXIMUM NUMBER"}},
      {"most number", {}, {}},
      {"too big of a deal", {"big of a"}, {"big a"}},
      {"as good of an idea", {"good of an"}, {"good an"}},
      {"as fine of a day", {"fine of a"}, {"fine a"}},
      {"this much of a", {}, {}},
      {"as part of a", {}, {}},
      {"as better of a", {}, {}},
      {"that best of a", {}, {}},
      {"a quiet of a", {}, {}},
      {"I have 3 cats", {"3"}, {"three"}},
      {"0 and 9", {"0", "9"}, {"zero"}},
      {"5 cats sat.", {"5"}, {"five"}},
      {"3.0 and 0x7", {"3.0", "0x7"}, {"three"}},
      {"10 or 12 or 2.5 or 3rd", {}, {}},
      {"the 2st row", {"st"}, {"nd"}},
      {"11st 12nd 113rd", {"st", "nd", "rd"}, {"th"}},
      {"21th", {"th"}, {"st"}},
      {"0th 1st 22nd 103rd", {}, {}},
      {"the 2ND floor", {"ND"}, {"nd"}},
      {"2Nd", {"Nd"}, {"nd"}},
      // Wrong and capitalised: each rule reports the same two characters.
      {"2ST", {"ST", "ST"}, {"nd"}},
      // A numbered book before chapter and verse is no ordinal; an ordinal
      // before a time or a lone number still is.
      {"He that will not work, 2Th 13:10.", {}, {}},
      {"the 2Th 13 times, the 2Th floor at 13:10", {"Th", "Th", "Th", "Th"}, {"nd"}},
      {"He snuck in.", {"snuck"}, {"sneaked"}},
      {"Snuck in", {"Snuck"}, {"Sneaked"}},
      {"SNUCK", {"SNUCK"}, {"SNEAKED"}},
      {"they sneaked past", {"sneaked"}, {"snuck"}},
      {"SNEAKED", {"SNEAKED"}, {"SNUCK"}},
      {"snucks, sneaking, sneak", {}, {}},
  };
  expect_rule_cases(group, cases, with_adjectives);
}

// On prose as the grammar check reads it: a number, a pronoun or a noun
// before "of a" heads its own phrase; a degree of an adjective drops "of".
TEST(ComparisonWording, AdjectiveOfAAfterANounOrANumber) {
  LintGroup group = group_of_rows(parsel::comparison_wording_rows());
  // The second row holds two hits in one sentence, so the rule has to go on after "big of a" and
  // still find "close of a". The first row keeps "one of a" and "kind of a" out of its reach.
  const RuleCase cases[] = {
      {"It is named as one of a pair. He wants this kind of a home, that one of a kind ring.", {}, {}},
      {"It was as big of a deal as that, and not that close of a call.", {"big of a", "close of a"}, {}},
      // a tag the word list does not allow is the tagger's slip
      {"It was this late of an arrival.", {"late of an"}, {}},
  };
  // No adjective table is involved here: whether "late" or "kind" counts as an adjective is
  // settled by the data engine_document attaches.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// Compares what a finding says and how it is classed, not just where it lies. Some messages quote
// the text as typed, so "Most tallest" yields "the Most is redundant"; others have fixed wording,
// so "SNUCK" is still answered with `snuck` in small letters.
TEST(ComparisonWording, LintShapes) {
  LintGroup group = group_of_rows(parsel::comparison_wording_rows());
  // "2st" and "2Nd" each trigger one of the two suffix rules. A text like "2ST" would trigger
  // both, as the row in the Cases test shows, and blur which message belongs to which rule.
  const LintShapeCase cases[] = {
      {"less worse", "The standard way to compare bad options is `less bad`.", LintKind::WordChoice, 126},
      {"least-worst",
       "`Least worst` (without the hyphen) is a common idiom, but `least bad` is the standard way to compare bad "
       "options.",
       LintKind::WordChoice, 126},
      {"more better", "better is already in the comparative form, the more is redundant", LintKind::Redundancy, 127},
      {"Most tallest", "tallest is already in the superlative form, the Most is redundant", LintKind::Redundancy, 127},
      {"most number of", "`Most` is not standard before `number`.", LintKind::Miscellaneous, 31},
      {"too big of a", "The word `of` is not needed here.", LintKind::Style, 63},
      {"3 cats", "Try to spell out numbers less than ten.", LintKind::Readability, 63},
      {"2st", "This number needs a different suffix to sound right.", LintKind::Miscellaneous, 127},
      {"2Nd", "This suffix should be lowercase", LintKind::Capitalization, 127},
      {"SNUCK", "Use `sneaked` instead of `snuck`.", LintKind::Usage, 127},
      {"Sneaked", "Use `snuck` instead of `sneaked`.", LintKind::Usage, 127},
  };
  // The same adjective table is needed as in the Cases test, because "more better" and "too big of
  // a" depend on the degree and the adjective reading it supplies.
  expect_lint_shapes(group, cases, with_adjectives);
}

}  // namespace
