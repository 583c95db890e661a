// A small word wrong beside the word that decides it: a while / awhile,
// arrive to, cure against, except of, is find.
#include <gtest/gtest.h>

#include "engine/linting/phrases/wrong_small_word.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/text/word_id.h"

using namespace parsel;

namespace {

// Builds the document both tests run on, giving the listed words fixed metadata for the rules to
// weigh. Words outside the list, such as `arrive` and `against`, get no metadata from here, so a
// case that turns on a new word's part of speech needs an entry for it.
Document phrase_document(const std::string& text) {
  // The tag is set on top of the verb data for `waited`, `spent` and, below, `take`, the verbs
  // that stand before `a while` and `awhile` in the cases. `find` and `cured` get verb data
  // without a tag.
  const DictWordMetadata verb = with_tag(verb_meta(VerbFormFlags::PRETERITE), UPOS::VERB);
  DictWordMetadata aux = verb_meta(VerbFormFlags::LEMMA);
  // Relies on verb_meta() having filled the verb part, since the write goes through it.
  aux.verb->is_auxiliary = true;
  DictWordMetadata cured = verb_meta(VerbFormFlags::PRETERITE);
  // Ties the past form to `cure` by word id, which a plain preterite would lack. `cured against
  // it` must be flagged just as `a cure against cancer` is, while `safe against it` must pass.
  cured.derived_from = word_id_of_str("cure");
  const DictWordMetadata lemma = verb_meta(VerbFormFlags::LEMMA);
  return document_with_words(text, {{"waited", verb},
                                    {"take", with_tag(lemma, UPOS::VERB)},
                                    {"spent", verb},
                                    {"they", pronoun_meta()},
                                    {"will", aux},
                                    {"did", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"quickly", adverb_meta()},
                                    {"cured", cured},
                                    {"cure", noun_meta()},
                                    {"find", lemma},
                                    {"the", with_tag(determiner_meta(), UPOS::DET)},
                                    {"key", noun_meta()},
                                    {"people", noun_meta(true)},
                                    {"he", pronoun_meta()},
                                    {"for", preposition_meta()}});
}

TEST(WrongSmallWord, TheExamplesOfEachRule) {
  // All the rows go into one group, so a text that expects nothing must stay silent under the
  // neighbouring rules too.
  LintGroup group = group_of_rows(wrong_small_word_rows());
  // A row gives the text, the pieces flagged in it and the suggested replacements. Two findings
  // can share one list: `awhile` is flagged twice in a text that names `a while` once. Close pairs
  // pin down what decides: `arrive to Paris` flags `to`, but `we arrived to find him` passes
  // because a verb follows; `he is find.` is flagged, but passes without its full stop.
  const RuleCase cases[] = {
      // AWhile
      {"I waited a while", {"a while"}, {"awhile"}},
      {"I waited A WHILE", {"A WHILE"}, {"AWHILE"}},
      {"for a while", {}, {}},
      {"stay for awhile", {"awhile"}, {"a while"}},
      {"I waited awhile", {}, {}},
      {"It may take a while, as they spent a while on it", {}, {}},
      {"It may take awhile, as they spent awhile on it", {"awhile", "awhile"}, {"a while"}},
      {"awhile", {}, {}},
      // after a word that is neither a verb nor a preposition, the adverb may
      // be right; a word of degree wants the noun phrase
      {"Come away and rest awhile.", {}, {}},
      {"It was quite awhile ago", {"awhile"}, {"a while"}},
      // the complement of be, and the span ago counts back, are the noun phrase
      {"It has been awhile. We met awhile ago.", {"awhile", "awhile"}, {"a while"}},
      // CureFor
      {"a cure against cancer", {"against"}, {"for"}},
      {"cured against it", {"against"}, {"for"}},
      {"safe against it", {}, {}},
      // ArriveTo
      {"arrive to Paris", {"to"}, {"at", "in"}},
      {"we arrived to find him", {}, {}},
      // ExceptOf
      {"except of course", {}, {}},
      {"the notable except of this", {"except"}, {"exception"}},
      {"except of that", {"of"}, {"for"}},
      // FindFine
      {"he is find.", {"find"}, {"fine"}},
      {"he is find the key", {}, {}},
      {"he is find", {}, {}},
  };
  expect_rule_cases(group, cases, &phrase_document);
}

TEST(WrongSmallWord, LintShapes) {
  LintGroup group = group_of_rows(wrong_small_word_rows());
  // Pins the exact message, the kind and the number of a lint, so rewording a message in the rule
  // table means changing it here as well. `except of` has two rows because the words around it
  // select different messages.
  const LintShapeCase cases[] = {
      {"I waited a while", "Use the single word `awhile` when it follows a verb.", LintKind::Typo, 127},
      {"for awhile", "When not used after a verb, spell this duration as `a while`.", LintKind::Typo, 127},
      {"cure against", "Prefer `cure for` when describing a treatment target.", LintKind::Usage, 31},
      {"arrive to Rome", "If the noun is a destination, use 'at' or 'in' instead of 'to'.", LintKind::Usage, 127},
      {"the notable except of", "This usage requires the noun 'exception'. Use 'exception of' instead of 'except of'",
       LintKind::Usage, 127},
      {"except of that", "Use `except for` instead of `except of`", LintKind::Usage, 127},
      {"is find.", "Did you mean `fine`?", LintKind::Typo, 63},
  };
  expect_lint_shapes(group, cases, &phrase_document);
}

}  // namespace
