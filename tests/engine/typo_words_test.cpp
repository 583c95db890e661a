/*
 * Runs the typo word rows over short sentences and checks the findings. The first test pins which
 * words each finding covers and what replaces them, the second the message, kind and number that
 * come with it. Both build their own group from the same rows and hand it to a shared checker
 * together with the document builder, so the outcome rests on the word data pinned here as well as
 * on the rules.
 */
#include <gtest/gtest.h>

#include "engine/linting/confusions/typo_words.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// "exist", "operate" and "be" get lemma data because they follow "to" in the sentences that must
// be found, as in "seized to exist". "throne" has no entry, and "seize to the throne" must stay
// silent.
Document with_pronouns_and_verbs(const std::string& text) {
  const DictWordMetadata p = pronoun_meta();
  const DictWordMetadata base = verb_meta(VerbFormFlags::LEMMA);
  return document_with_words(
      text,
      {{"you", p}, {"they", p}, {"we", p}, {"he", p}, {"it", p}, {"exist", base}, {"operate", base}, {"be", base}});
}

TEST(TypoWords, Cases) {
  LintGroup group = group_of_rows(parsel::typo_words_rows());
  const RuleCase cases[] = {
      {"Have you every been there?", {"every"}, {"ever"}},
      {"Couldnt they every", {"every"}, {"ever"}},
      {"Won't we every", {"every"}, {"ever"}},
      {"Is he EVERY", {"EVERY"}, {"EVER"}},
      {"Is it every day?", {}, {}},
      {"Have the every", {}, {}},
      {"I thing so", {"thing"}, {"think"}},
      {"i thing so", {"thing"}, {"think"}},
      {"We should thing about it", {"thing"}, {"think"}},
      {"You need to thing", {"thing"}, {"think"}},
      {"They never thing", {"thing"}, {"think"}},
      {"Everybody Thing", {"Thing"}, {"Think"}},
      {"every body thing", {"thing"}, {"think"}},
      {"the thing", {}, {}},
      {"I have a thing", {}, {}},
      {"You things", {}, {}},
      {"The shop seized to exist", {"seized"}, {"ceased"}},
      {"Siezing to operate", {"Siezing"}, {"Ceasing"}},
      {"seize to be", {"seize"}, {"cease"}},
      {"seize to the throne", {}, {}},
      {"for same reason", {"for"}, {"for the"}},
      {"For Same reason", {"For"}, {"For the"}},
      {"for obvious reason", {"reason"}, {"reasons"}},
      {"for the same reason", {}, {}},
      {"for same reasons", {}, {}},
      {"for good reason", {}, {}},
      {"We met for first time.", {"for"}, {" the"}},
      {"for third time and last", {"for"}, {" the"}},
      {"for first time in years", {}, {}},
      {"for the first time", {}, {}},
      {"for 3rd time", {}, {}},
  };
  expect_rule_cases(group, cases, with_pronouns_and_verbs);
}

TEST(TypoWords, LintShapes) {
  LintGroup group = group_of_rows(parsel::typo_words_rows());
  // The full stop in the last row matters: "for first time in years" is silent in the table above,
  // while the same words before a full stop are found.
  const LintShapeCase cases[] = {
      {"Have you every been", "Is this `every` a typo that should be `ever`?", LintKind::Typo, 127},
      {"I thing so", "Did you mean `think`?", LintKind::Typo, 31},
      {"seized to exist",
       "Did you mean `cease to` (stop)? If you meant `seize to` (e.g., assets seized to cover a debt), you can ignore "
       "this.",
       LintKind::Usage, 127},
      {"for same reason", "In this context, insert `the` before `reason`.", LintKind::Grammar, 127},
      {"for obvious reason", "In this context, use the plural `reasons`.", LintKind::Grammar, 127},
      {"for first time.", "The standard form of this construction requires the word 'the' to precede the ordinal.",
       LintKind::Usage, 127},
  };
  expect_lint_shapes(group, cases, with_pronouns_and_verbs);
}

}  // namespace
