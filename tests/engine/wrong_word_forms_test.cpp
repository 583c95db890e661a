/*
 * Checks the rules for idioms and word forms that are slightly off, such as `back in the days`,
 * `miss spelled` and `over 100 plus`. The tests draw on the same rule table: two run the whole
 * table as a group over short texts, one comparing flagged text and replacements, the other
 * message, kind and number. The last takes a single rule out by position and calls it directly on
 * a shortened run of tokens. One builder makes the documents for them all.
 */
#include <gtest/gtest.h>

#include "engine/linting/idioms/wrong_word_forms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Supplies determiner data alone. The possessive flag separates `try your hands at`, which is
// flagged, from `try some hands at`, which is not; `some` has no entry here.
Document with_determiners(const std::string& text) {
  DictWordMetadata possessive = determiner_meta();
  possessive.determiner->is_possessive = true;
  return document_with_words(text, {{"the", determiner_meta()},
                                    {"their", possessive},
                                    {"your", possessive},
                                    {"his", possessive},
                                    {"her", possessive}});
}

TEST(WrongWordForms, Cases) {
  LintGroup group = group_of_rows(parsel::wrong_word_forms_rows());
  // Replacements keep the casing and number of the text: `BACK IN THE DAYS` gives `BACK IN THE
  // DAY`, and `Looks her noses down` keeps `noses`. For `over 100 plus` there are two, each
  // dropping one end: `over 100` and `100 plus`. A following word can silence a rule, as `when`
  // does after `back in the days`, though a comma does not.
  const RuleCase cases[] = {
      {"back in the days", {"back in the days"}, {"back in the day"}},
      {"BACK IN THE DAYS", {"BACK IN THE DAYS"}, {"BACK IN THE DAY"}},
      {"back in the days of old", {}, {}},
      {"back in the days when", {}, {}},
      {"back in the days, we", {"back in the days"}, {"back in the day"}},
      {"the final nail on the coffin", {"on"}, {"in"}},
      {"final nail in the coffin", {}, {}},
      {"last nails On the coffin", {"On"}, {"In"}},
      {"try your hands at", {"hands"}, {"hand"}},
      {"tried their Hands at", {"Hands"}, {"Hand"}},
      {"try some hands at", {}, {}},
      {"looked his nose down", {"looked his nose down"}, {"looked down his nose"}},
      {"Looks her noses down", {"Looks her noses down"}, {"Looks down her noses"}},
      {"miss spelled", {"miss spelled"}, {"misspelled"}},
      {"miss-spelled", {"miss-spelled"}, {"misspelled"}},
      {"Miss spellings", {"Miss spellings"}, {"Misspellings"}},
      {"miss spelt", {}, {}},
      {"over 100 plus", {"over 100 plus"}, {"over 100", "100 plus"}},
      {"Over 100 plus", {"Over 100 plus"}, {"Over 100", "100 plus"}},
      {"over 100+", {"over 100+"}, {"over 100", "100+"}},
      {"over 5 million plus", {"over 5 million plus"}, {"over 5 million", "5 million plus"}},
      {"over twenty-five plus", {"over twenty-five plus"}, {"over twenty-five", "twenty-five plus"}},
      {"over one plus", {}, {}},
      {"over 100 PLUS", {}, {}},
      {"over 100 plus-size", {}, {}},
      {"over 9 plus innings", {}, {}},
  };
  expect_rule_cases(group, cases, with_determiners);
}

TEST(WrongWordForms, LintShapes) {
  LintGroup group = group_of_rows(parsel::wrong_word_forms_rows());
  const LintShapeCase cases[] = {
      {"back in the days", "Use the more idiomatic version of this phrase.", LintKind::WordChoice, 127},
      {"final nail on the coffin", "This idiom uses the preposition `in` rather than `on`", LintKind::Usage, 127},
      {"try your hands at", "This idiom uses the singular `hand`.", LintKind::Usage, 127},
      {"looked his nose down", "The correct idiom is `look down one's nose`.", LintKind::Usage, 127},
      {"miss spelled", "Write `misspell` and its inflections as a single word.", LintKind::BoundaryError, 63},
      {"over 100 plus", "It's redundant to use both `over` and `plus`.", LintKind::Redundancy, 127},
  };
  expect_lint_shapes(group, cases, with_determiners);
}

// Without the tokens after the match the following word is not seen.
TEST(WrongWordForms, OverPlusWithoutContextLints) {
  // Picks the over-and-plus rule by its place in the table, so adding or moving a row ahead of it
  // makes this test call another rule.
  const std::shared_ptr<const ExprLinter> rule = parsel::wrong_word_forms_rows()[5].expr({});
  const Document doc = with_determiners("over 9 plus innings");
  const Tokens tokens = doc.token_slice();
  // The five tokens are `over`, space, `9`, space and `plus`, which leaves `innings` out of the
  // span although the full characters are still passed. The same text yields nothing in the group
  // test above, where the word after `plus` can be seen.
  EXPECT_TRUE(rule->match_to_lint(tokens.subspan(0, 5), doc.chars()).has_value());
}

}  // namespace
