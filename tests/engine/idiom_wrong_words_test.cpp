#include <gtest/gtest.h>

#include "engine/linting/phrases/idiom_wrong_words.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

DictWordMetadata subject_pronoun(bool object_too) {
  DictWordMetadata m = with_tag(pronoun_meta(), UPOS::PRON);
  // Writes through the pronoun record, so pronoun_meta must already have filled it in. The same
  // holds for the determiner record in possessive().
  m.pronoun->is_subject = true;
  if (object_too) m.pronoun->is_object = true;
  return m;
}

// "my" is a possessive determiner that also has a pronoun record and the pronoun tag. It checks
// that being a pronoun is not enough for the "knew" rule, since "my new" must stay silent.
DictWordMetadata possessive() {
  DictWordMetadata m = with_tag(determiner_meta(), UPOS::PRON);
  m.determiner->is_possessive = true;
  // The record is left at its defaults. Unlike subject_pronoun, nothing here marks the word as a
  // subject.
  m.pronoun = PronounData{};
  return m;
}

// Used for "happy". As an adjective reading is possible, "a handful of more happy" must pass,
// whereas the plain plural noun in "a handful of more books" is flagged.
DictWordMetadata noun_and_adjective() {
  DictWordMetadata m = noun_meta();
  m.adjective = AdjectiveData{};
  return m;
}

// Used for "implement", which is matched in "implement into" although it can also be a noun. The
// verb record carries no particular form.
DictWordMetadata noun_and_verb() {
  DictWordMetadata m = noun_meta();
  m.verb = VerbData{};
  return m;
}

// "something" is entered as a subject pronoun exactly like "she", yet "something new" must pass,
// so the rule cannot go by the tag alone. Likewise the four adverbs share one metadata value, but
// "sort after" is flagged after "quite" and "really" and not after "always" or "perhaps".
Document with_words(const std::string& text) {
  const DictWordMetadata p = preposition_meta();
  const DictWordMetadata subject = subject_pronoun(false);
  const DictWordMetadata both = subject_pronoun(true);
  const DictWordMetadata a = adverb_meta();
  return document_with_words(text, {{"at", p},
                                    {"to", p},
                                    {"for", p},
                                    {"I", subject},
                                    {"She", subject},
                                    {"she", subject},
                                    {"they", subject},
                                    {"you", both},
                                    {"it", both},
                                    {"my", possessive()},
                                    {"quite", a},
                                    {"really", a},
                                    {"always", a},
                                    {"perhaps", a},
                                    {"books", noun_meta(true)},
                                    {"happy", noun_and_adjective()},
                                    {"something", subject},
                                    {"implement", noun_and_verb()},
                                    {"run", verb_meta(VerbFormFlags::LEMMA)}});
}

// The flagged text may be just a gap or a space plus a word. For "such shame" it is the space, and
// the replacement "a " is text to add there; a double space is kept, giving "a" and two spaces.
// For "a handful of more books" it is " of", so removing it leaves "a handful more books".
TEST(IdiomWrongWords, Cases) {
  LintGroup group = group_of_rows(parsel::idiom_wrong_words_rows());
  // Letter case matters in both directions. "wish someone Can" is still flagged and gives "Could",
  // but "implement Into" and "implemented the Into" pass while their lower-case forms are flagged.
  // A lone capital counts as upper case, so "Once A twice" gives "OR". A row with two matches and
  // the same fix lists the replacement once, as for "a some days and a some weekends".
  const RuleCase cases[] = {
      {"It's such shame", {" "}, {"a "}},
      {"SUCH shame? It is SUCH shame", {" "}, {"A "}},
      {"that's such  shame", {"  "}, {"a  "}},
      {"There is such shame", {}, {}},
      {"There was such shame", {}, {}},
      {"Is such shame", {" "}, {"a "}},
      {"A some time", {"A some"}, {"Some"}},
      {"a some days and a some weekends", {"a some", "a some"}, {"some"}},
      {"a some minute", {}, {}},
      {"a handful of more books", {" of"}, {""}},
      {"a handful of more happy", {}, {}},
      {"A lot of the times", {"times"}, {"time"}},
      {"most of the times", {"times"}, {"time"}},
      {"most of the time", {}, {}},
      {"went at war", {"at"}, {"to"}},
      {"went to war", {}, {}},
      {"going for war", {"for"}, {"to"}},
      {"I wish I can go", {"can"}, {"could"}},
      {"WISH SOMEONE CAN", {"CAN"}, {"COULD"}},
      {"wish someone Can", {"Can"}, {"Could"}},
      {"wishes nobody can", {"can"}, {"could"}},
      {"wish the can", {}, {}},
      {"implement into", {"into"}, {"in"}},
      {"implemented it into", {"into"}, {"in"}},
      {"implement Into", {}, {}},
      {"implemented the Into", {}, {}},
      {"implemented the into", {"into"}, {"in"}},
      {"implement run into", {}, {}},
      {"I new it", {"new"}, {"knew"}},
      {"She never new", {"new"}, {"knew"}},
      {"something new", {}, {}},
      {"See What's new in Debian, what new ones came, and they’re new here.", {}, {}},
      {"Then I new it would work.", {"new"}, {"knew"}},
      {"my new", {}, {}},
      {"quite sort after", {"sort"}, {"sought"}},
      {"quiet sort-after", {"sort"}, {"sought"}},
      {"really sort after", {"sort"}, {"sought"}},
      {"always sort after", {}, {}},
      {"perhaps sort after", {}, {}},
      {"once a twice", {"a"}, {"or"}},
      {"Once A twice", {"A"}, {"OR"}},
      {"I though that", {"though"}, {"thought"}},
      {"they though she", {"though"}, {"thought"}},
      {"you though that", {}, {}},
      {"a waist of time", {"waist"}, {"waste"}},
      {"it is a waist of", {"waist"}, {"waste"}},
      {"total waist of", {"waist"}, {"waste"}},
      {"a waist of my", {"waist"}, {"waste"}},
      {"just a waist of", {"waist"}, {"waste"}},
      {"a waist size", {}, {}},
  };
  expect_rule_cases(group, cases, with_words);
}

