/*
 * Runs the rules for wrong, surplus and missing prepositions as one group, checking first the
 * spans and suggestions and then the messages. The rule for a missing preposition leans on grammar
 * more than on fixed words, so most of the setup builds word data by hand: a part-of-speech tag
 * together with noun, verb or adjective details, which sometimes disagree on purpose. Both tests
 * share that table, so changing an entry for one case can change the outcome of others that use
 * the same word.
 */
#include <gtest/gtest.h>

#include "engine/linting/verbs/verb_prepositions.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Sets the flag and the tag together, so the word reads as a preposition whichever of the two a
// rule looks at. The calls here all keep the default tag.
DictWordMetadata preposition(UPOS tag = UPOS::ADP) {
  DictWordMetadata m;
  m.preposition = true;
  m.pos_tag = tag;
  return m;
}

// Words made here carry noun data whatever their tag, so the pronoun `you` and the name `Tom`
// differ from `house` by tag alone. A rule that must tell a pronoun from a noun has to look at the
// tag.
DictWordMetadata tagged_as(UPOS tag) {
  DictWordMetadata m = noun_meta();
  m.pos_tag = tag;
  return m;
}

Document with_word_data(const std::string& text) {
  const DictWordMetadata p = preposition();
  DictWordMetadata the = determiner_meta();
  the.pos_tag = UPOS::DET;
  DictWordMetadata is = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  is.pos_tag = UPOS::AUX;
  DictWordMetadata adj = adjective_meta();
  adj.pos_tag = UPOS::ADJ;
  // Shared by `are` and `were`. The base form sets them apart from `is`: a plural noun may follow
  // in `The sisters were fine women`, while `Tom is fine women` is flagged.
  DictWordMetadata are = verb_meta(VerbFormFlags::LEMMA);
  are.pos_tag = UPOS::AUX;
  DictWordMetadata plural = tagged_as(UPOS::NOUN);
  plural.noun->is_plural = true;
  // A progressive verb and an adjective at once, tagged as the adjective. In `you are gratifying
  // mine` the verb reading has to count despite the tag, or the text would pass for an adjective
  // followed by a noun that lacks its preposition.
  DictWordMetadata gratifying = verb_meta(VerbFormFlags::PROGRESSIVE);
  gratifying.adjective = AdjectiveData{};
  gratifying.pos_tag = UPOS::ADJ;
  DictWordMetadata conjunction;
  conjunction.conjunction = ConjunctionData{};
  return document_with_words(text, {{"on", p},
                                    {"On", p},
                                    {"in", p},
                                    {"to", p},
                                    {"for", p},
                                    {"around", p},
                                    {"with", p},
                                    {"him", object_pronoun_meta()},
                                    {"going", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"trying", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"Tom", tagged_as(UPOS::PROPN)},
                                    {"friends", plural},
                                    {"house", tagged_as(UPOS::NOUN)},
                                    {"town", tagged_as(UPOS::NOUN)},
                                    {"is", is},
                                    {"good", adj},
                                    {"close", adj},
                                    {"The", the},
                                    {"and", conjunction},
                                    {"I", tagged_as(UPOS::PRON)},
                                    {"you", tagged_as(UPOS::PRON)},
                                    {"mine", tagged_as(UPOS::PRON)},
                                    {"am", is},
                                    {"are", are},
                                    {"were", are},
                                    {"sure", adj},
                                    {"fine", adj},
                                    {"plain", adj},
                                    {"file", tagged_as(UPOS::NOUN)},
                                    {"text", tagged_as(UPOS::NOUN)},
                                    {"right", adj},
                                    {"gratifying", gratifying},
                                    {"sisters", plural},
                                    {"women", plural},
                                    {"neglect", tagged_as(UPOS::NOUN)},
                                    {"It", tagged_as(UPOS::PRON)},
                                    {"they", tagged_as(UPOS::PRON)},
                                    {"my", tagged_as(UPOS::PRON)},
                                    {"was", is},
                                    {"could", is},
                                    {"several", adj},
                                    {"excellent", adj},
                                    {"least", adj},
                                    {"silly", adj},
                                    {"kindly", adj},
                                    {"days", plural},
                                    {"news", tagged_as(UPOS::NOUN)},
                                    {"bear", tagged_as(UPOS::NOUN)},
                                    {"things", tagged_as(UPOS::NOUN)},
                                    {"said", [] {
                                       // Tagged as a noun but also a past participle. By tags
                                       // alone `kindly said` is an adjective before a noun; the
                                       // participle is what shows `It was kindly said` to be a
                                       // passive.
                                       DictWordMetadata m = tagged_as(UPOS::NOUN);
                                       m.verb = VerbData{};
                                       m.verb->verb_form = VerbFormFlags::PAST_PARTICIPLE;
                                       return m;
                                     }()}});
}

