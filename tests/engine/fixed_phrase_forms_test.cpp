// Fixed phrases with the wrong small word or in the wrong form: take a look
// to, far be it for, off-limit, vice-versa, fish nor foul, a complain, ie.
#include <gtest/gtest.h>

#include "engine/linting/phrases/fixed_phrase_forms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// Sets data for just the words whose class the cases turn on. "see" is a verb, and "take a look to
// see" must pass where "take a look to it" is flagged; "department" is a noun, and "the complain
// department" must pass where "a complain about noise" is flagged.
Document phrase_document(const std::string& text) {
  return document_with_words(text, {{"see", verb_meta(VerbFormFlags::LEMMA)},
                                    {"a", determiner_meta()},
                                    {"the", determiner_meta()},
                                    {"department", noun_meta()}});
}

// Each row gives a text, the flagged spans and the replacements. Case follows the flagged text
// where it is regular, so "LIMIT" gives "LIMITS", but the mixed "vISE-A-Versa" falls back to
// lowercase. "far be it to me" is flagged with no replacement listed.
TEST(FixedPhraseForms, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(fixed_phrase_forms_rows());
  const RuleCase cases[] = {
      // TakeALookTo
      {"take a look to see", {}, {}},
      {"have a look to it", {}, {}},
      {"take a look to it", {"to"}, {"at"}},
      {"take a look to the roof", {"to"}, {"at"}},
      {"take a look to", {"to"}, {"at"}},
      // FarBeIt
      {"far be it for me", {"for"}, {"from"}},
      {"far be it from me", {}, {}},
      {"far be it to me", {"to"}, {}},
      {"far be it, I say", {}, {}},
      // OffLimits
      {"The door was off-limit.", {"limit"}, {"limits"}},
      {"off limit", {"limit"}, {"limits"}},
      {"Off-Limit", {"Limit"}, {"Limits"}},
      {"OFF-LIMIT", {"LIMIT"}, {"LIMITS"}},
      {"turned off limit switches", {}, {}},
      {"switch off limit", {}, {}},
      {"off-limits", {}, {}},
      // ViceVersa
      {"vice-versa", {"vice-versa"}, {"vice versa"}},
      {"Vice-versa", {"Vice-versa"}, {"Vice versa"}},
      {"VICE-VERSA", {"VICE-VERSA"}, {"VICE VERSA"}},
      {"vISE-A-Versa", {"vISE-A-Versa"}, {"vice versa"}},
      {"vice versa", {}, {}},
      // FishNorFowl
      {"neither fish nor foul", {"foul"}, {"fowl"}},
      {"Niether fish nor bird", {"bird"}, {"fowl"}},
      {"neither fish nor Foul", {"Foul"}, {"Fowl"}},
      // ComplainAsNoun
      {"a complain about noise", {"complain"}, {"complaint"}},
      {"the complains were ignored", {"complains"}, {"complaints"}},
      {"the complain department", {}, {}},
      {"I complain", {}, {}},
      // DotInitialisms
      {"ie, it works", {"ie,"}, {"i.e.,"}},
      {"eg. this", {"eg."}, {"e.g."}},
      {"ie", {}, {}},
      {"ie it", {}, {}},
      {"IE, and Eg.", {}, {}},
  };
  expect_rule_cases(group, cases, &phrase_document);
  // The rows above carry no lint kind, so these two texts are run again to compare it.
  const std::vector<Found> foul = findings(group, phrase_document("neither fish nor foul"));
  const std::vector<Found> bird = findings(group, phrase_document("neither fish nor bird"));
  // ASSERT rather than EXPECT, since it leaves the test at once and the [0] below never indexes an
  // empty vector.
  ASSERT_EQ(foul.size(), 1u);
  ASSERT_EQ(bird.size(), 1u);
  // Both words are replaced by "fowl", yet the kind depends on which wrong word was found.
  EXPECT_EQ(foul[0].kind, LintKind::Spelling);
  EXPECT_EQ(bird[0].kind, LintKind::Nonstandard);
}

}  // namespace
