/*
 * Runs the hyphen and phrase slip rules over short texts and checks what they flag, what they
 * suggest and how the lint is presented. The small helpers build word metadata with one unusual
 * trait each, and with_word_data attaches it to the words of a text, so results hang on the
 * classes set here. Each test builds its own rule group and hands it, a table of cases and that
 * document builder to a shared checker; no state passes between tests.
 */
#include <gtest/gtest.h>

#include "engine/linting/phrases/hyphen_and_phrase_slips.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Used for "will", which makes "they will response" a slip. "did" is entered as an ordinary past
// verb instead, and "They did response" is flagged all the same.
DictWordMetadata auxiliary() {
  DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
  m.verb->is_auxiliary = true;
  return m;
}
// Both readings are kept on one word, so "work in demand" can be read with a noun before "in",
// unlike "need", which is only a verb here.
DictWordMetadata mass_noun_and_verb() {
  DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
  m.noun = NounData{};
  m.noun->is_mass = true;
  return m;
}
// Lets "many" stand before "in demand skills" as a quantity word; the same words with nothing in
// front are left alone.
DictWordMetadata quantifier() {
  DictWordMetadata m = determiner_meta();
  m.determiner->is_quantifier = true;
  return m;
}
// Marks "very" apart from "really" and "quickly", which get plain adverb data.
DictWordMetadata degree_adverb() {
  DictWordMetadata m = adverb_meta();
  m.adverb->is_degree = true;
  return m;
}
// "near" can be a noun, but "soon to be near" must still give no finding, so the preposition
// reading has to outweigh the noun one.
DictWordMetadata noun_and_preposition() {
  DictWordMetadata m = noun_meta();
  m.preposition = true;
  return m;
}

// Words are entered by spelling, and "They" and "Parents" have entries beside their lowercase
// forms. A new case that depends on a word's class needs that word added here; "own" and
// "response", for instance, have no entry.
Document with_word_data(const std::string& text) {
  // Shared by "happening" and "changing". "happen" is a lemma instead, which is why "somethings
  // happen" is not flagged.
  const DictWordMetadata progressive = verb_meta(VerbFormFlags::PROGRESSIVE);
  return document_with_words(text, {{"people", noun_meta(true)},
                                    {"they", pronoun_meta()},
                                    {"They", pronoun_meta()},
                                    {"it", pronoun_meta()},
                                    {"will", auxiliary()},
                                    {"did", verb_meta(VerbFormFlags::PAST)},
                                    {"quickly", adverb_meta()},
                                    {"happening", progressive},
                                    {"changing", progressive},
                                    {"really", adverb_meta()},
                                    {"happen", verb_meta(VerbFormFlags::LEMMA)},
                                    {"my", determiner_meta()},
                                    {"the", determiner_meta()},
                                    {"wife", noun_meta()},
                                    {"bride", noun_meta()},
                                    {"parents", noun_meta(true)},
                                    {"new", adjective_meta()},
                                    {"happy", adjective_meta()},
                                    {"child", noun_meta()},
                                    {"year", noun_meta()},
                                    {"old", adjective_meta()},
                                    {"ex", noun_meta()},
                                    {"skills", noun_meta(true)},
                                    {"analysis", noun_meta()},
                                    {"very", degree_adverb()},
                                    {"many", quantifier()},
                                    {"with", preposition_meta()},
                                    {"need", verb_meta(VerbFormFlags::LEMMA)},
                                    {"be", verb_meta(VerbFormFlags::LEMMA)},
                                    {"work", mass_noun_and_verb()},
                                    {"cost", noun_meta()},
                                    {"near", noun_and_preposition()},
                                    {"Parents", noun_meta(true)}});
}

