/*
 * Checks the rows from modal_forms_rows() on short phrases whose grammar comes from a small
 * hand-built word table. Each test builds its own lint group and hands it, with a case table and
 * with_word_data, to a shared checker. One test covers the flagged text and its replacements, the
 * other the message, lint kind and number of a lint.
 */
#include <gtest/gtest.h>

#include "engine/linting/verbs/modal_forms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

DictWordMetadata subject_pronoun() { return pronoun_meta(); }

// The expected results depend on these entries, so changing a word's metadata can change what a
// case proves. For instance, "me" is entered as a noun, unlike "I", and "nor me can" expects no
// lint.
Document with_word_data(const std::string& text) {
  const DictWordMetadata verb = verb_meta(VerbFormFlags::LEMMA);
  const DictWordMetadata participle = verb_meta(VerbFormFlags::PAST_PARTICIPLE | VerbFormFlags::PRETERITE);
  DictWordMetadata his = determiner_meta();
  his.determiner->is_possessive = true;
  return document_with_words(text, {{"leave", verb},
                                    {"go", verb},
                                    {"known", participle},
                                    {"seen", participle},
                                    {"gone", participle},
                                    {"went", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"I", subject_pronoun()},
                                    {"she", subject_pronoun()},
                                    {"he", subject_pronoun()},
                                    {"they", subject_pronoun()},
                                    {"the", determiner_meta()},
                                    {"old", adjective_meta()},
                                    {"man", noun_meta()},
                                    {"his", his},
                                    {"wife", noun_meta()},
                                    {"me", noun_meta()}});
}

TEST(ModalForms, Cases) {
  LintGroup group = group_of_rows(parsel::modal_forms_rows());
  // A row holds the text, the flagged spans and the replacements; two empty lists mean no lint.
  // Near misses differ from a flagged row by little: "will not allowed to leave" is flagged, but
  // not with "bob", which has no verb entry, nor "will allowed to go", which lacks the negation.
  // Replacements follow the capitals of the flagged text, so "Would Have" gives "Had".
  const RuleCase cases[] = {
      {"You will not allowed to leave.", {"allowed"}, {"be allowed"}},
      {"won't allowed to go", {"allowed"}, {"be allowed"}},
      {"will not Allowed to go", {"Allowed"}, {"Be allowed"}},
      {"will not be allowed to go", {}, {}},
      {"will not allowed to bob", {}, {}},
      {"will allowed to go", {}, {}},
      {"If I would have known", {"would have"}, {"had"}},
      {"If the old man would've seen", {"would've"}, {"had"}},
      {"if she would of gone", {"would of"}, {"had"}},
      {"If I had have known", {"had have"}, {"had"}},
      {"If I had known", {}, {}},
      {"if I would have went", {}, {}},
      {"If I Would Have known", {"Would Have"}, {"Had"}},
      // after a verb of knowing or asking "if" is "whether"
      {"I don't know if I would have known", {}, {}},
      {"She wondered if I would've seen", {}, {}},
      {"I would go if I would have known", {"would have"}, {"had"}},
      {"nor I can", {"I can"}, {"can I"}},
      {"Nor he could", {"he could"}, {"could he"}},
      {"nor they won't", {"they won't"}, {"won't they"}},
      {"neither he nor I can", {}, {}},
      {"neither his wife nor she could", {}, {}},
      {"nor me can", {}, {}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

TEST(ModalForms, LintShapes) {
  LintGroup group = group_of_rows(parsel::modal_forms_rows());
  const LintShapeCase cases[] = {
      {"won't allowed to go", "Add `be` so this reads `be allowed`.", LintKind::Grammar, 31},
      {"If I would have known",
       "If this is counterfactual or hypothetical, use `had` after `if` rather than `would have` or `had have`.",
       LintKind::Nonstandard, 127},
      {"nor I can", "After `nor`, the modal verb should come before the pronoun.", LintKind::Grammar, 127},
  };
  expect_lint_shapes(group, cases, with_word_data);
}

}  // namespace