// With the check's own tagging: an indefinite pronoun of things takes the
// adjective after it, and no thing knows.
TEST(IdiomWrongWords, PronounKnewInProse) {
  LintGroup group = group_of_rows(parsel::idiom_wrong_words_rows());
  // In the last row "you" follows "said" and starts a new clause, so "new" stands where a verb
  // belongs and is flagged. In "giving it new grace" the pronoun is the object of "giving", so the
  // same word is an adjective and must pass.
  const RuleCase cases[] = {
      {"They looked for signs of anything new in the dress of the crowd.", {}, {}},
      {"Then I new it would work.", {"new"}, {"knew"}},
      // a person's indefinite pronoun and "new" ending the clause or before a
      // preposition: the adjective
      {"I will become someone new, or anyone new to the town.", {}, {}},
      {"Someone new the answer.", {"new"}, {"knew"}},
      // a person's indefinite pronoun and "new" ending the clause or before a
      // preposition: the adjective
      {"I will become someone new, or anyone new to the town.", {}, {}},
      {"Someone new the answer.", {"new"}, {"knew"}},
      // an object pronoun, or one after an auxiliary or a verb that takes an
      // object, is no subject; after a verb of saying it may be
      {"Is it new? He was giving it new grace and made him new clothes. Was it new to you?", {}, {}},
      {"They said you new the answer, and we new it.", {"new", "new"}, {"knew"}},
  };
  // Uses engine_document so that the words around the pronoun get the engine's own tags, which the
  // table in with_words does not supply.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(IdiomWrongWords, LintShapes) {
  LintGroup group = group_of_rows(parsel::idiom_wrong_words_rows());
  const LintShapeCase cases[] = {
      {"It's such shame", "This expression requires `a shame`.", LintKind::Usage, 127},
      {"a some time", "Remove the indefinite article `a` before `some`.", LintKind::Usage, 127},
      {"a handful of more books", "Using `of` in this construction is not standard.", LintKind::Nonstandard, 127},
      {"most of the times", "Singular `time` is usually the correct form in this context.", LintKind::Usage, 32},
      {"going for war", "Use `to` instead of `at`.", LintKind::Usage, 127},
      {"I wish I can", "Use 'could' instead of 'can' after 'wish'.", LintKind::Grammar, 127},
      {"implement into", "Prefer `in` over `into` in this usage.", LintKind::Usage, 127},
      {"I new", "Did you mean \u201cknew\u201d (the past tense of \u201cknow\u201d)?", LintKind::WordChoice, 31},
      {"quite sort after", "The correct word in this context is `sought`.", LintKind::Eggcorn, 63},
      {"once a twice", "Did you mean \u201cor\u201d?", LintKind::WordChoice, 31},
      {"I though that", "Is this a typo for `thought`?", LintKind::Typo, 127},
      {"a waist of time", "Did you mean `waste` (careless use) rather than `waist` (body part)?", LintKind::WordChoice,
       127},
  };
  expect_lint_shapes(group, cases, with_words);
}

}  // namespace
