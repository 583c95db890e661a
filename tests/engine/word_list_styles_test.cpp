#include <gtest/gtest.h>

#include "engine/linting/style/word_list_styles.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

TEST(WordListStyles, Cases) {
  LintGroup group = group_of_rows(parsel::word_list_styles_rows());
  const RuleCase cases[] = {
      {"an Amateur Expert", {"Amateur Expert"}, {}},
      {"the standard option", {"standard option"}, {}},
      {"I would argue that it works", {"I would argue that"}, {}},
      {"It works, so to speak.", {"so to speak"}, {}},
      {"It works. So to speak of it.", {}, {}},
      {"so to speak", {}, {}},
      {"to a certain degree", {"to a certain degree"}, {}},
      {"very many", {"very", "many"}, {}},
      {"Very good", {}, {}},
      {"MANY people", {}, {}},
      {"We moved to Bombay.", {"Bombay"}, {"Mumbai"}},
      {"in Canton", {"Canton"}, {"Guangzhou"}},
      {"in bombay", {}, {}},
      {"Leningrad and Petrograd", {"Leningrad", "Petrograd"}, {"Saint Petersburg"}},
      {"the Ivory Coast", {"Ivory Coast"}, {"Côte d'Ivoire"}},
      {"Turkey", {"Turkey"}, {"Türkiye"}},
      {"roast turkey", {}, {}},
      // letters joined to a code's digits
      {"the letter (U+00DF) and the sign +DF, not DF itself", {"DF"}, {"CDMX"}},
  };
  expect_rule_cases(group, cases);
}

TEST(WordListStyles, LintShapes) {
  LintGroup group = group_of_rows(parsel::word_list_styles_rows());
  const LintShapeCase cases[] = {
      {"an Amateur Expert", "'Amateur Expert' is an oxymoron.", LintKind::Miscellaneous, 31},
      {"I would argue that", "You're hedging.", LintKind::Miscellaneous, 31},
      {"very", "“very” is a boring word. Try something a little more exotic.", LintKind::Enhancement, 127},
      {"Bombay", "This place has been officially known as 'Mumbai' since 1995", LintKind::WordChoice, 31},
      {"Canton", "This place is now officially known as 'Guangzhou'", LintKind::WordChoice, 31},
  };
  expect_lint_shapes(group, cases);
}

}  // namespace
