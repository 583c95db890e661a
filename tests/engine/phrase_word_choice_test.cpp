// One fixed phrase gone wrong: regiment, drones, better off served, the baby
// and the bathwater, good in, fellow co-, a couple people, to to, months.
#include <gtest/gtest.h>

#include "engine/linting/phrases/phrase_word_choice.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// Builds the data of an adverb with just the two flags the rules here may tell apart. "really" is
// entered as (false, true), a degree adverb, and "always" as (true, false), a frequency adverb.
// Both stand before "good in" in the GoodAt cases, so changing either flag can change what those
// cases prove.
DictWordMetadata adverb(bool frequency, bool degree) {
  DictWordMetadata m;
  // The adverb part has to hold a value before its flags are written through the arrow below.
  m.adverb = AdverbData{};
  m.adverb->is_frequency = frequency;
  m.adverb->is_degree = degree;
  return m;
}

// Tags by hand the words whose class matters to a case. "knowing" is progressive, for "better off
// served knowing"; "learn" is a base verb, for "need to to learn", where no finding is expected.
// "his" and "your" are possessives, for the "in his sight" and "in your eyes" cases. A new case
// that hangs on a word's class needs that word added here.
Document phrase_document(const std::string& text) {
  return document_with_words(text, {{"knowing", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"doing", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"really", adverb(false, true)},
                                    {"always", adverb(true, false)},
                                    {"friends", noun_meta(true)},
                                    {"people", noun_meta(true)},
                                    {"do", verb_meta(VerbFormFlags::LEMMA)},
                                    {"learn", verb_meta(VerbFormFlags::LEMMA)},
                                    {"the", determiner_meta()},
                                    {"his", possessive_meta()},
                                    {"your", possessive_meta()}});
}

TEST(PhraseWordChoice, TheExamplesOfEachRule) {
  // One group holds all the rows, so the headings in the table show which rule a case is aimed at,
  // not which rule runs on it.
  LintGroup group = group_of_rows(phrase_word_choice_rows());
  // Each row gives the text, the pieces a finding must cover and the suggested replacements; two
  // empty lists mean that no finding is expected. An empty replacement is a deletion: dropping "
  // off" from "better off served by" leaves "better served by", and the space goes with the word.
  // " of" for "couple" is text to add after the word, giving "a couple of friends".
  const RuleCase cases[] = {
      // RegimenRegiment
      {"Chemotherapy regiment.", {"regiment"}, {"regimen"}},
      {"treatment regiments", {"regiments"}, {"regimens"}},
      {"treatment Regiments", {"Regiments"}, {"Regimens"}},
      {"infantry regiment", {}, {}},
      {"regiment with hepatitis", {"regiment"}, {"regimen"}},
      {"regiment for duty", {}, {}},
      // LeavingInDroves
      {"They are leaving in drones.", {"drones"}, {"droves"}},
      {"Leaving in Drones", {"Drones"}, {"Droves"}},
      // BetterOffServed
      {"better off served by", {" off"}, {""}},
      {"better off served if", {" served"}, {""}},
      {"better off served knowing", {" served"}, {""}},
      {"better off served not knowing", {" served"}, {""}},
      {"better off served not by", {" off"}, {""}},
      {"better off served tomorrow", {}, {}},
      // ThrowBabyWithBathwater
      {"throw away the baby with the bathwater", {"away"}, {"out"}},
      {"throw the baby away with the bathwater", {"away"}, {"out"}},
      {"throwing the baby with the bath water", {"the baby"}, {"out the baby", "the baby out"}},
      {"throw the baby out with the bathwater", {}, {}},
      // GoodAt
      {"I'm good in math", {"in"}, {"at"}},
      {"She is not really good in chemistry", {"in"}, {"at"}},
      {"He is always good in bed", {"in"}, {"at"}},
      {"great in python", {"in"}, {"at"}},
      {"good in the end", {}, {}},
      // a place or a sphere after "in", not a skill
      {"wickedness was great in the earth; do as is good in your eyes; he is good in his sight", {}, {}},
      // FellowCoRedundancy
      {"fellow co-worker", {"fellow co-worker"}, {"co-worker", "fellow worker"}},
      {"fellow coworkers", {"fellow coworkers"}, {"coworkers", "fellow workers"}},
      // QuantifierNeedsOf
      {"a couple friends", {"couple"}, {" of"}},
      {"a lot people", {"lot"}, {" of"}},
      {"a couple of friends", {}, {}},
      // ToTo
      {"I want to to go", {"to to"}, {"to", "to do"}},
      {"to-to", {"to-to"}, {"to", "to-do"}},
      {"according to to do lists", {}, {}},
      {"need to to learn", {}, {}},
      // a "to" opening a hyphenated word (a label) is that word's
      {"If the Status field was set to To-Create, it runs; I want to to go.", {"to to"}, {"to", "to do"}},
      // Months
      {"in may", {"may"}, {"May"}},
      {"may 2024", {"may"}, {"May"}},
      {"we may go", {}, {}},
      {"the order they are listed in may do", {}, {}},
      {"January", {}, {}},
      {"january 5", {"january"}, {"January"}},
      {"every march", {"march"}, {"March"}},
      {"we march on", {}, {}},
      {"jANUARY", {"jANUARY"}, {"JANUARY"}},
      {"JANUARY", {}, {}},
  };
  expect_rule_cases(group, cases, &phrase_document);
}

// On tagged prose: a verb after "a lot" makes "lot" the subject's noun.
TEST(PhraseWordChoice, QuantifierNeedsOfBeforeAVerb) {
  // The same rows as in the test above, so a difference in result comes from how the document was
  // tagged.
  LintGroup group = group_of_rows(phrase_word_choice_rows());
  // The pair keeps the rule honest in both directions: "does" after "a lot" must silence it, while
  // "people" after "a lot" must still bring the suggestion of " of".
  const RuleCase cases[] = {
      {"Deleting a lot does not reset the number.", {}, {}},
      {"We met a lot people there.", {"lot"}, {" of"}},
  };
  // The words get their data from engine_document here, not from the short list in
  // phrase_document.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
