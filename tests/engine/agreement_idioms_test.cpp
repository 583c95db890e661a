// In this day and age, this kind of thing, shoot oneself in the foot, and
// pronouns side by side.
#include <gtest/gtest.h>

#include "engine/linting/agreement/agreement_idioms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// Makes the word data of a pronoun from its roles. A word may have both roles, as "it" does below,
// or neither, as the reflexives do; possession is not a parameter, so "mine" sets it separately.
DictWordMetadata pronoun(bool subject, bool object, bool reflexive = false) {
  DictWordMetadata m;
  // Has to come first, as the lines after it reach the flags through m.pronoun.
  m.pronoun = PronounData{};
  m.pronoun->is_subject = subject;
  // Both roles are assigned even when false, so the data does not rest on the defaults of
  // PronounData.
  m.pronoun->is_object = object;
  m.pronoun->is_reflexive = reflexive;
  return m;
}
// Builds a document whose listed words carry fixed word data, so the cases do not hang on a full
// dictionary for them. Spellings are listed one by one, capitals included: "in", "In" and "IN"
// each have an entry. A new case that turns on a word's class needs that word here in the exact
// form it uses.
Document agreement_document(const std::string& text) {
  const DictWordMetadata plural = noun_meta(true);
  const DictWordMetadata singular = noun_meta(false);
  const DictWordMetadata prep = preposition_meta();
  const DictWordMetadata reflexive = pronoun(false, false, true);
  // Some entries matter for what they share. "us" and "US" have the same pronoun data, so only the
  // capitals can tell "our US office", which passes, from "our us", which is reported. "her" is a
  // possessive here and not an object pronoun. "Am" and "call" have the same verb form and differ
  // by tag, AUX against VERB. Words such as "foot", "car" and "hisself" have no entry, so nothing
  // is pinned for them.
  return document_with_words(text, {{"at", prep},
                                    {"in", prep},
                                    {"In", prep},
                                    {"for", prep},
                                    {"since", prep},
                                    {"on", prep},
                                    {"IN", prep},
                                    {"kind", singular},
                                    {"sort", singular},
                                    {"type", singular},
                                    {"thing", singular},
                                    {"kinds", plural},
                                    {"sorts", plural},
                                    {"types", plural},
                                    {"things", plural},
                                    {"cars", plural},
                                    {"feet", plural},
                                    {"legs", plural},
                                    {"himself", reflexive},
                                    {"yourself", reflexive},
                                    {"themselves", reflexive},
                                    {"myself", reflexive},
                                    {"the", determiner_meta()},
                                    {"THE", determiner_meta()},
                                    {"a", determiner_meta()},
                                    {"his", possessive_meta()},
                                    {"your", possessive_meta()},
                                    {"her", possessive_meta()},
                                    {"our", possessive_meta()},
                                    {"its", possessive_meta()},
                                    {"my", possessive_meta()},
                                    {"I", pronoun(true, false)},
                                    {"we", pronoun(true, false)},
                                    {"It's", pronoun(true, false)},
                                    {"you’re", pronoun(true, false)},
                                    {"he", pronoun(true, false)},
                                    {"He", pronoun(true, false)},
                                    {"it", pronoun(true, true)},
                                    {"ye", pronoun(true, true)},
                                    {"thou", pronoun(true, false)},
                                    {"Am", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::AUX)},
                                    {"call", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB)},
                                    {"redeem", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB)},
                                    {"she", pronoun(true, false)},
                                    {"they", pronoun(true, false)},
                                    {"are", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::AUX)},
                                    {"who", pronoun(true, true)},
                                    {"whoever", pronoun(true, false)},
                                    {"him", pronoun(false, true)},
                                    {"me", pronoun(false, true)},
                                    {"us", pronoun(false, true)},
                                    {"US", pronoun(false, true)},
                                    {"mine", [] {
                                       // Starts with neither role and adds possession, which keeps
                                       // "mine" apart from "his" and "my", whose data comes from
                                       // possessive_meta.
                                       DictWordMetadata m = pronoun(false, false);
                                       m.pronoun->is_possessive = true;
                                       return m;
                                     }()}});
}

