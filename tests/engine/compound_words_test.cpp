/*
 * Checks rules for set compounds and names: "bare-bones", "chock-full", "close-knit",
 * "well-educated", "left-hand" before a noun, and "Johns Hopkins". Phrases are built with a small
 * table of nouns and proper nouns, and one name is run again without it to show that the rule
 * needs that data. Sentences about hands go through engine_document instead, and a last test
 * compares messages and classification.
 */
#include <gtest/gtest.h>

#include "engine/linting/compounds/compound_words.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// "Johns" and "Johnny" are marked proper as well, so their clean rows show that the spelling
// decides and not a missing flag. The capitalised forms "JOHN" and "HOPKINS" have entries of their
// own.
Document with_nouns(const std::string& text) {
  DictWordMetadata proper = noun_meta();
  proper.noun->is_proper = true;
  return document_with_words(text, {{"side", noun_meta()},
                                    {"corner", noun_meta()},
                                    {"John", proper},
                                    {"Hopkins", proper},
                                    {"Johns", proper},
                                    {"Johnny", proper},
                                    {"JOHN", proper},
                                    {"HOPKINS", proper}});
}

TEST(CompoundWords, Cases) {
  LintGroup group = group_of_rows(parsel::compound_words_rows());
  // The span is as narrow as the repair allows. For "left hand side" it is the single space
  // between "left" and "hand", replaced by a hyphen; "left hand." has no noun after it and passes.
  // In "bare  bone" only "bone" changes, so the double space survives.
  const RuleCase cases[] = {
      {"bare bones", {}, {}},
      {"bare-bones", {}, {}},
      {"a Bare-Bone setup", {"Bone"}, {"Bones"}},
      {"a bare  bone setup", {"bone"}, {"bones"}},
      {"chock full", {}, {}},
      {"chalk full", {"chalk full"}, {"chock-full"}},
      {"choke-full", {"choke-full"}, {"chock-full"}},
      {"Chalk Full", {"Chalk Full"}, {"Chock-Full"}},
      {"close nit", {"nit"}, {"knit"}},
      {"tightly-nit", {"nit"}, {"knit"}},
      {"close knit", {}, {}},
      {"good-educated", {"good-educated"}, {"well-educated"}},
      {"good - educated", {"good - educated"}, {"well-educated"}},
      {"Good -educated", {"Good -educated"}, {"Well-educated"}},
      {"good educated", {}, {}},
      {"left hand side", {" "}, {"-"}},
      {"the right hand corner", {" "}, {"-"}},
      {"left-hand side", {}, {}},
      {"left hand.", {}, {}},
      {"John Hopkins", {"John"}, {"Johns"}},
      {"JOHN HOPKINS", {"JOHN"}, {"JOHNS"}},
      {"Johns Hopkins", {}, {}},
      {"Johnny Hopkins", {}, {}},
  };
  expect_rule_cases(group, cases, with_nouns);
  // Without the proper-noun data the name is left alone.
  const RuleCase unmarked[] = {{"John Hopkins", {}, {}}};
  // Leaving out the builder argument drops the with_nouns table while group and text stay the
  // same, so the proper-noun data is the one difference from the row above that reports "John".
  expect_rule_cases(group, unmarked);
}

// With the check's own tagging: after an owner's word the hand is owned, and
// a verb after it is the clause's.
TEST(CompoundWords, LeftRightHandInProse) {
  LintGroup group = group_of_rows(parsel::compound_words_rows());
  // Both sentences of the second row contain a hit, hence two spaces in the list, with the hyphen
  // given once. "his right hand man" is reported despite the owner's word, because the noun "man"
  // follows.
  const RuleCase cases[] = {
      {"For his right hand leads them on, and her left hand held the cup.", {}, {}},
      {"He was his right hand man. Turn into the right hand lane.", {" ", " "}, {"-"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(CompoundWords, LintShapes) {
  LintGroup group = group_of_rows(parsel::compound_words_rows());
  // The advice follows the separator that was typed: "Bare-Bone" is told `bare-bones` and "bare
  // bone" is told `bare bones`. Likewise "chalk full" is told to add a hyphen, while "choke-full",
  // which has one, is not.
  const LintShapeCase cases[] = {
      {"Bare-Bone", "If this is the idiom meaning `minimal`, it should be plural `bare-bones`", LintKind::Usage, 127},
      {"bare  bone", "If this is the idiom meaning `minimal`, it should be plural `bare bones`", LintKind::Usage, 127},
      {"chalk full", "The standard term is \"chock-full\", and it should be hyphenated.", LintKind::WordChoice, 126},
      {"choke-full", "The standard term is \"chock-full\".", LintKind::WordChoice, 126},
      {"close nit", "A `nit` is a louse egg. The correct idiom is `tight knit`.", LintKind::Malapropism, 127},
      {"tightly-nit", "A `nit` is a louse egg. The correct idiom is `tight-knit`.", LintKind::Malapropism, 127},
      {"good-educated", "Prefer `well-educated` for this compound.", LintKind::Miscellaneous, 35},
      {"left hand side", "Use a hyphen in `left-hand` or `right-hand` when modifying a noun.", LintKind::Miscellaneous,
       31},
      {"John Hopkins", "Use `Johns Hopkins` for this name.", LintKind::WordChoice, 31},
  };
  expect_lint_shapes(group, cases, with_nouns);
}

}  // namespace
