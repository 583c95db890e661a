/*
 * Checks when an open phrase should get its hyphens: `soon to be` before the noun it modifies, and
 * `in demand` or `in depth` between a fitting word and a noun. Small builders make the word
 * metadata, one table pins it to the words of the texts, and both tests read their texts through
 * that table. A changed row can therefore shift the outcome in either test.
 */
#include <gtest/gtest.h>

#include "engine/linting/phrases/phrase_hyphens.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Gives `work` a mass noun reading beside its base verb form. `need`, pinned as a verb alone, lets
// `in depth` be flagged after it, while `work in demand` stays silent.
DictWordMetadata mass_noun_and_verb() {
  DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
  m.noun = NounData{};
  m.noun->is_mass = true;
  return m;
}
// Marks `many` as a quantifier and not just a determiner; it is the word that opens the flagged
// `many in demand skills`.
DictWordMetadata quantifier() {
  DictWordMetadata m = determiner_meta();
  m.determiner->is_quantifier = true;
  return m;
}
DictWordMetadata degree_adverb() {
  DictWordMetadata m = adverb_meta();
  m.adverb->is_degree = true;
  return m;
}
// `near` can be a noun, yet `soon to be near` must stay silent, so a noun reading alone is not
// enough when the word is a preposition too.
DictWordMetadata noun_and_preposition() {
  DictWordMetadata m = noun_meta();
  m.preposition = true;
  return m;
}

// Hyphened words are pinned by their pieces: `ex` and `wife` for `ex-wife`, `year` and `old` for
// `10-year-old`. `Parents` has a row of its own beside `parents`.
Document with_word_data(const std::string& text) {
  return document_with_words(text, {{"my", determiner_meta()},
                                    {"the", determiner_meta()},
                                    {"wife", noun_meta()},
                                    {"bride", noun_meta()},
                                    {"parents", noun_meta(true)},
                                    {"new", adjective_meta()},
                                    {"happy", adjective_meta()},
                                    {"child", noun_meta()},
                                    {"year", noun_meta()},
                                    {"old", adjective_meta()},
                                    {"ex", noun_meta()},
                                    {"skills", noun_meta(true)},
                                    {"analysis", noun_meta()},
                                    {"very", degree_adverb()},
                                    {"many", quantifier()},
                                    {"with", preposition_meta()},
                                    {"need", verb_meta(VerbFormFlags::LEMMA)},
                                    {"be", verb_meta(VerbFormFlags::LEMMA)},
                                    {"work", mass_noun_and_verb()},
                                    {"cost", noun_meta()},
                                    {"near", noun_and_preposition()},
                                    {"Parents", noun_meta(true)}});
}

TEST(PhraseHyphens, Cases) {
  LintGroup group = group_of_rows(parsel::phrase_hyphens_rows());
  // The two rules mark different spans. `soon to be` is replaced whole and keeps its capitals, but
  // for `in demand` only the space inside the phrase is flagged, so swapping it for a hyphen turns
  // `many in demand skills` into `many in-demand skills`. In the last text just one of the two `in
  // depth` phrases counts, the one before `analysis`.
  const RuleCase cases[] = {
      // soon to be before a noun
      {"my soon to be wife", {"soon to be"}, {"soon-to-be"}},
      {"the soon to be bride", {"soon to be"}, {"soon-to-be"}},
      {"soon to be parents", {"soon to be"}, {"soon-to-be"}},
      {"Soon To Be Parents", {"Soon To Be"}, {"Soon-To-Be"}},
      {"soon to be new parents", {"soon to be"}, {"soon-to-be"}},
      {"soon to be happy parents", {"soon to be"}, {"soon-to-be"}},
      {"my soon to be ex-wife", {"soon to be"}, {"soon-to-be"}},
      {"soon to be 10-year-old child", {"soon to be"}, {"soon-to-be"}},
      {"she will soon to be.", {}, {}},
      {"soon to be", {}, {}},
      {"soon to be near", {}, {}},
      {"my soon-to-be wife", {}, {}},
      // after a form of "be", the predicate
      {"the cause was soon to be found", {}, {}},
      {"he met his soon to be wife", {"soon to be"}, {"soon-to-be"}},
      // in demand, in depth before a noun
      {"many in demand skills", {" "}, {"-"}},
      {"very in depth analysis", {" "}, {"-"}},
      {"need in depth analysis", {" "}, {"-"}},
      {"with in depth analysis", {" "}, {"-"}},
      {"in demand skills", {}, {}},
      {"work in demand", {}, {}},
      {"cost in demand", {}, {}},
      // before a preposition the phrase is adverbial or a predicate, open
      {"It went very in depth with the data.", {}, {}},
      {"It was very in depth with very in depth analysis.", {" "}, {"-"}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

TEST(PhraseHyphens, MessagesKindsAndPriorities) {
  // Each row holds a text, then the message, kind and priority its lint must carry.
  const LintShapeCase cases[] = {
      {"soon to be parents", "Use hyphens when `soon to be` modifies a noun.", LintKind::Miscellaneous, 31},
      {"many in demand skills", "When used as adjectives, `in-demand` and `in-depth` should be hyphenated.",
       LintKind::Punctuation, 127},
  };
  LintGroup group = group_of_rows(parsel::phrase_hyphens_rows());
  expect_lint_shapes(group, cases, &with_word_data, OtherLints::None);
}

}  // namespace