TEST(AgreementIdioms, TheExamplesOfEachRule) {
  // One group holds the rules of all the rows, and every case below runs through it, so a sentence
  // written for one rule also passes through the others.
  LintGroup group = group_of_rows(agreement_idioms_rows());
  // Each case gives a text, the stretch a lint covers and the replacements offered; two empty
  // lists mean that nothing is reported. In the "kind of thing" cases the odd one out of three is
  // changed: "these kind of things" has two plurals, so "kind" becomes "kinds". With another noun
  // the words before it follow the noun, so "this kind of cars" becomes "these kinds". Where the
  // person is plural, "in a foot" gets both "foot" and "feet" as answers. Capitals carry over, as
  // "These" gives "This".
  const RuleCase cases[] = {
      // DayAndAge
      {"In this day and age", {}, {}},
      {"for this day and age", {}, {}},
      {"at this day and age", {"at"}, {"in"}},
      {"This day and age", {"This day and age"}, {"In this day and age"}},
      {"in these days and ages", {"in these days and ages"}, {"in this day and age"}},
      {"this day in age", {"this day in age"}, {"in this day and age"}},
      {"since this days and age", {"this days and age"}, {"in this day and age"}},
      {"is this day and age", {"is"}, {"in"}},
      {"He said, this day and age", {"this day and age"}, {"in this day and age"}},
      {"in this day  and age", {}, {}},
      // ThisTypeOfThing
      {"this kind of thing", {}, {}},
      {"these kinds of things", {}, {}},
      {"these kind of things", {"kind"}, {"kinds"}},
      {"this kinds of thing", {"kinds"}, {"kind"}},
      {"This sort of things", {"things"}, {"thing"}},
      {"those sort of thing", {"those"}, {"that"}},
      {"These type of thing", {"These"}, {"This"}},
      {"these kinds of thing", {"thing"}, {"things"}},
      {"this types of cars", {"this"}, {"these"}},
      {"this kind of cars", {"this kind"}, {"these kinds"}},
      {"that sorts of car", {}, {}},
      // ShootOneselfInTheFoot
      {"shot himself in the foot", {}, {}},
      {"Shot himself IN THE foot", {}, {}},
      {"shoot yourself on the foot", {"on the foot"}, {"in the foot"}},
      {"shot himself in his foot", {"in his foot"}, {"in the foot"}},
      {"shot themselves in the feet", {}, {}},
      {"shot themselves in the legs", {}, {}},
      {"shot himself in the feet", {"in the feet"}, {"in the foot"}},
      {"shot themselves in a foot", {"in a foot"}, {"in the foot", "in the feet"}},
      {"shooted myself in the leg", {"in the leg"}, {"in the foot"}},
      {"shot hisself in the foot", {}, {}},
      {"shot him in the foot", {}, {}},
      // MultipleSequentialPronouns
      {"I we went", {"I we"}, {"I", "we"}},
      {"his her book", {"his her"}, {"his", "her"}},
      {"gave him his book", {}, {}},
      {"told him he could", {}, {}},
      {"our US office", {}, {}},
      {"its IT team", {}, {}},
      {"our us", {"our us"}, {"our", "us"}},
      {"the US we know", {}, {}},
      {"him, her", {}, {}},
      {"It is I who may", {}, {}},
      {"whoever she be", {}, {}},
      // a relative among three; a subject after its verb before the object
      {"before him whom he believed", {}, {}},
      {"doeth he it by the law", {}, {}},
      {"It's your call", {}, {}},
      {"you’re your own boss", {}, {}},
      // a cleft that fronts its subject
      {"He it was who invented letters", {}, {}},
      {"he it went to", {"he it"}, {"he", "it"}},
      // a subject after an auxiliary or an old imperative, then a possessive or an object
      {"Am I my brother's keeper? redeem thou my right; why call ye me Naomi", {}, {}},
      // the imperative's subject after it in a set phrase
      {"You need all the prayers you can get, believe you me. Believe you me.", {}, {}},
      {"I my brother's keeper", {"I my"}, {"I", "my"}},
      // after an old second person in "-est" ("lobbest", a doubled stem)
      {"then lobbest thou thy grenade, as knowest thou thy foe", {}, {}},
      // a possessive standing alone before its subject and verb: the predicate
      {"it became full of riches, and his they are still; Mine I am.", {}, {}},
      {"his they cars", {"his they"}, {"his", "they"}},
      // "I" as a name's numeral after its capitalised word, not at the unit's start
      {"After World War I it became a republic", {}, {}},
      {"Yesterday I we went", {"I we"}, {"I", "we"}},
      {"and then I it went", {"I it"}, {"I", "it"}},
  };
  // Passes this file's own document builder, so the cases are read with the word data pinned
  // above.
  expect_rule_cases(group, cases, &agreement_document);
  // Three pronouns or more: no suggestion.
  const std::vector<Found> run = findings(group, agreement_document("I me mine"));
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0].covered, "I me mine");
  EXPECT_TRUE(run[0].suggestions.empty());
}

}  // namespace
