/*
 * Checks rules for small words that slip in for others, such as "out" for "ought", "fro" for "for"
 * or "not longer" for "no longer". The first and last tests read their texts through
 * with_word_data, which gives listed words hand-set classes; the middle one reads prose through
 * engine_document. Each test builds its group from the same rule rows, so a text meets all the
 * rules at once, and a case with empty lists expects no finding. Where a rule weighs the words
 * around the slip, the quiet cases matter as much as the reported ones.
 */
#include <gtest/gtest.h>

#include "engine/linting/confusions/word_class_slips.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/text/word_id.h"

using namespace parsel;

namespace {

DictWordMetadata form_of_need(VerbFormFlags forms) {
  DictWordMetadata m = verb_meta(forms);
  m.derived_from = word_id_of_str("need");
  return m;
}
DictWordMetadata noun_and_verb() {
  DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
  m.noun = NounData{};
  return m;
}

// Words are listed with the classes the cases rely on, and "He", "It", "From" and "The" have rows
// beside their small forms. "login" is listed as a noun only, just as "car" is, so no verb reading
// set here explains why "You need to login after logout" stays quiet.
Document with_word_data(const std::string& text) {
  return document_with_words(text, {{"think", verb_meta(VerbFormFlags::LEMMA)},
                                    {"turned", verb_meta(VerbFormFlags::PAST)},
                                    {"make", verb_meta(VerbFormFlags::LEMMA)},
                                    {"I", pronoun_meta()},
                                    {"he", pronoun_meta()},
                                    {"He", pronoun_meta()},
                                    {"it", pronoun_meta()},
                                    {"It", pronoun_meta()},
                                    {"they", pronoun_meta()},
                                    {"Maybe", adverb_meta()},
                                    {"need", form_of_need(VerbFormFlags::LEMMA)},
                                    {"needed", form_of_need(VerbFormFlags::PAST)},
                                    {"car", noun_meta()},
                                    {"login", noun_meta()},
                                    {"match", noun_and_verb()},
                                    {"you", pronoun_meta()},
                                    {"quickly", adverb_meta()},
                                    {"valid", adjective_meta()},
                                    {"works", verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR)},
                                    {"here", adverb_meta()},
                                    {"the", determiner_meta()},
                                    {"people", noun_meta(true)},
                                    {"old", adjective_meta()},
                                    {"from", preposition_meta()},
                                    {"with", preposition_meta()},
                                    {"to", preposition_meta()},
                                    {"From", preposition_meta()},
                                    {"secret", noun_meta()},
                                    {"visible", adjective_meta()},
                                    {"The", determiner_meta()}});
}

TEST(WordClassSlips, Cases) {
  LintGroup group = group_of_rows(parsel::word_class_slips_rows());
  const RuleCase cases[] = {
      // out to be for ought to be
      {"Maybe he out to be here", {"out"}, {"ought"}},
      {"He out to be here", {"out"}, {"ought"}},
      {"tired — they out to be resting", {"out"}, {"ought"}},
      {"I think he out to be here", {}, {}},
      {"It turned out to be fine", {}, {}},
      {"make it out to be", {}, {}},
      // need to before a noun
      {"I need to car", {"to"}, {"the"}},
      {"I needed to car today", {"to"}, {"the"}},
      {"I need to match", {}, {}},
      {"I need to you quickly", {}, {}},
      {"I need to car it", {}, {}},
      {"the improvements needed to it; and", {}, {}},
      {"I need to you", {"to"}, {"the"}},
      {"You need to login after logout", {}, {}},
      // not longer
      {"not longer valid", {"not"}, {"no"}},
      {"not longer here", {"not"}, {"no"}},
      {"Not longer works", {"Not"}, {"No"}},
      {"not longer than that", {}, {}},
      // weighed against what came before: the comparative
      {"unfixed for all eternity, if not longer.", {}, {}},
      {"as long or not longer", {}, {}},
      {"it is not longer here", {"not"}, {"no"}},
      {"no longer valid", {}, {}},
      // fro for for
      {"fro the people", {"fro"}, {"for"}},
      {"Fro sure", {"Fro"}, {"For"}},
      {"to and fro quickly", {}, {}},
      {"waved to and fro the people", {}, {}},
      // in or at the floor
      {"in the third floor", {"in"}, {"on"}},
      {"At the 3rd floor", {"At"}, {"On"}},
      {"look up at the tenth floor", {}, {}},
      {"stopped at the tenth floor", {}, {}},
      {"on the third floor", {}, {}},
      // from the naked eye
      {"visible from the naked eye", {"from"}, {"to", "with", "by"}},
      {"From The Naked Eye", {"From"}, {"To", "With", "By"}},
      {"with the naked eyes", {}, {}},
      {"to the naked eye", {}, {}},
      {"hidden from the naked eye", {}, {}},
      {"kept the secret from the naked eye", {}, {}},
      {"kept it from the naked eye", {"from"}, {"to", "with", "by"}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

// With the full word lists: a verb's prefix hyphened to the verb is the
// verb after "need to"; a noun hyphened to a noun is still a noun.
TEST(WordClassSlips, NeedToBeforeAHyphenedVerb) {
  LintGroup group = group_of_rows(parsel::word_class_slips_rows());
  // "re-evaluate" and "co-sign" count as the verb that "need to" asks for, while "car-park" is
  // reported just as "car" is, and only "to" is marked in both.
  const RuleCase cases[] = {
      {"We will need to re-evaluate it. You need to co-sign the form.", {}, {}},
      {"I need to car.", {"to"}, {"the"}},
      {"I need to car-park.", {"to"}, {"the"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(WordClassSlips, MessagesKindsAndPriorities) {
  // Some messages quote the text: "car" is named as the noun found, and `At` keeps its capital
  // while the message writes `on` small, although the replacement offered for "At" is "On".
  const LintShapeCase cases[] = {
      {"He out to be here", "Did you mean `ought to be` (expressing expectation or obligation)?", LintKind::Eggcorn,
       31},
      {"I need to car", "`need to` should be followed by a verb, not a noun or pronoun like `car`.", LintKind::Grammar,
       48},
      {"not longer valid", "The correct expression is `no longer`.", LintKind::Usage, 127},
      {"fro sure", "`For` is more common in this context.", LintKind::WordChoice, 31},
      {"At the third floor", "Corrects `At` to `on` when talking about position inside a building",
       LintKind::WordChoice, 63},
      {"from the naked eye", "This idiom usually requires a different preposition.", LintKind::Miscellaneous, 127},
  };
  LintGroup group = group_of_rows(parsel::word_class_slips_rows());
  expect_lint_shapes(group, cases, &with_word_data, OtherLints::None);
}

}  // namespace
