// MassNouns, PossessiveNoun and DisjointPrefixes over pinned word data and a
// small dictionary.
#include <gtest/gtest.h>

#include "engine/linting/word_forms/noun_form_rules.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/support/small_dictionary.h"

using namespace parsel;

namespace {

DictWordMetadata mass() {
  DictWordMetadata m = noun_meta();
  m.noun->is_mass = true;
  return m;
}

std::shared_ptr<const Dictionary> nouns_dictionary() {
  auto d = std::make_shared<SmallDictionary>();
  d->add("information", mass());
  d->add("research", mass());
  d->add("researche", noun_meta());
  d->add("student's", noun_meta());
  d->add("children's", noun_meta());
  d->add("re-elect", verb_meta(VerbFormFlags::LEMMA));
  d->add("reelect", verb_meta(VerbFormFlags::LEMMA));
  d->add("cooperate", verb_meta(VerbFormFlags::LEMMA));
  d->add("pre-war", adjective_meta());
  d->add("prewar", adjective_meta());
  d->add("overtime", noun_meta());
  DictWordMetadata common_noun = noun_meta();
  common_noun.common = true;
  d->add("overhead", common_noun);
  d->add("overmatter", noun_meta());
  d->add("uptime", noun_meta());
  return d;
}

Document nouns_document(const std::string& text) {
  const DictWordMetadata m = mass();
  const DictWordMetadata det = with_tag(determiner_meta(), UPOS::DET);
  DictWordMetadata these = det;
  these.determiner->is_demonstrative = true;
  const DictWordMetadata plural = noun_meta(true);
  const DictWordMetadata book = with_tag(noun_meta(), UPOS::NOUN);
  DictWordMetadata hard = with_tag(adjective_meta(), UPOS::ADV);
  DictWordMetadata work = with_tag(noun_meta(), UPOS::NOUN);
  return document_with_words(text, {{"advice", m},
                                    {"clothing", m},
                                    {"luggage", m},
                                    {"punctuation", m},
                                    {"software", m},
                                    {"traffic", m},
                                    {"furniture", m},
                                    {"bedding", noun_meta()},
                                    {"store", noun_meta()},
                                    {"column", noun_meta()},
                                    {"columns", noun_meta(true)},
                                    {"head", noun_meta()},
                                    {"warning", noun_meta()},
                                    {"rendered", verb_meta(VerbFormFlags::PAST_PARTICIPLE)},
                                    {"the", det},
                                    {"these", these},
                                    {"students", plural},
                                    {"STUDENTS", plural},
                                    {"children", plural},
                                    {"flags", plural},
                                    {"book", book},
                                    {"toys", with_tag(noun_meta(true), UPOS::NOUN)},
                                    {"go", with_tag(noun_meta(), UPOS::NOUN)},
                                    {"form", with_tag(noun_meta(), UPOS::NOUN)},
                                    {"wave", with_tag(noun_meta(), UPOS::NOUN)},
                                    {"work", work},
                                    {"hard", hard},
                                    {"elect", verb_meta(VerbFormFlags::LEMMA)},
                                    {"operate", verb_meta(VerbFormFlags::LEMMA)},
                                    {"war", noun_meta()},
                                    {"time", noun_meta()},
                                    {"right", noun_meta()},
                                    {"mine", noun_meta()},
                                    {"live", verb_meta(VerbFormFlags::LEMMA)},
                                    {"op", noun_meta()},
                                    {"ops", noun_meta(true)},
                                    {"inflammatory", noun_meta()},
                                    {"drug", noun_meta()},
                                    {"ELECT", verb_meta(VerbFormFlags::LEMMA)},
                                    {"TIME", noun_meta()},
                                    {"zorbly", adjective_meta()}});
}

TEST(NounFormRules, MassNouns) {
  LintGroup group = group_of_rows(noun_form_rules_rows(), RuleInputs{nouns_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"informations", {"informations"}, {"information"}},
      {"INFORMATIONS", {}, {}},
      {"researches", {"researches"}, {"research"}},
      {"real estates", {"real estates"}, {"real estate"}},
      {"Source Codes", {"Source Codes"}, {"Source Code"}},
      {"wear and tears", {"wear and tears"}, {"wear and tear"}},
      // The article of a countable replacement is chosen again.
      {"an advice",
       {"an advice"},
       {"a tip", "a suggestion", "a recommendation", "advice", "some advice", "a piece of advice"}},
      {"a advice",
       {"a advice"},
       {"a tip", "a suggestion", "a recommendation", "advice", "some advice", "a piece of advice"}},
      {"many advice",
       {"many advice"},
       {"many tips", "many suggestions", "many recommendations", "much advice", "a lot of advice",
        "many pieces of advice"}},
      {"a software",
       {"a software"},
       {"a program", "a software package", "a software tool", "software", "some software", "a piece of software"}},
      {"an software",
       {"an software"},
       {"an app", "an application", "a program", "a software package", "a software tool", "software", "some software",
        "a piece of software"}},
      {"few punctuation", {"few punctuation"}, {"little punctuation"}},
      {"one traffic", {"one traffic"}, {}},
      {"an advice column", {}, {}},
      {"an advice and a warning", {}, {}},
      {"a furniture-maker", {}, {}},
      {"a clothing store", {}, {}},
      {"a clothing/bedding store", {}, {}},
      {"a software rendered", {}, {}},
      // the noun it modifies comes after an aside
      {"many advice (or clothing) columns", {}, {}},
      {"He gave many advice (sadly).", {"many advice"}, {}},
      {"An advice",
       {"An advice"},
       {"A tip", "A suggestion", "A recommendation", "Advice", "Some advice", "A piece of advice"}},
      {"each luggage", {"each luggage"}, {"each suitcase", "each bag", "each piece of luggage"}},
      {"informations and real estates and an advice", {"informations", "real estates", "an advice"}, {}},
  };
  expect_rule_cases(group, cases, &nouns_document);
  const LintShapeCase shapes[] = {
      {"informations", "The word `information` is a mass noun and should not be pluralized.", LintKind::Grammar, 30},
      {"real estates", "The term `real estate` is a mass noun and should not be pluralized.", LintKind::Grammar, 30},
      {"an advice", "`advice` is a mass noun.", LintKind::Agreement, 31},
  };
  expect_lint_shapes(group, shapes, &nouns_document, OtherLints::None);
}

// Against the curated word data: a gerund or a word ending in "-ing" is no
// mass noun as such, and a letter makes no "-ing" form ("k" + "ing").
TEST(NounFormRules, MassNounsOnTheCuratedWords) {
  LintGroup group = group_of_rows(noun_form_rules_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"We had a meeting in a building with a painting.", {}, {}},
      {"He gave a warning and had a feeling.", {}, {}},
      {"A king wore a ring.", {}, {}},
      {"One morning and every evening we read.", {}, {}},
      {"Both encodings work.", {}, {}},
      {"He had a knowledge of French.", {}, {}},
      {"A priority is given as an aid to the package manager.", {}, {}},
      {"She gave me an advice.", {"an advice"}, {}},
      {"She did a research on it.", {"a research"}, {}},
      // the mass noun modifying a hyphened compound noun
      {"Magic Lantern is a software add-on; she gave me an advice.", {"an advice"}, {}},
      // the mass noun modifying an initialism
      {"Write a music CD; she gave me an advice.", {"an advice"}, {}},
      // the mass noun before a noun made from a verb's bare form
      {"Export it for use in a mail merge; she gave me an advice to wait.", {"an advice"}, {}},
      {"The informations are wrong.", {"informations"}, {"information"}},
      // capitals and a small "s" are an initialism's plural
      {"Fans of MUDs, and IRC; the informations are wrong.", {"informations"}, {"information"}},
      // "both" and "each" after an object pronoun belong to the pronoun
      {"It did them both harm.", {}, {}},
      {"He gave us each advice.", {}, {}},
      {"Both harm and luck came.", {}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(NounFormRules, PossessiveNoun) {
  LintGroup group = group_of_rows(noun_form_rules_rows(), RuleInputs{nouns_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"the students book", {"students"}, {"student's"}},
      {"the children toys", {"children"}, {"children's"}},
      {"the STUDENTS book", {}, {}},
      {"these students book", {}, {}},
      {"the students go", {}, {}},
      {"the students form", {}, {}},
      {"the flags wave", {}, {}},
      {"the students work hard", {}, {}},
  };
  expect_rule_cases(group, cases, &nouns_document);
  const LintShapeCase shapes[] = {
      {"the students book", "Use an apostrophe and `s` to form a noun\u2019s possessive.", LintKind::Miscellaneous, 10},
  };
  expect_lint_shapes(group, shapes, &nouns_document, OtherLints::None);
}

TEST(NounFormRules, DisjointPrefixes) {
  LintGroup group = group_of_rows(noun_form_rules_rows(), RuleInputs{nouns_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"re elect", {"re elect"}, {"re-elect", "reelect"}},
      // a hyphen after the prefix is a spelling of its own
      {"co-operate", {}, {}},
      {"pre-war", {}, {}},
      {"over time, up right, under mine, out live, co op, co-ops", {}, {}},
      {"over-time", {}, {}},
      {"anti inflammatory-drug", {}, {}},
      {"well-re elect", {}, {}},
      {"Re elect", {"Re elect"}, {"Re-elect", "Reelect"}},
      {"RE ELECT", {"RE ELECT"}, {"RE-ELECT", "REELECT"}},
      // an acronym in capitals before a word in small letters
      {"if RE elect", {}, {}},
      {"OVER TIME", {}, {}},
      {"re zorbly", {}, {}},
      {"they were over head and ears in love", {}, {}},
      {"the lamp over head", {"over head"}, {"overhead"}},
      // a rare joined word after a preposition's spelling is not the meaning
      {"the mind over matter", {}, {}},
  };
  expect_rule_cases(group, cases, &nouns_document);
  // With the curated words: a preposition before its object, a gerund or a
  // plural, is no prefix; before a verb or a singular noun it still is.
  LintGroup curated = group_of_rows(noun_form_rules_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase prepositions[] = {
      {"It is preferred over using the old form, as mastery over clouds is.", {}, {}},
      {"Do not over estimate the over load.", {"over estimate", "over load"}, {"overestimate"}},
      {"I went up stairs.", {"up stairs"}, {"upstairs"}},
      // opening its clause, the adverb before the verb its subject follows
      {"When it hatches, out comes a creature.", {}, {}},
      {"They under estimated the cost, and the out comes were bad.", {"under estimated", "out comes"}, {}},
      // a bare noun with its own "of" after "over" or "under" is the
      // preposition's object; inside a noun phrase the prefix's
      {"They fled under cover of darkness and fought over control of the town.", {}, {}},
      {"It gives an over view of the town.", {"over view"}, {"overview"}},
      // an adverb that stresses the adverb after it leaves the particle
      {"We managed to get out right away, but he was out right now.", {}, {}},
      {"He refused it out right.", {"out right"}, {"outright"}},
      // a joined word that is only a verb, where a noun phrase stands
      {"It is due after the post date; web prices are preferred over prices from it.\n\n- Post Date", {}, {}},
      {"Do not post date it.", {"post date"}, {"postdate"}},
      // the noun opens an idiom of the noun, "by" and the noun again
      {"Bodies were laid out side by side.", {}, {}},
      {"Walk out side by the door.", {"out side"}, {"outside"}},
      // a small prefix's letters before a capitalised word are a name's particle
      {"a history de Fray Bernardino wrote; they re fill it", {"re fill"}, {"refill"}},
      {"It was the triumph of mind over matter.", {}, {}},
      // two capitalised words inside a sentence are a name
      {"Not just the winner of the Super Bowl deserves it.", {}, {}},
      {"The super bowl was big.", {"super bowl"}, {"superbowl"}},
      // a capitalised prefix's letters before a capitalised name open it,
      // at the sentence's start too; before a word that is no name, a slip
      {"De Witt was a great Dutch statesman.", {}, {}},
      {"Re Elect him.", {"Re Elect"}, {"Reelect"}},
  };
  expect_rule_cases(curated, prepositions, [](const std::string& text) { return engine_document(text); });
  const LintShapeCase shapes[] = {
      {"re elect", "This looks like a prefix that can be joined with the rest of the word.", LintKind::Spelling, 127},
  };
  expect_lint_shapes(group, shapes, &nouns_document, OtherLints::None);
}

}  // namespace
