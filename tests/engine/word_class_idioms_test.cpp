// Short constructions judged by the word classes around them.
#include <gtest/gtest.h>

#include "engine/linting/confusions/word_class_idioms.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/text/word_id.h"

using namespace parsel;

namespace {

// Sets one flag on top of the plain determiner data, so determiner_meta() has to have filled in
// the determiner part before the arrow is used. "many" and "each" both get this data, which
// therefore cannot tell a plural modifier from a singular one.
DictWordMetadata quantifier_meta() {
  DictWordMetadata m = determiner_meta();
  m.determiner->is_quantifier = true;
  return m;
}
DictWordMetadata demonstrative_meta() {
  DictWordMetadata m = determiner_meta();
  m.determiner->is_demonstrative = true;
  return m;
}
// "it", "them", "you" and "us" keep pronoun_meta() as it comes, so "I", "they" and "he" stand
// apart from them in the table by these two flags.
DictWordMetadata subject_meta() {
  DictWordMetadata m = pronoun_meta();
  m.pronoun->is_subject = true;
  m.pronoun->is_personal = true;
  return m;
}
// Takes the data by value, so the caller's copy keeps its own root: idiom_document passes `verb`
// here for "called" and then uses the same `verb`, unchanged, for "hidden". The root is stored as
// a word id, which ties "called" to "call" and "needs" to "need".
DictWordMetadata derived(std::string_view root, DictWordMetadata m) {
  m.derived_from = word_id_of_str(root);
  return m;
}

// Gives the listed words the classes written out here. Some capitalised spellings have rows of
// their own ("They", "He", "Two"), while "bough", "cant", "criterion" and "fledge" have none: a
// rule has to know those by their letters.
Document idiom_document(const std::string& text) {
  // Marks "have" as an auxiliary, for "they have bough" and for "they really have really bough",
  // where an adverb stands on either side of it.
  DictWordMetadata aux = verb_meta(VerbFormFlags::LEMMA);
  aux.verb->is_auxiliary = true;
  DictWordMetadata contraction = pronoun_meta();
  contraction.orth_info = OrthographyFlags::APOSTROPHE;
  const DictWordMetadata lemma = verb_meta(VerbFormFlags::LEMMA);
  // Copying the lemma's verb part onto a noun lets "match" be read both ways, the doubtful reading
  // with which "cant match" has to stay quiet.
  DictWordMetadata noun_and_verb = noun_meta();
  noun_and_verb.verb = lemma.verb;
  DictWordMetadata degree = adverb_meta();
  degree.adverb->is_degree = true;
  DictWordMetadata mass = noun_meta();
  mass.noun->is_mass = true;
  mass.verb = lemma.verb;
  const DictWordMetadata verb = verb_meta(VerbFormFlags::PRETERITE);
  // "one" and "two" get the same data, noun with a number tag, yet "two criterion" is reported and
  // "one criterion" is not. The difference has to come from the word itself, so changing a row
  // here cannot stand in for the rule's own handling of "one".
  return document_with_words(text, {{"I", subject_meta()},
                                    {"they", subject_meta()},
                                    {"They", subject_meta()},
                                    {"it", pronoun_meta()},
                                    {"I've", contraction},
                                    {"I'd", contraction},
                                    {"really", adverb_meta()},
                                    {"have", aux},
                                    {"the", determiner_meta()},
                                    {"a", determiner_meta()},
                                    {"my", determiner_meta()},
                                    {"car", noun_meta()},
                                    {"tree", noun_meta()},
                                    {"called", derived("call", verb)},
                                    {"call", lemma},
                                    {"them", pronoun_meta()},
                                    {"you", pronoun_meta()},
                                    {"us", pronoun_meta()},
                                    {"heroes", noun_meta(true)},
                                    {"go", lemma},
                                    {"match", noun_and_verb},
                                    {"need", lemma},
                                    {"needs", derived("need", verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR))},
                                    {"valid", adjective_meta()},
                                    {"here", adverb_meta()},
                                    {"more", quantifier_meta()},
                                    {"very", degree},
                                    {"water", mass},
                                    {"from", preposition_meta()},
                                    {"to", preposition_meta()},
                                    {"visible", adjective_meta()},
                                    {"hidden", verb},
                                    {"he", subject_meta()},
                                    {"He", subject_meta()},
                                    {"think", lemma},
                                    {"wife", noun_meta()},
                                    {"new", adjective_meta()},
                                    {"parents", noun_meta(true)},
                                    {"people", noun_meta(true)},
                                    {"many", quantifier_meta()},
                                    {"these", demonstrative_meta()},
                                    {"two", with_tag(noun_meta(), UPOS::NUM)},
                                    {"one", with_tag(noun_meta(), UPOS::NUM)},
                                    {"each", quantifier_meta()},
                                    {"happening", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"happen", lemma},
                                    {"make", lemma},
                                    {"big", adjective_meta()},
                                    {"child", noun_meta()},
                                    {"year", noun_meta()},
                                    {"old", adjective_meta()},
                                    {"Two", with_tag(noun_meta(), UPOS::NUM)}});
}