// The whole group runs on each text, so a row with empty lists means that none of its rules may
// fire. For "many in demand skills" the flagged span is just the space between "in" and "demand",
// and replacing it with "-" gives "in-demand". When a slip has two corrections, as with
// "somethings happening", both are listed in the order they are offered.
TEST(HyphenAndPhraseSlips, Cases) {
  LintGroup group = group_of_rows(parsel::hyphen_and_phrase_slips_rows());
  const RuleCase cases[] = {
      // there own
      {"They lost there own house.", {"there"}, {"their"}},
      {"They did it there own way.", {}, {}},
      {"they're own house", {"they're"}, {"their"}},
      {"THEYRE OWN", {"THEYRE"}, {"THEIR"}},
      {"The people there own land.", {}, {}},
      {"their own", {}, {}},
      // handful
      {"a hand-full of coins", {"hand-full"}, {"handful"}},
      {"a hand full of coins", {"hand full"}, {"handful"}},
      {"a hand - full of coins", {"hand - full"}, {"handful"}},
      {"HAND FULL OF", {"HAND FULL"}, {"HANDFUL"}},
      {"a hand full", {}, {}},
      {"a handful of coins", {}, {}},
      // response after an auxiliary
      {"they will response soon", {"response"}, {"respond"}},
      {"they will quickly response", {"response"}, {"respond"}},
      {"They did response", {"response"}, {"respond"}},
      {"a quick response", {}, {}},
      // somethings before a progressive verb
      {"somethings happening", {"somethings"}, {"something's", "something is"}},
      {"Nothings changing", {"Nothings"}, {"Nothing's", "Nothing is"}},
      {"somethings really happening", {"somethings"}, {"something's", "something is"}},
      {"somethings happen", {}, {}},
      // soon to be before a noun
      {"my soon to be wife", {"soon to be"}, {"soon-to-be"}},
      {"the soon to be bride", {"soon to be"}, {"soon-to-be"}},
      {"soon to be parents", {"soon to be"}, {"soon-to-be"}},
      {"Soon To Be Parents", {"Soon To Be"}, {"Soon-To-Be"}},
      {"soon to be new parents", {"soon to be"}, {"soon-to-be"}},
      {"soon to be happy parents", {"soon to be"}, {"soon-to-be"}},
      {"my soon to be ex-wife", {"soon to be"}, {"soon-to-be"}},
      {"soon to be 10-year-old child", {"soon to be"}, {"soon-to-be"}},
      {"she will soon to be.", {}, {}},
      {"soon to be", {}, {}},
      {"soon to be near", {}, {}},
      {"my soon-to-be wife", {}, {}},
      // in demand, in depth before a noun
      {"many in demand skills", {" "}, {"-"}},
      {"very in depth analysis", {" "}, {"-"}},
      {"need in depth analysis", {" "}, {"-"}},
      {"with in depth analysis", {" "}, {"-"}},
      {"in demand skills", {}, {}},
      {"work in demand", {}, {}},
      {"cost in demand", {}, {}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

// One text for each rule is enough here, since the table above covers what matches. The columns
// are the text, the exact message, the kind and the priority, so rewording a message in the rules
// means changing it here too.
TEST(HyphenAndPhraseSlips, MessagesKindsAndPriorities) {
  const LintShapeCase cases[] = {
      {"there own", "Did you mean the possessive `their`?", LintKind::WordChoice, 31},
      {"hand full of", "Write this quantity as the single word `handful`.", LintKind::BoundaryError, 31},
      {"they will response", "Use the verb `respond` here.", LintKind::WordChoice, 63},
      {"somethings happening", "Prefer the contraction or full `is` rather than pluralizing this pronoun.",
       LintKind::WordChoice, 31},
      {"soon to be parents", "Use hyphens when `soon to be` modifies a noun.", LintKind::Miscellaneous, 31},
      {"many in demand skills", "When used as adjectives, `in-demand` and `in-depth` should be hyphenated.",
       LintKind::Punctuation, 127},
  };
  LintGroup group = group_of_rows(parsel::hyphen_and_phrase_slips_rows());
  // The same word data is needed as for the cases above: without it "will" would not be an
  // auxiliary and "skills" would not be a known plural noun.
  expect_lint_shapes(group, cases, &with_word_data, OtherLints::None);
}

}  // namespace
