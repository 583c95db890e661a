// "your"/"were" for "you're"/"we're" and the reverse; "hope" for "hop" and
// the reverse.
#include <gtest/gtest.h>

#include "engine/linting/confusions/contraction_composites.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

DictWordMetadata quantifier() {
  DictWordMetadata m = determiner_meta();
  m.determiner->is_quantifier = true;
  return m;
}

Document contraction_document(const std::string& text) {
  const DictWordMetadata noun = noun_meta();
  DictWordMetadata noun_and_verb = noun_meta();
  noun_and_verb.verb = verb_meta(VerbFormFlags::LEMMA).verb;
  return document_with_words(text, {{"the", determiner_meta()},
                                    {"The", determiner_meta()},
                                    {"a", determiner_meta()},
                                    {"some", quantifier()},
                                    {"best", adjective_meta()},
                                    {"nicest", adjective_meta()},
                                    {"car", noun},
                                    {"dog", noun},
                                    {"run", noun_and_verb},
                                    {"I", pronoun_meta()},
                                    {"you", pronoun_meta()},
                                    {"they", pronoun_meta()},
                                    {"We", pronoun_meta()},
                                    {"bus", noun},
                                    {"train", noun}});
}

// With the curated word data: "OK" is an adjective, not only a noun.
TEST(ContractionComposites, PossessiveWithTheWordData) {
  LintGroup group = group_of_rows(contraction_composites_rows());
  const RuleCase cases[] = {
      {"I guess you're OK.", {}, {}},
      {"Is you're car red?", {"you're"}, {"your"}},
      // a wh-word after it opens the verb's complement
      {"First learn who everybody else is; you're what's left.", {}, {}},
      // nor before a pronoun
      {"People want somebody to blame. Tag, you're it. I thought you're him.", {}, {}},
      // a plural or a name that closes the clause is what "you" are; one
      // that goes on to a verb is a thing owned
      {"But you're cannibals. I don't care if you're Chinese.", {}, {}},
      {"I know you're friends with him.", {}, {}},
      {"I think you're car is wet.", {"you're"}, {"your"}},
      {"Did you see you're Facebook page?", {"you're"}, {"your"}},
      // HopHope: after a number or a modifier "hop" is the noun
      {"It is covered in one hop using the F2 region. Double hop propagation is common. I hop you are well.",
       {"hop"},
       {"hope"}},
      // after a determiner and a modifier, the noun
      {"After thirty minutes, you can add your first hop additions. I hop you are well.", {"hop"}, {"hope"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(ContractionComposites, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(contraction_composites_rows());
  const RuleCase cases[] = {
      // PronounContraction: the contraction where "your" or "were" is written
      {"Your the best.", {"Your"}, {"You're", "You are"}},
      {"were the nicest", {"were"}, {"we're", "we are"}},
      {"I think your the best", {"your"}, {"you're", "you are"}},
      {"your the man", {"your"}, {"you're", "you are"}},
      {"what your the best", {}, {}},
      {"they were the best", {}, {}},
      {"Such were the best", {}, {}},
      {"the poor and others, were the best", {}, {}},
      // after a closing quotation the quoted words are the subject
      {"\"Is there no one to help me?\" were the first words.", {}, {}},
      {"your some best", {}, {}},
      {"your the car", {}, {}},
      // ... and the possessive where "you're" is written
      {"you're car", {"you're"}, {"your"}},
      {"You're dog barks", {"You're"}, {"Your"}},
      {"you're run", {}, {}},
      {"you're the best", {}, {}},
      // HopHope
      {"I hope on a bus", {"hope"}, {"hop"}},
      {"I am hoping on the bus", {"hoping"}, {"hopping"}},
      {"HOPE on a train", {"HOPE"}, {"HOP"}},
      {"we hoped on a train", {"hoped"}, {"hopped"}},
      {"hope on a horse", {}, {}},
      {"I hop you are well", {"hop"}, {"hope"}},
      {"We hopped you", {"hopped"}, {"hope"}},
      {"hop you are well", {}, {}},
      {"I hop on a bus", {}, {}},
  };
  expect_rule_cases(group, cases, &contraction_document);
}

TEST(ContractionComposites, LintShapes) {
  LintGroup group = group_of_rows(contraction_composites_rows());
  const LintShapeCase cases[] = {
      {"Your the best.", "Use the contraction or separate the words instead.", LintKind::WordChoice, 31},
      {"you're car", "It appears you intended to use the possessive version of this word", LintKind::WordChoice, 63},
      {"I am hoping on the bus", "Did you mean to use hopping instead of hoping in this context?", LintKind::WordChoice,
       127},
      {"HOPE on a train", "Did you mean to use hop instead of HOPE in this context?", LintKind::WordChoice, 127},
      {"I hop you", "Did you mean to use 'hope' instead of 'hop' in this context?", LintKind::WordChoice, 127},
  };
  expect_lint_shapes(group, cases, &contraction_document);
}

}  // namespace