// One group holds the rows of all these rules, and the headings inside the table only sort the
// cases. A text written for one rule is therefore read by the others too.
TEST(WordClassIdioms, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(word_class_idioms_rows());
  // A row gives the text, the stretches to be reported and the replacements. " as" is reported
  // with its leading space and replaced by nothing, so "called them as heroes" becomes "called
  // them heroes" with a single space left. For "criterion" the rows fix how far a plural modifier
  // reaches: in "many big new old wise criterion" four words stand between and it is reported,
  // with "red" as a fifth it is not. A bracket between the two is passed over, a comma is not.
  const RuleCase cases[] = {
      // AfterLater
      {"after two weeks later", {"after two weeks later"}, {"two weeks later", "after two weeks"}},
      {"After about 3 weeks later", {"After about 3 weeks later"}, {"About 3 weeks later", "After about 3 weeks"}},
      {"after 2 days", {}, {}},
      {"after later", {}, {}},
      // Bought
      {"I bough a car", {"bough"}, {"bought"}},
      {"they have bough", {"bough"}, {"bought"}},
      {"I've bough", {"bough"}, {"bought"}},
      {"I'd bough", {"bough"}, {"bought"}},
      {"they really have really bough", {"bough"}, {"bought"}},
      {"the bough of a tree", {}, {}},
      // CallThem
      {"we called them as heroes", {" as"}, {""}},
      {"call as them heroes", {" as"}, {""}},
      {"called them as if they were", {}, {}},
      {"I'll call you as soon as I land", {}, {}},
      {"she called them as well as us", {}, {}},
      {"call them as it suits", {}, {}},
      // Cant
      {"they cant go", {"cant"}, {"can't"}},
      {"cant they", {"cant"}, {"can't"}},
      {"cant match", {}, {}},
      {"the cant of praise", {}, {}},
      // CriteriaPhenomena
      {"this criteria", {"criteria"}, {"criterion"}},
      {"This Phenomena", {"Phenomena"}, {"phenomenon"}},
      {"two criterion", {"criterion"}, {"criteria"}},
      {"Two Criterion", {"Criterion"}, {"criteria"}},
      {"3 criterion", {"criterion"}, {"criteria"}},
      {"1 criterion", {}, {}},
      {"one criterion", {}, {}},
      {"these phenomenon", {"phenomenon"}, {"phenomena"}},
      {"many (criterion)", {"criterion"}, {"criteria"}},
      {"many, criterion", {}, {}},
      {"each criterion", {}, {}},
      {"2nd criterion", {}, {}},
      {"many big new old wise criterion", {"criterion"}, {"criteria"}},
      {"many big new old wise red criterion", {}, {}},
      // FleshOutVsFullFledged
      {"full fledge", {"full fledge"}, {"full fledged"}},
      {"fully fleshed", {"fleshed"}, {"fledged", "fleshed out"}},
      {"fully-fleshed", {"fleshed"}, {"fledged", "fleshed-out"}},
      {"fledge out", {"fledge"}, {"flesh"}},
      {"pledged out", {"pledged"}, {"fleshed"}},
      {"fully fledged", {}, {}},
      {"fleshed out", {}, {}},
      {"fully fleshed out", {}, {}},
      {"full fledged out-", {}, {}},
  };
  // The words take their classes from idiom_document, so a new case whose outcome depends on the
  // class of a word not listed there needs a row for it as well.
  expect_rule_cases(group, cases, &idiom_document);
}

// On prose as the grammar check reads it: after a determiner and an
// adjective "cant" is the noun; after a noun it is still "can't".
TEST(WordClassIdioms, CantAfterAnAdjective) {
  LintGroup group = group_of_rows(word_class_idioms_rows());
  // Both uses in the second text follow "dog", once directly after "The" and once with "old"
  // before the noun, so "cant" is expected twice. In the first text "common" and "usual" stand
  // right before it and nothing is reported.
  const RuleCase cases[] = {
      {"Such is the common cant. It was the usual cant of the day.", {}, {}},
      {"The dog cant swim, and the old dog cant either.", {"cant", "cant"}, {"can't"}},
  };
  // idiom_document has no rows for "common", "usual" or "dog", so the word classes this test turns
  // on have to come from engine_document.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(WordClassIdioms, LintShapes) {
  LintGroup group = group_of_rows(word_class_idioms_rows());
  // Fixes the message, kind and priority that go with a finding. A rule can have several messages:
  // "full fledge", "fledge out" and "fully fleshed" share kind and priority but each gets its own
  // text, and so do "this criteria" and "two criterion". Rewording a message in the rules means
  // changing it here too.
  const LintShapeCase cases[] = {
      {"after two weeks later", "Don't use `later` following `after [a period of time]`", LintKind::Redundancy, 127},
      {"I bough", "Prefer the past-tense form `bought` here.", LintKind::WordChoice, 31},
      {"called them as heroes", "`as` is redundant in this context.", LintKind::Redundancy, 127},
      {"they cant go", "`Cant` is secret language or jargon. If that's not what you mean you should use `can't` here.",
       LintKind::Enhancement, 127},
      {"this criteria", "You used a plural noun as singular.", LintKind::Repetition, 63},
      {"two criterion", "Use the plural form after a plural modifier.", LintKind::Repetition, 63},
      {"full fledge", "This idiom uses the word `fledged`.", LintKind::Usage, 127},
      {"fledge out", "This idiom uses the word `flesh`.", LintKind::Usage, 127},
      {"fully fleshed", "Perhaps you're confusing `fully fledged` and `fleshed out`?", LintKind::Usage, 127},
  };
  expect_lint_shapes(group, cases, &idiom_document);
}

}  // namespace
