// Closed compound nouns written as two words.
#include <gtest/gtest.h>

#include "engine/linting/compounds/compound_nouns.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// The parts carry word data of their own; whether the closed form is a
// dictionary noun and the open form no entry comes from the curated
// dictionary ("bathroom", "notebook").
Document compound_document(const std::string& text) {
  const DictWordMetadata noun = noun_meta();
  DictWordMetadata aux = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  aux.verb->is_auxiliary = true;
  DictWordMetadata possessive_noun = noun_meta();
  possessive_noun.noun->is_possessive = true;
  DictWordMetadata go = adjective_meta();
  DictWordMetadata may = verb_meta(VerbFormFlags::LEMMA);
  may.verb->is_auxiliary = true;
  return document_with_words(text, {{"the", determiner_meta()},
                                    {"a", determiner_meta()},
                                    {"that", determiner_meta()},
                                    {"That", determiner_meta()},
                                    {"nice", adjective_meta()},
                                    {"go", go},
                                    {"my", possessive_meta()},
                                    {"John's", possessive_noun},
                                    {"let's", possessive_noun},
                                    {"That\u2019s", possessive_noun},
                                    {"bath", noun},
                                    {"room", noun},
                                    {"note", noun},
                                    {"book", noun},
                                    {"kart", noun},
                                    {"is", aux},
                                    {"was", aux},
                                    {"b", noun},
                                    {"cat", noun},
                                    {"food", noun},
                                    {"it", pronoun_meta()},
                                    {"Bath", noun},
                                    {"Room", noun},
                                    {"Note", noun},
                                    {"Book", noun},
                                    {"may", may},
                                    {"be", aux},
                                    {"done", aux},
                                    {"short", with_tag(adjective_meta(), UPOS::ADJ)},
                                    {"list", noun}});
}

TEST(CompoundNouns, TheExamplesOfTheRule) {
  LintGroup group = group_of_rows(compound_nouns_rows());
  const RuleCase cases[] = {
      {"the bath room", {"bath room"}, {"bathroom"}},
      {"the bath room cat", {"bath room"}, {"bathroom"}},
      {"a nice note book cat", {"note book"}, {"notebook"}},
      {"my bath room", {"bath room"}, {"bathroom"}},
      {"John's note book", {"note book"}, {"notebook"}},
      {"bath room is", {"bath room"}, {"bathroom"}},
      {"the note book was", {"note book"}, {"notebook"}},
      {"the bath room is", {"bath room"}, {"bathroom"}},
      {"the bath is", {}, {}},
      {"my bath-room", {}, {}},
      {"that bath room cat", {}, {}},
      {"That bath room cat", {}, {}},
      {"let's bath room", {}, {}},
      {"That\u2019s note book", {}, {}},
      {"a b room cat", {}, {}},
      {"it may be done", {}, {}},
      {"a short list cat", {}, {}},
  };
  expect_rule_cases(group, cases, &compound_document);
}

