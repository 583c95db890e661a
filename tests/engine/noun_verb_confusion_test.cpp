// NounVerbConfusion over pinned word data: a noun for its verb, "effect"
// for "affect", "affect" for "effect", and a verb for its noun.
#include <gtest/gtest.h>

#include "engine/linting/confusions/noun_verb_confusion.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

Document confusion_document(const std::string& text) {
  const DictWordMetadata adj = with_tag(adjective_meta(), UPOS::ADJ);
  const DictWordMetadata det = with_tag(determiner_meta(), UPOS::DET);
  DictWordMetadata people = with_tag(noun_meta(true), UPOS::NOUN);
  DictWordMetadata will = with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::AUX);
  will.verb->is_auxiliary = true;
  const DictWordMetadata verb = with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB);
  const DictWordMetadata noun = with_tag(noun_meta(), UPOS::NOUN);
  const DictWordMetadata you = with_tag(object_pronoun_meta(), UPOS::PRON);
  DictWordMetadata it = with_tag(pronoun_meta(), UPOS::PRON);
  DictWordMetadata took = with_tag(verb_meta(VerbFormFlags::PRETERITE), UPOS::VERB);
  DictWordMetadata was = with_tag(verb_meta(VerbFormFlags::PRETERITE), UPOS::AUX);
  DictWordMetadata its = with_tag(determiner_meta(), UPOS::PRON);
  its.determiner->is_possessive = true;
  DictWordMetadata to = with_tag(preposition_meta(), UPOS::PART);
  DictWordMetadata effect_noun = with_tag(noun_meta(), UPOS::NOUN);
  DictWordMetadata everyone = with_tag(pronoun_meta(), UPOS::PRON);
  return document_with_words(text, {{"good", adj},
                                    {"Good", adj},
                                    {"SOUND", adj},
                                    {"sound", adj},
                                    {"best", adj},
                                    {"better", adj},
                                    {"the", det},
                                    {"The", det},
                                    {"a", det},
                                    {"A", det},
                                    {"people", people},
                                    {"will", will},
                                    {"helps", verb},
                                    {"outcome", noun},
                                    {"staff", noun},
                                    {"you", you},
                                    {"It", it},
                                    {"it", it},
                                    {"took", took},
                                    {"was", was},
                                    {"large", adj},
                                    {"Its", its},
                                    {"to", to},
                                    {"change", noun},
                                    {"great", adj},
                                    {"effect", effect_noun},
                                    {"everyone", everyone},
                                    {"This", det},
                                    {"need", verb},
                                    {"advice", noun},
                                    {"Many", adj},
                                    {"few", adj},
                                    {"firm", adj}});
}

TEST(NounVerbConfusion, TheExamples) {
  LintGroup group = group_of_rows(noun_verb_confusion_rows());
  const RuleCase cases[] = {
      {"Good advise helps.", {"advise"}, {"advice"}},
      {"I need good advise.", {"advise"}, {"advice"}},
      {"The best advise and better advise", {}, {}},
      // a plural quantifier standing as the subject
      {"Many believe that it was. A few intend to.", {}, {}},
      {"a firm believe in it", {"believe"}, {"belief"}},
      {"sound affect", {}, {}},
      {"SOUND AFFECT", {"AFFECT"}, {"EFFECT"}},
      {"I advice you.", {"advice"}, {"advise"}},
      {"I advice people", {}, {}},
      {"to advice.", {}, {}},
      {"to advice the staff", {"advice"}, {"advise"}},
      {"This will effect the outcome.", {"effect"}, {"affect"}},
      {"take effect, took effect and side effect", {}, {}},
      {"to effect change", {}, {}},
      {"It effects everyone.", {"effects"}, {"affects"}},
      {"Its effect was large", {}, {}},
      {"A great affect", {"affect"}, {"effect"}},
      {"Good advise helps. I advice you.", {"advise", "advice"}, {"advice"}},
  };
  expect_rule_cases(group, cases, &confusion_document);
  const LintShapeCase shapes[] = {
      {"Good advise helps. I advice you.", "`advise` is a verb, the noun should be `advice`.", LintKind::WordChoice,
       63},
      {"I advice you.", "`advice` is a noun, the verb should be `advise`.", LintKind::WordChoice, 63},
  };
  expect_lint_shapes(group, shapes, &confusion_document);
}

// On prose as the grammar check reads it: a pair's word capitalised as a word
// of a name or an interface label inside a sentence is not the common word;
// in running text and in a heading in title case it is still checked.
TEST(NounVerbConfusion, NamesAndLabelsInProse) {
  LintGroup group = group_of_rows(noun_verb_confusion_rows());
  const RuleCase cases[] = {
      {"Open the Color Effects tab to change it.", {}, {}},
      {"The Color Effects tab holds them.", {}, {}},
      {"The weather effects my mood.", {"effects"}, {"affects"}},
      // the middle noun of a compound, between two nouns
      {"Which symbol is a field effect transistor? The rain will effect the crops.", {"effect"}, {"affect"}},
      {"How Stress Effects Your Health", {"Effects"}, {"Affects"}},
      {"It effects everyone.", {"effects"}, {"affects"}},
      // an adjective capitalised after "the" names a people, the verb's subject
      {"That might explain why the Unfettered believe they have a right to it.", {}, {}},
      {"I need good advise.", {"advise"}, {"advice"}},
      // "more" and "longer" after "no" or "any" are the verb's adverb
      {"I no more believe Topper was blind than you do; we no longer intend to.", {}, {}},
      {"He wanted more advise.", {"advise"}, {"advice"}},
      // after "to" the infinitive of the verb
      {"They are using this influence to affect American minds.", {}, {}},
      {"It had a great affect on American minds.", {"affect"}, {"effect"}},
      // after a possessive, the noun
      {"Use it again in order to cancel its effects because the two options override each other.", {}, {}},
      {"The drug and its effects because of the dose.", {}, {}},
      // after a form of "have", which no plain verb follows, the noun
      {"This option has effect if two sources are equal; it had effect on both.", {}, {}},
      {"This option will effect both sources.", {"effect"}, {"affect"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
