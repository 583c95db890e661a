/*
 * Checks the rows from mouse_commands_rows(), which hyphenate spaced verbs such as "right click"
 * and "roller skated". Both tests pass a fresh lint group and with_click_forms to the shared
 * checkers, first for spans and replacements, then for message, kind and number.
 */
#include <gtest/gtest.h>

#include "engine/linting/compounds/mouse_commands.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/text/word_id.h"

using namespace parsel;

namespace {

Document with_click_forms(const std::string& text) {
  DictWordMetadata click = verb_meta(VerbFormFlags::LEMMA);
  DictWordMetadata clicked = verb_meta(VerbFormFlags::PRETERITE);
  // Links the inflected form to its base by word id, since nothing else in this entry ties
  // "clicked" to "click".
  clicked.derived_from = word_id_of_str("click");
  return document_with_words(text, {{"click", click}, {"clicked", clicked}, {"the", determiner_meta()}});
}

TEST(MouseCommands, Cases) {
  LintGroup group = group_of_rows(parsel::mouse_commands_rows());
  // Context decides some rows: "double click" alone expects no lint, while "Double click the file"
  // does, and "the roller skated" is left alone after its determiner. The two spaces in "middle
  // click" are part of the flagged span and become one hyphen.
  const RuleCase cases[] = {
      {"Right click the icon", {"Right click"}, {"Right-click"}},
      {"middle  click", {"middle  click"}, {"middle-click"}},
      {"left clicked it", {"left clicked"}, {"left-clicked"}},
      {"right-click", {}, {}},
      {"right clack", {}, {}},
      {"Double click the file", {"Double click"}, {"Double-click"}},
      {"double clicking.", {"double clicking"}, {"double-clicking"}},
      {"double click", {}, {}},
      {"double clicker", {}, {}},
      {"She roller skated home", {"roller skated"}, {"roller-skated"}},
      {"Roller skated home", {"Roller skated"}, {"Roller-skated"}},
      {"(roller skated)", {"roller skated"}, {"roller-skated"}},
      {"well, roller skated", {"roller skated"}, {"roller-skated"}},
      {"the roller skated", {}, {}},
      {"roller skates", {}, {}},
  };
  expect_rule_cases(group, cases, with_click_forms);
}

TEST(MouseCommands, LintShapes) {
  LintGroup group = group_of_rows(parsel::mouse_commands_rows());
  const LintShapeCase cases[] = {
      {"right click", "Hyphenate this mouse command.", LintKind::Punctuation, 31},
      {"double click it", "Add a hyphen to this command.", LintKind::Punctuation, 31},
      {"She roller skated", "Hyphenate this verb as `roller-skated`.", LintKind::Punctuation, 31},
  };
  expect_lint_shapes(group, cases, with_click_forms);
}

}  // namespace
