/*
 * Runs the word-list style rules over short texts and compares the flagged spans, the replacements
 * and the lints' messages with tables of expected results. Each test builds its own group from the
 * same rows and hands it with its table to a shared checker, so no state passes between tests.
 * Where a result hangs on grammar, the test also passes a function that turns the text into a
 * document. Rows that expect nothing mark where a rule must stay silent.
 */
#include <gtest/gtest.h>

#include "engine/linting/style/word_list_styles.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Letter case counts for the place names and the boring words: "Bombay" and "very" are flagged,
// while "bombay", "turkey", "Very" and "MANY" are not.
TEST(WordListStyles, Cases) {
  LintGroup group = group_of_rows(parsel::word_list_styles_rows());
  // Each row gives the text, the flagged spans and the replacements. Two spans may share one
  // replacement, as Leningrad and Petrograd do. "DF" stands three times in the U+00DF row, but
  // only the free-standing one is expected.
  const RuleCase cases[] = {
      {"an Amateur Expert", {"Amateur Expert"}, {}},
      {"the standard option", {"standard option"}, {}},
      {"I would argue that it works", {"I would argue that"}, {}},
      {"It works, so to speak.", {"so to speak"}, {}},
      {"It works. So to speak of it.", {}, {}},
      {"so to speak", {}, {}},
      {"to a certain degree", {"to a certain degree"}, {}},
      {"very many", {"very", "many"}, {}},
      {"Very good", {}, {}},
      {"MANY people", {}, {}},
      {"We moved to Bombay.", {"Bombay"}, {"Mumbai"}},
      {"in Canton", {"Canton"}, {"Guangzhou"}},
      {"in bombay", {}, {}},
      {"Leningrad and Petrograd", {"Leningrad", "Petrograd"}, {"Saint Petersburg"}},
      {"the Ivory Coast", {"Ivory Coast"}, {"Côte d'Ivoire"}},
      {"Turkey", {"Turkey"}, {"Türkiye"}},
      {"roast turkey", {}, {}},
      // letters joined to a code's digits
      {"the letter (U+00DF) and the sign +DF, not DF itself", {"DF"}, {"CDMX"}},
      // authors' initials in a list of names
      {"Andrews DF, Hertzberg AM (1985), Data. Mantel N, Hankey DF wrote it.", {}, {}},
      {"Smith lived in DF, then Puebla.", {"DF"}, {"CDMX"}},
  };
  expect_rule_cases(group, cases);
}

