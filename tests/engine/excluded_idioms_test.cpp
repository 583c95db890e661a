// Idioms with a wrong word, where the correct or legitimate wording is left
// alone: become missing, take pride of, in the last days, full to the brim
// of, no harm nor fowl.
#include <gtest/gtest.h>

#include "engine/linting/idioms/excluded_idioms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

Document idiom_document(const std::string& text) {
  return document_with_words(text, {{"persons", noun_meta(true)},
                                    {"children", noun_meta(true)},
                                    {"in", preposition_meta()},
                                    {"for", preposition_meta()},
                                    {"of", preposition_meta()}});
}

TEST(ExcludedIdioms, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(excluded_idioms_rows());
  const RuleCase cases[] = {
      // GoMissing
      {"The cat became missing", {"became"}, {"went"}},
      {"has become missing", {"become"}, {"go", "gone"}},
      {"It becomes missing", {"becomes"}, {"goes"}},
      {"becoming missing in action", {"becoming"}, {"going"}},
      {"became missing persons", {}, {}},
      {"become missing children", {}, {}},
      // TakePrideIn
      {"took pride of", {"of"}, {"in"}},
      {"took pride of place", {}, {}},
      // TheLastDays
      {"in the last days", {"last"}, {" few"}},
      {"for the last weeks", {"last"}, {" few"}},
      {"in the last days of the empire", {}, {}},
      {"the last days", {}, {}},
      // FullToTheBrim
      {"full to the brim of water", {"of"}, {"with"}},
      {"Filled to the brim of water", {"of"}, {"with"}},
      {"full to the brim of the glass", {}, {}},
      // NoHarmNoFoul
      {"No harm no fowl", {"No harm no fowl"}, {"No harm no foul"}},
      {"no harm, nor foul", {"no harm, nor foul"}, {"no harm, no foul"}},
      {"nor harm nor fowl", {"nor harm nor fowl"}, {"no harm no foul"}},
      {"no harm, no foul", {}, {}},
      {"no harm\n\nno fowl", {}, {}},
  };
  expect_rule_cases(group, cases, &idiom_document);
}

}  // namespace
