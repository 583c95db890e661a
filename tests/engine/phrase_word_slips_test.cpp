/*
 * Runs the rows of one phrase group over short texts and checks what they find, first by the
 * covered text and its replacements, then by message, kind and priority. Both tests build their
 * own group from the same rows and read their texts through one shared builder, which tags by hand
 * the words the rules depend on. A text whose outcome turns on a word's class therefore needs both
 * a table row and an entry in that builder.
 */
#include <gtest/gtest.h>

#include "engine/linting/phrases/phrase_word_slips.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// A base-form verb that also carries the auxiliary flag, used for "will". Writing the flag relies
// on verb_meta having filled in the verb part. "did" is entered below as a plain past verb without
// this flag, and "They did response" still expects a finding.
DictWordMetadata auxiliary() {
  DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
  m.verb->is_auxiliary = true;
  return m;
}
// Gives the words around each slip their class. "they" and "They" have separate entries because
// the cases use both spellings. "people" is a noun so that "The people there own land." can be
// told from "They lost there own house.", where "there" should be "their".
Document with_word_data(const std::string& text) {
  // Shared by "happening" and "changing". "happen" is entered as a base form instead, which is the
  // contrast the cases need: "somethings happening" is a slip and "somethings happen" is not.
  const DictWordMetadata progressive = verb_meta(VerbFormFlags::PROGRESSIVE);
  return document_with_words(text, {{"people", noun_meta(true)},
                                    {"they", pronoun_meta()},
                                    {"They", pronoun_meta()},
                                    {"it", pronoun_meta()},
                                    {"will", auxiliary()},
                                    {"did", verb_meta(VerbFormFlags::PAST)},
                                    {"quickly", adverb_meta()},
                                    {"happening", progressive},
                                    {"changing", progressive},
                                    {"really", adverb_meta()},
                                    {"happen", verb_meta(VerbFormFlags::LEMMA)},
                                    {"wife", noun_meta()},
                                    {"friend", noun_meta()},
                                    {"went", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"left", verb_meta(VerbFormFlags::PRETERITE)}});
}

TEST(PhraseWordSlips, Cases) {
  LintGroup group = group_of_rows(parsel::phrase_word_slips_rows());
  // Rows without a finding mark where a rule must stop: "a hand full" lacks the "of" that makes it
  // a quantity, and "Yesterday my wife and me went" does not open with the compound subject.
  // Replacements follow the case of the covered text, so "THEYRE" gives "THEIR" and "Nothings"
  // gives "Nothing's".
  const RuleCase cases[] = {
      // there own
      {"They lost there own house.", {"there"}, {"their"}},
      {"They did it there own way.", {}, {}},
      {"they're own house", {"they're"}, {"their"}},
      {"THEYRE OWN", {"THEYRE"}, {"THEIR"}},
      {"The people there own land.", {}, {}},
      {"their own", {}, {}},
      // handful
      {"a hand-full of coins", {"hand-full"}, {"handful"}},
      {"a hand full of coins", {"hand full"}, {"handful"}},
      {"a hand - full of coins", {"hand - full"}, {"handful"}},
      {"HAND FULL OF", {"HAND FULL"}, {"HANDFUL"}},
      {"a hand full", {}, {}},
      {"a handful of coins", {}, {}},
      // response after an auxiliary
      {"they will response soon", {"response"}, {"respond"}},
      {"they will quickly response", {"response"}, {"respond"}},
      {"They did response", {"response"}, {"respond"}},
      {"a quick response", {}, {}},
      // somethings before a progressive verb
      {"somethings happening", {"somethings"}, {"something's", "something is"}},
      {"Nothings changing", {"Nothings"}, {"Nothing's", "Nothing is"}},
      {"somethings really happening", {"somethings"}, {"something's", "something is"}},
      {"somethings happen", {}, {}},
      // me in a compound subject; of course; tote and tout
      {"My wife and me went home.", {"me"}, {"I"}},
      {"\"My wife and me went home.", {"me"}, {"I"}},
      {"Yesterday my wife and me went", {}, {}},
      {"kind of curse", {}, {}},
      {"sort of corse", {}, {}},
      {"Of curse!", {"Of curse"}, {"Of course"}},
      {"a bad of curse", {"of curse"}, {"of course"}},
      {"Well, off course!", {"off course"}, {"of course"}},
      {"The ship went off course.", {}, {}},
      {"ofcourse", {"ofcourse"}, {"of course"}},
      {"o course", {"o course"}, {"of course"}},
      {"a highly toted product", {"toted"}, {"touted"}},
      {"Highly Toted", {"Toted"}, {"Touted"}},
      {"HIGHLY TOTED", {}, {}},
      {"a canvas tout bag", {"tout"}, {"tote"}},
      {"plastic-touts", {"touts"}, {"totes"}},
      {"toted as the best", {"toted"}, {"touted"}},
      {"touting bags", {"touting"}, {"toting"}},
  };
  // The builder is handed over with the table, so all of these texts are read with the same word
  // data.
  expect_rule_cases(group, cases, with_word_data);
}

TEST(PhraseWordSlips, MessagesKindsAndPriorities) {
  // Each row is a text, the exact message, the kind of lint and its priority. The texts are cut
  // down to little more than the slip and the context that triggers it, such as "hand full of"
  // without the coins. Rewording a message or moving a priority in the rows means changing it here
  // too.
  const LintShapeCase cases[] = {
      {"there own", "Did you mean the possessive `their`?", LintKind::WordChoice, 31},
      {"hand full of", "Write this quantity as the single word `handful`.", LintKind::BoundaryError, 31},
      {"they will response", "Use the verb `respond` here.", LintKind::WordChoice, 63},
      {"somethings happening", "Prefer the contraction or full `is` rather than pluralizing this pronoun.",
       LintKind::WordChoice, 31},
      {"My wife and me went", "Use `I` when this pronoun is part of a compound subject.", LintKind::Grammar, 31},
      {"ofcourse", "Did you mean `of course`?", LintKind::WordChoice, 31},
      {"highly toted", "Are you confusing `tote` (carry, bag) with `tout` (promote, promoter)?", LintKind::WordChoice,
       127},
  };
  LintGroup group = group_of_rows(parsel::phrase_word_slips_rows());
  expect_lint_shapes(group, cases, &with_word_data, OtherLints::None);
}

}  // namespace