// On prose as the grammar check reads it: words of a name or label and a
// noun phrase followed by its verb are not compounds written apart; the
// compounds a writer split stay found.
TEST(CompoundNouns, NamesAndPhraseEdgesInProse) {
  LintGroup group = group_of_rows(compound_nouns_rows());
  const RuleCase cases[] = {
      {"Flip the Night Light switch to dim the room.", {}, {}},
      {"the Bath Room cat", {}, {}},
      {"Open my Note Book and read.", {}, {}},
      {"One day break free from the routine.", {}, {}},
      {"Each day break the old habits.", {}, {}},
      {"Once page 3 has printed, place the paper back in the printer.", {}, {}},
      {"We cleaned the bath room yesterday.", {"bath room"}, {"bathroom"}},
      {"Bath room is upstairs.", {"Bath room"}, {"Bathroom"}},
      {"She left her note book on the train.", {"note book"}, {"notebook"}},
      {"The day break came slowly.", {"day break"}, {"daybreak"}},
      {"THE BATH ROOM IS WET.", {"BATH ROOM"}, {"BATHROOM"}},
      // an acronym before a word in small letters
      {"Use normal RE addressing here.", {}, {}},
      // a subject noun and its verb in the third person
      {"Now my car goes fast. Its hour is now. An old man goes fishing.", {}, {}},
      {"I hate it when my foot falls asleep.", {}, {}},
      // a verb's -s form before its particle; a bare verb after a verb of seeing
      {"The sky lights up with beams, and the sun blocks out. We watched the sun set.", {}, {}},
      {"The sky lights were open. We watched the sun set in the west.", {"sky lights"}, {"skylights"}},
      {"They used finger prints.", {"finger prints"}, {"fingerprints"}},
      {"They weren't looking for a tooth brush.", {"tooth brush"}, {"toothbrush"}},
      // a particle before a verb, then an auxiliary: no compound
      {"He that will not work has no right to eat.", {}, {}},
      {"The net work has no end.", {"net work"}, {"network"}},
      // an adverb, or a word after an auxiliary, modifies the verb after it
      {"To get there, we can't just stand still.", {}, {}},
      {"We cannot just stand still in the bath room.", {"bath room"}, {"bathroom"}},
      // an opener read as a verb takes the words after it as its complement
      {"And am I never to live here again?", {}, {}},
      {"I want to live in the bath room.", {"bath room"}, {"bathroom"}},
      // an adverb is no compound's first part
      {"So I know the anxieties that are out there right now.", {}, {}},
      {"It is beginning to resemble a fledgeling super state.", {"super state"}, {"superstate"}},
      // a closed form that is an adjective too says something else than the
      // parts; a closed noun alone is still the compound
      {"Set the distance between the border lines. It closes the process straight away.", {}, {}},
      {"Mark the border lines on the bath room plan.", {"bath room"}, {"bathroom"}},
      // a number word counts the noun after it
      {"Drag it down to get the twelve months in the first column.", {}, {}},
      {"Drag it to the bath room in twelve months.", {"bath room"}, {"bathroom"}},
      // a head read as an adverb; a plural head whose closed form is a word
      // of its own, not the closed noun's plural
      {"Now here is your sword. The bee stings hurt.", {}, {}},
      {"The finger prints are here.", {"finger prints"}, {"fingerprints"}},
      {"Now the sky lights were open.", {"sky lights"}, {"skylights"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// A noun the word lists write open for a sense of its own is no slip for
// its closed spelling; an open spelling that is only a variant of the closed
// word still is.
TEST(CompoundNouns, OpenNounsOfTheWordLists) {
  LintGroup group = group_of_rows(compound_nouns_rows());
  const RuleCase cases[] = {
      {"The cost of health care rose again.", {}, {}},
      {"We need our health care to be affordable.", {}, {}},
      {"Buy a lawn mower; the lawn mowers are cheap.", {}, {}},
      {"They weren't looking for a water hole.", {}, {}},
      {"My punch line fell flat.", {}, {}},
      {"Visit our web site today.", {"web site"}, {"website"}},
      {"They met in the market place at noon.", {"market place"}, {"marketplace"}},
      {"They cheered with hearty good will.", {"good will"}, {"goodwill"}},
      {"Pack a tooth brush and go.", {"tooth brush"}, {"toothbrush"}},
      // an open noun whose senses never meet the closed word's
      {"In the mean time, we waited.", {"mean time"}, {"meantime"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(CompoundNouns, LintShapes) {
  LintGroup group = group_of_rows(compound_nouns_rows());
  const LintShapeCase cases[] = {
      {"the bath room cat", "Did you mean the closed compound noun \u201Cbathroom\u201D?", LintKind::WordChoice, 63},
      {"bath room was",
       "The auxiliary verb \u201Cwas\u201D implies the existence of the closed compound noun \u201Cbathroom\u201D.",
       LintKind::WordChoice, 63},
      {"John's note book", "The possessive noun implies ownership of the closed compound noun \u201Cnotebook\u201D.",
       LintKind::WordChoice, 63},
  };
  expect_lint_shapes(group, cases, &compound_document);
}

}  // namespace
