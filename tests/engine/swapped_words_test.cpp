// Short phrase swaps: fed up of, till date, jealous from, theses, here by,
// halo as a greeting, is fee.
#include <gtest/gtest.h>

#include "engine/linting/phrases/swapped_words.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// Pins the words around the swapped phrases, so the outcome does not hang on dictionary or model
// data for them. "books" and "are" also carry tags, NOUN and AUX, and form the contrasting pair
// "theses books", which is reported, and "theses are", which is not. Words not listed, such as
// "jealous", keep what the plain-text document gave them.
Document swaps_document(const std::string& text) {
  return document_with_words(text, {{"her", pronoun_meta()},
                                    {"neighbours", noun_meta(true)},
                                    {"the", determiner_meta()},
                                    {"in", preposition_meta()},
                                    {"books", with_tag(noun_meta(true), UPOS::NOUN)},
                                    {"are", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::AUX)},
                                    {"declare", verb_meta(VerbFormFlags::LEMMA)},
                                    {"river", noun_meta()},
                                    {"fee", noun_meta()},
                                    {"and", conjunction_meta()},
                                    {"really", adverb_meta()}});
}

TEST(SwappedWords, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(swapped_words_rows());
  // Each row holds the text, the covered text of each lint, and the suggestions of the first lint.
  // The covered text shows how much is replaced: "fed up of" swaps only "of" for "with", while
  // "here by" is covered whole and becomes "hereby". Capitals carry over, as in "Of" to "With".
  // Rows with two empty lists are near misses that must stay silent.
  const RuleCase cases[] = {
      // FedUpWith (American)
      {"I am fed up of it", {"of"}, {"with"}},
      {"Fed Up Of", {"Of"}, {"With"}},
      {"fed up with it", {}, {}},
      // TillDate
      {"Till date, nothing changed", {"Till"}, {"To"}},
      {"good till date", {}, {}},
      {"Valid till date", {}, {}},
      {"still good, till date", {"till"}, {"to"}},
      {"till dated", {}, {}},
      // JealousOf
      {"jealous from her", {"from"}, {"of"}},
      {"jealous from the neighbours", {"from"}, {"of"}},
      {"jealous from in", {}, {}},
      // ThesesThese
      {"theses books", {"theses"}, {"these"}},
      {"theses are", {}, {}},
      // Hereby
      {"I here by declare", {"here by"}, {"hereby"}},
      {"here by the river", {}, {}},
      // HelloGreeting
      {"Halo, everyone", {"Halo"}, {"Hello"}},
      {"\"Halo, everyone\"", {"Halo"}, {"Hello"}},
      {"a halo of light", {}, {}},
      // A dictionary entry's head names the word.
      {"HALO, n. Properly, a luminous ring", {}, {}},
      // FreePredicate
      {"The entry is fee.", {"fee"}, {"free"}},
      {"it was fee and open", {"fee"}, {"free"}},
      {"it is really fee, they say", {"fee"}, {"free"}},
      {"the fee is", {}, {}},
      {"is fee-based", {}, {}},
  };
  expect_rule_cases(group, cases, &swaps_document);
}

// The same text is run under several dialects: "fed up of" is silent for British but reported for
// Canadian and Indian, and "Till date" is silent for Indian but reported for British.
TEST(SwappedWords, TheDialectSilencesItsOwnPhrase) {
  struct DialectCase {
    DialectFlags dialect;
    RuleCase row;
  };
  const DialectCase cases[] = {
      {DialectFlags::BRITISH, {"I am fed up of it", {}, {}}},
      {DialectFlags::CANADIAN, {"I am fed up of it", {"of"}, {"with"}}},
      {DialectFlags::INDIAN, {"I am fed up of it", {"of"}, {"with"}}},
      {DialectFlags::INDIAN, {"Till date, nothing changed", {}, {}}},
      {DialectFlags::BRITISH, {"Till date, nothing changed", {"Till"}, {"To"}}},
  };
  for (const DialectCase& c : cases) {
    // The dialect enters when the rows are registered, so each case needs a group of its own.
    LintGroup group = group_of_rows(swapped_words_rows(), RuleInputs{{}, c.dialect});
    // Wraps the single row as a span of length one to reuse the table runner; `c` outlives the
    // call.
    expect_rule_cases(group, std::span(&c.row, 1), &swaps_document);
  }
}

}  // namespace