// A verb with its particle is no oxymoron; the noun the two make is, and so
// are the other pairs of the list.
TEST(WordListStyles, OxymoronsNeedTheNounOfAVerbAndParticle) {
  LintGroup group = group_of_rows(parsel::word_list_styles_rows());
  const RuleCase cases[] = {
      {"Build down in suit. Empty spaces can be filled with any card.", {}, {}},
      {"In regards to rank, you can build up, build down, or build up and down.", {}, {}},
      {"Players build down from the King.", {}, {}},
      {"The arms race gave way to a build down of forces.", {"build down"}, {}},
      {"They called the cuts their nuclear build down.", {"build down"}, {}},
      {"He is an amateur expert.", {"amateur expert"}, {}},
      {"Such games are increasingly less popular.", {"increasingly less"}, {}},
      {"The ring was found missing.", {"found missing"}, {}},
  };
  // "Build down" is a verb in the first three rows and a noun in the next two, so metadata pinned
  // by spelling, as in with_past_verbs, could not tell them apart.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// The verbs of the place-name cases pinned: the ones told in the past, and
// a participle that is also a past form ("located").
Document with_past_verbs(const std::string& text) {
  const DictWordMetadata p = with_tag(verb_meta(VerbFormFlags::PRETERITE), UPOS::VERB);
  // The entries follow the sentences of the test below. A new case that hangs on a past verb needs
  // that verb here; present forms such as "is" and "becomes" are not pinned.
  return document_with_words(text, {{"sailed", p},
                                    {"invaded", p},
                                    {"caused", p},
                                    {"declared", p},
                                    {"was", p},
                                    {"traded", p},
                                    {"lived", p},
                                    {"moved", p},
                                    {"came", p},
                                    {"became", p},
                                    {"located", p},
                                    {"began", p},
                                    {"centered", p},
                                    {"fell", p}});
}

// A date alone does not excuse an old name. Malacca passes with "16th century" and is flagged with
// "21st century", though both sentences use "sailed". Bombay is flagged with "since 1990",
// although 1990 is earlier than the 1995 given in its message, because "has grown" speaks of the
// present.
TEST(WordListStyles, OldPlaceNamesInTheirTime) {
  LintGroup group = group_of_rows(parsel::word_list_styles_rows());
  // The date may stand in a neighbouring sentence: before the name in the Tatars row, after it in
  // the Kiev row. A plain quantity such as 75,000 dates nothing. The Cyprus row keeps "located",
  // pinned as past, from outweighing "is".
  const RuleCase cases[] = {
      // the old name where the sentence speaks of its time, or gives the new one beside it
      {"Formerly Upper Volta, it is a country in West Africa.", {}, {}},
      {"Kampuchea (known in English as Cambodia) is a kingdom.", {}, {}},
      {"In the 16th century, traders sailed to Malacca.", {}, {}},
      {"Tatars lived there from the 15th century. They invaded Poland, which caused wars with Turkey.", {}, {}},
      {"East Timor declared independence in 1975 but was overrun.", {}, {}},
      {"The 1100s kingdom traded with Burma.", {}, {}},
      {"With the independence of Burma in 1948, a movement began that continues.", {}, {}},
      {"It was centered in Kiev. In the 13th century it fell.", {}, {}},
      // a year set apart at the end dates the entry, whatever its tense
      {"Burma becomes independent from United Kingdom, 1948", {}, {}},
      {"The Gang of Four are arrested in Peking, 1976. Gliere is born in Kiev (1875).", {}, {}},
      {"Burma is a member, 2004", {"Burma"}, {"Myanmar"}},
      {"Independence Day in Burma", {"Burma"}, {"Myanmar"}},
      // today's place, though the sentence or its paragraph is dated
      {"Bombay has grown since 1990.", {"Bombay"}, {"Mumbai"}},
      {"We moved to Bombay in 2001.", {"Bombay"}, {"Mumbai"}},
      // the old name opening an institution's own name
      {"It trades on the Bombay Stock Exchange. In Bombay I met him.", {"Bombay"}, {"Mumbai"}},
      {"In the 21st century we sailed to Malacca.", {"Malacca"}, {"Melaka"}},
      {"They came in 1228 from what is today northeastern Burma.", {"Burma"}, {"Myanmar"}},
      {"Cyprus became a republic in 1960. It is an island country located south of Turkey.", {"Turkey"}, {"Türkiye"}},
      {"It had 75,000 people. They moved to Bombay.", {"Bombay"}, {"Mumbai"}},
  };
  expect_rule_cases(group, cases, &with_past_verbs);
}

TEST(WordListStyles, LintShapes) {
  LintGroup group = group_of_rows(parsel::word_list_styles_rows());
  // A place message has two forms: with the year of the change, as for Mumbai, or with "now" and
  // no year, as for Guangzhou. The quotation marks belong to the expected text, curly around
  // "very" and straight elsewhere.
  const LintShapeCase cases[] = {
      {"an Amateur Expert", "'Amateur Expert' is an oxymoron.", LintKind::Miscellaneous, 31},
      {"I would argue that", "You're hedging.", LintKind::Miscellaneous, 31},
      {"very", "“very” is a boring word. Try something a little more exotic.", LintKind::Enhancement, 127},
      {"Bombay", "This place has been officially known as 'Mumbai' since 1995", LintKind::WordChoice, 31},
      {"Canton", "This place is now officially known as 'Guangzhou'", LintKind::WordChoice, 31},
  };
  expect_lint_shapes(group, cases);
}

}  // namespace
