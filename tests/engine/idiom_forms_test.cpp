/*
 * Checks the rule rows returned by idiom_forms_rows against short phrases, many of them fragments
 * rather than sentences. Both tests build a LintGroup from those rows and hand it to a shared
 * helper with a case table and with_words, which makes the Document for a phrase. The first table
 * pairs a phrase with the text to be flagged and its replacements, and the second with the
 * message, kind and number of the lint. Both depend on the same small word list, so a change to
 * its metadata can change results in either test.
 */
#include <gtest/gtest.h>

#include "engine/linting/idioms/idiom_forms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// The word list has a separate entry for each spelling the cases rely on, such as "for", "For" and
// "FOR". The entries for "and" and "shipping" serve a contrasting pair: "for free of charge and
// fast" is flagged, while "for free of charge shipping" must stay silent because a noun follows.
Document with_words(const std::string& text) {
  const DictWordMetadata p = preposition_meta();
  return document_with_words(text, {{"for", p},
                                    {"For", p},
                                    {"FOR", p},
                                    {"to", p},
                                    {"To", p},
                                    {"in", p},
                                    {"and", conjunction_meta()},
                                    {"shipping", noun_meta()}});
}

// Rows with empty lists are phrases that must not be flagged, and they mark the edge of the rule
// beside them: "cache 22" becomes "catch", but "cache 23" is left alone.
TEST(IdiomForms, Cases) {
  LintGroup group = group_of_rows(parsel::idiom_forms_rows());
  // Replacements follow the form and letter case of the match, so "Being pale" gives "Paling" and
  // "Is pale" gives "Pales". For the intents idiom the opening word decides which variant is
  // listed first: "To all" puts "To all intents and purposes" ahead of "For all", while "in all"
  // starts with "for all".
  const RuleCase cases[] = {
      {"They are one in the same.", {"one in the same"}, {"one and the same"}},
      {"one in the same as before", {"one in the same"}, {"one and the same"}},
      {"ONE IN THE SAME AS", {"ONE IN THE SAME"}, {"ONE AND THE SAME"}},
      {"behind the scene", {"scene"}, {"scenes"}},
      {"behind-the-scene", {"scene"}, {"scenes"}},
      {"BEHIND THE SCENE", {"SCENE"}, {"SCENES"}},
      {"work -behind the scene", {}, {}},
      {"behind the scenes", {}, {}},
      {"It is for free of charge.", {"for free of charge"}, {"for free", "free of charge"}},
      {"for free of charge and fast", {"for free of charge"}, {"for free", "free of charge"}},
      {"for free of charge shipping", {}, {}},
      {"She was pale in comparison", {"was pale"}, {"paled"}},
      {"Being pale by comparison", {"Being pale"}, {"Paling"}},
      {"Is pale in comparison", {"Is pale"}, {"Pales"}},
      {"pale in comparison", {}, {}},
      {"You have another thing coming", {"another thing coming"}, {"another think coming"}},
      {"Had Another Thing Coming", {"Another Thing Coming"}, {"Another Think Coming"}},
      {"for all intensive purposes",
       {"for all intensive purposes"},
       {"for all intents and purposes", "to all intents and purposes"}},
      {"To all intense and purposes",
       {"To all intense and purposes"},
       {"To all intents and purposes", "For all intents and purposes"}},
      {"FOR ALL INTENTS AND PURPOSE",
       {"FOR ALL INTENTS AND PURPOSE"},
       {"FOR ALL INTENTS AND PURPOSES", "TO ALL INTENTS AND PURPOSES"}},
      {"in all intents and purposes",
       {"in all intents and purposes"},
       {"for all intents and purposes", "to all intents and purposes"}},
      {"for all intents and purposes", {}, {}},
      {"cache 22", {"cache"}, {"catch"}},
      {"Cash 22", {"Cash"}, {"Catch"}},
      {"cash twenty-two", {"cash"}, {"catch"}},
      {"cache 23 and cache twenty three", {}, {}},
      {"show case", {"show case"}, {"showcase"}},
      {"Show-case", {"Show-case"}, {"Showcase"}},
      {"show case study", {}, {}},
      {"show case-folded", {}, {}},
  };
  expect_rule_cases(group, cases, with_words);
}

TEST(IdiomForms, LintShapes) {
  LintGroup group = group_of_rows(parsel::idiom_forms_rows());
  // The intents idiom has two messages. "To all intense and purposes" names the "to all" form,
  // while the phrases opening with "For" and "in" both name the "for all" form.
  const LintShapeCase cases[] = {
      {"are one in the same", "The actual idiom is with the word `and`.", LintKind::WordChoice, 127},
      {"behind the scene", "This idiom uses the plural `scenes`.", LintKind::Usage, 127},
      {"for free of charge.", "Use only either `for free` or `free of charge`", LintKind::Redundancy, 127},
      {"is pale in comparison", "In this idiom, the word `pale` is correctly a verb, not an adjective.",
       LintKind::Eggcorn, 127},
      {"have another thing coming", "Corrects `another thing coming` to `another think coming`", LintKind::WordChoice,
       63},
      {"For all intensive purposes", "The correct form is 'for all intents and purposes'.", LintKind::Nonstandard, 31},
      {"To all intense and purposes", "The correct form is 'to all intents and purposes'.", LintKind::Nonstandard, 31},
      {"in all intents and purposes", "The correct form is 'for all intents and purposes'.", LintKind::Nonstandard, 31},
      {"cache 22", "This idiom uses 'catch' instead of 'cache' or 'cash'.", LintKind::Malapropism, 127},
      {"show case", "Did you mean `showcase` (highlight the best qualities of something)?", LintKind::Miscellaneous,
       127},
  };
  expect_lint_shapes(group, cases, with_words);
}

}  // namespace