TEST(VerbPrepositions, Cases) {
  LintGroup group = group_of_rows(parsel::verb_prepositions_rows());
  // The replacement column works in three ways. `accused him for` swaps the span, `for` to `of`.
  // `in favour going` keeps the span `favour` and adds ` of` after it, giving `in favour of
  // going`. `Tom is good friends` is flagged with no suggestion at all, hence a filled second list
  // and an empty third. For `crave for` the span takes the space before the word, which also works
  // when the text ends there. `on stock` is flagged when punctuation follows directly, so `on
  // stock now` and `on stock .` stay silent.
  const RuleCase cases[] = {
      {"He accused him for lying.", {"for"}, {"of"}},
      {"She was accused FOR theft", {"FOR"}, {"OF"}},
      {"He was accused for the first time.", {}, {}},
      {"He was accused for the First Time", {}, {}},
      {"He was accused for the 3rd time", {}, {}},
      {"He was accused for the eleventh time", {"for"}, {"of"}},
      {"The accused for the robbery", {}, {}},
      {"Accused for lying", {}, {}},
      {"I crave for chocolate", {" for"}, {""}},
      {"I'm craving for chocolate", {" for"}, {""}},
      {"being craving for", {}, {}},
      {"a craving for sweets", {}, {}},
      {"I\u2019m craving for", {" for"}, {""}},
      {"interested on", {"on"}, {"in"}},
      {"Interested On", {"On"}, {"In"}},
      {"interested in", {}, {}},
      {"interested to", {}, {}},
      {"interested for", {}, {}},
      {"interested around", {}, {}},
      {"interested bob", {}, {}},
      {"What's the point for trying?", {"for"}, {"of"}},
      {"This is the point for which we came", {}, {}},
      {"The shoes are on stock.", {"on"}, {"in"}},
      {"We have them on stock, thanks", {"on"}, {"in"}},
      {"Back on Stock!", {"on"}, {"in"}},
      {"The item is on stock on Monday", {}, {}},
      {"is on stock now", {}, {}},
      {"is on stock .", {}, {}},
      {"in favour going", {"favour"}, {" of"}},
      {"in favour of going", {}, {}},
      {"Tom is good friends", {"is "}, {}},
      {"Tom is good friends with me", {}, {}},
      {"The house is close town", {"house "}, {}},
      // A verb after the second noun opens a clause; a progressive is no adjective;
      // a plural noun after "are"/"were" is what the subject is.
      {"I am sure you are right", {}, {}},
      {"I am sure you neglect nothing", {}, {}},
      {"you are gratifying mine", {}, {}},
      {"The sisters were fine women", {}, {}},
      {"Tom is fine women", {"is "}, {}},
      // An adjective that takes no preposition makes a noun phrase with the noun.
      {"The file is plain text", {}, {}},
      // a clause after "sure", a count before its noun, a singular predicate
      // noun, a verb after a modal, a pronoun's plural predicate, a passive
      {"I am sure my sisters must", {}, {}},
      {"It was several days before", {}, {}},
      {"It is excellent news", {}, {}},
      {"I could least bear it", {}, {}},
      {"they are silly things", {}, {}},
      {"It was kindly said", {}, {}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

TEST(VerbPrepositions, LintShapes) {
  LintGroup group = group_of_rows(parsel::verb_prepositions_rows());
  // One row for each kind of mistake, as the wording differs between a wrong preposition, a
  // surplus one and a missing one. The last row has its own kind and a hedged message, matching
  // the lack of a suggestion for it above.
  const LintShapeCase cases[] = {
      {"He accused him for lying.", "The correct preposition is `of`, not `for`.", LintKind::Usage, 127},
      {"I crave for chocolate", "The verb `crave` should not be followed by `for`.", LintKind::Usage, 127},
      {"interested on", "The correct preposition to use with `interested` is `in`.", LintKind::Usage, 127},
      {"What's the point for trying?", "Did you mean `the point of`?", LintKind::Usage, 127},
      {"are on stock.", "The correct usage is `in stock` not `on stock`.", LintKind::Usage, 127},
      {"in favour going", "The word `of` is missing.", LintKind::Usage, 127},
      {"Tom is good friends", "You may be missing a preposition here.", LintKind::Miscellaneous, 31},
  };
  expect_lint_shapes(group, cases, with_word_data);
}

}  // namespace
