/*
 * Runs the rows returned by sound_alikes_rows() over short phrases and compares what they flag,
 * suggest and report with tables of expected results. Both table tests gather the rows into one
 * LintGroup and hand with_word_data to the checker, so the parts of speech come from a small word
 * table kept here. The last test goes round the group and calls one row's linter directly on a
 * slice of tokens.
 */
#include <gtest/gtest.h>

#include "engine/linting/confusions/sound_alikes.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Builds the document for each phrase with fixed word data, so results depend on this table and
// not on a full dictionary. A case that turns on a part of speech needs its word here: "claim for
// fame and fortune" stays clean with `fortune` listed as a noun, while "claim for fame and then"
// is flagged and `then` has no entry.
Document with_word_data(const std::string& text) {
  DictWordMetadata really;
  really.adverb = AdverbData{};
  really.pos_tag = UPOS::ADV;
  DictWordMetadata conjunction;
  conjunction.conjunction = ConjunctionData{};
  const DictWordMetadata verb = verb_meta(VerbFormFlags::LEMMA);
  return document_with_words(text, {{"the", determiner_meta()},
                                    {"a", determiner_meta()},
                                    {"really", really},
                                    {"eat", verb},
                                    {"Go", verb},
                                    {"seems", verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR)},
                                    {"bold", adjective_meta()},
                                    {"fortune", noun_meta()},
                                    {"and", conjunction}});
}

// Each case holds a phrase, the text flagged in it and the replacement; empty braces mean no lint
// at all. Many neighbours differ in one detail to fix a rule's limits. Letter case is not handled
// alike by the rows: "ROGUE" becomes "ROUGE", but "SAFE" becomes "save" and "Prises" becomes
// "prizes".
TEST(SoundAlikes, Cases) {
  LintGroup group = group_of_rows(parsel::sound_alikes_rows());
  const RuleCase cases[] = {
      {"Khmer Rogue", {"Rogue"}, {"Rouge"}},
      {"baton ROGUE", {"ROGUE"}, {"ROUGE"}},
      {"a rouge-like game", {"rouge"}, {"rogue"}},
      {"went rouge", {"rouge"}, {"rogue"}},
      {"rogue lipstick", {"rogue"}, {"rouge"}},
      {"a rouge trader", {"rouge"}, {"rogue"}},
      {"the rouge was", {}, {}},
      {"a cautionary Tail", {"Tail"}, {"Tale"}},
      {"a cautionary tale", {}, {}},
      {"a First Aid Kid", {"Kid"}, {"Kit"}},
      {"a travel kid", {"kid"}, {"kit"}},
      {"won the price", {"price"}, {"prize"}},
      {"wins Prises", {"Prises"}, {"prizes"}},
      {"won big price", {}, {}},
      {"was aloud", {"was aloud"}, {"was allowed"}},
      {"Smoking was not aloud here", {"was not aloud"}, {"was not allowed"}},
      {"WAS aloud", {"WAS aloud"}, {"WAS ALLOWED"}},
      {"was Aloud", {}, {}},
      {"very confidant", {"confidant"}, {"confident"}},
      {"seems confidant", {"confidant"}, {"confident"}},
      {"the confidant", {"confidant"}, {"confident"}},
      {"her confidant", {}, {}},
      {"Get Pass", {"Pass"}, {"Past"}},
      {"went pass the shop", {"pass"}, {"past"}},
      {"get passing", {}, {}},
      {"could safe money", {"safe"}, {"save"}},
      {"could really safe money", {"safe"}, {"save"}},
      {"could safe to", {}, {}},
      {"Could SAFE money", {"SAFE"}, {"save"}},
      {"wouldn't safe them", {"safe"}, {"save"}},
      {"cannot safe them", {"safe"}, {"save"}},
      {"it is save to eat", {"save"}, {"safe"}},
      {"Is it save to Go", {"save"}, {"safe"}},
      {"is save to bob", {}, {}},
      {"claim for fame", {"for"}, {"to"}},
      {"Claim FOR fame", {"FOR"}, {"TO"}},
      {"made claim for fame", {}, {}},
      {"make a claim for fame", {}, {}},
      {"make bold claim for fame", {}, {}},
      {"make a big claim for fame", {"for"}, {"to"}},
      {"claim for fame and fortune", {}, {}},
      {"claim for fame and then", {"for"}, {"to"}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

// Checks message, kind and priority with one phrase for each kind of confusion. The `aloud`
// message repeats the matched casing (`Was allowed`), while the `safe to go` message stays in
// lower case although the phrase has "Go".
TEST(SoundAlikes, LintShapes) {
  LintGroup group = group_of_rows(parsel::sound_alikes_rows());
  const LintShapeCase cases[] = {
      {"Khmer Rogue", "Are you confusing `rouge` (color/makeup) with `rogue` (untrustworthy person)?",
       LintKind::WordChoice, 127},
      {"cautionary tail", "Did you mean `tale` (story)?", LintKind::Miscellaneous, 31},
      {"aid kid", "Did you mean `kit` (a set of items) instead of “kid”?", LintKind::WordChoice, 31},
      {"wins prices", "Perhaps you meant `prizes`, the word for an award.", LintKind::Miscellaneous, 50},
      {"Was aloud", "Did you mean `Was allowed`?", LintKind::WordChoice, 31},
      {"very confidant", "Use the adjective.", LintKind::WordChoice, 127},
      {"get pass", "Use the preposition `past` here and not the verb `pass`.", LintKind::Grammar, 127},
      {"could safe money", "The word `safe` is an adjective. Did you mean the verb `save`?", LintKind::WordChoice, 57},
      {"Is it save to Go", "Did you mean `safe to go`?", LintKind::WordChoice, 57},
      {"claim for fame", "The correct idiom is `claim to fame`.", LintKind::Eggcorn, 127},
  };
  expect_lint_shapes(group, cases, with_word_data);
}

// Without the tokens around the match the literal uses are not told apart.
TEST(SoundAlikes, ClaimToFameWithoutContextAlwaysLints) {
  // The row is picked by position, so index 9 must stay the "claim for fame" rule; inserting or
  // moving a row before it makes this test run another rule.
  const std::shared_ptr<const ExprLinter> rule = parsel::sound_alikes_rows()[9].expr({});
  const Document doc = with_word_data("made claim for fame");
  const Tokens tokens = doc.token_slice();
  // Spaces count as tokens: made, space, claim, space, for, space, fame. Starting at 2 and taking
  // 5 gives "claim for fame" without "made", the word that keeps the same phrase unflagged in the
  // Cases table.
  const std::optional<Lint> lint = rule->match_to_lint(tokens.subspan(2, 5), doc.chars());
  ASSERT_TRUE(lint.has_value());
}

}  // namespace
