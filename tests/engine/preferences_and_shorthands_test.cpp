// Dialect and form preferences (in/on the cards, pled/pleaded), time
// abbreviations, then/than and degree adverbs before "less".
#include <gtest/gtest.h>

#include "engine/linting/style/preferences_and_shorthands.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// An adverb marked for degree, shared by "very", "too", "quite", "really" and "so". The flag alone
// does not decide a finding: "very less" is reported, while "really less" and "so less" are
// expected to pass.
DictWordMetadata degree_adverb() {
  DictWordMetadata m;
  m.adverb = AdverbData{};
  m.adverb->is_degree = true;
  return m;
}
// An adjective in the comparative degree, used for "bigger" so that "bigger then me" can be read
// as a comparison. Setting the degree relies on adjective_meta having filled in the adjective
// part.
DictWordMetadata comparative() {
  DictWordMetadata m = adjective_meta();
  m.adjective->degree = Degree::Comparative;
  return m;
}
// Data with no word class at all. "a" is entered this way, so the "a min" case, which expects
// "minute", does not lean on a determiner tag.
DictWordMetadata word_only() { return DictWordMetadata{}; }

// Supplies the classes that the number of a time unit and the comparison cases turn on.
// Capitalised "Too" and "Quite" have entries of their own because cases open with them.
Document shorthand_document(const std::string& text) {
  // "many" is a determiner with the quantifier flag on top, while "the" is a plain determiner. The
  // cases expect the difference to show: "many hrs" becomes "hours" and "the hrs" becomes "hour".
  DictWordMetadata quantifier = determiner_meta();
  quantifier.determiner->is_quantifier = true;
  // A plain adverb for "quickly", with no degree flag set. "more quickly then they" is thus a
  // comparison marked by "more" and not by the adverb's own data.
  DictWordMetadata adverb;
  adverb.adverb = AdverbData{};
  return document_with_words(text, {{"the", determiner_meta()},
                                    {"a", word_only()},
                                    {"many", quantifier},
                                    {"very", degree_adverb()},
                                    {"too", degree_adverb()},
                                    {"Too", degree_adverb()},
                                    {"quite", degree_adverb()},
                                    {"Quite", degree_adverb()},
                                    {"really", degree_adverb()},
                                    {"so", degree_adverb()},
                                    {"bigger", comparative()},
                                    {"quickly", adverb}});
}

TEST(PreferencesAndShorthands, TheExamplesOfEachRule) {
  // No dialect is passed here, and the cards cases expect the American preference.
  LintGroup group = group_of_rows(preferences_and_shorthands_rows());
  // The number before a unit picks its form: "1 hrs" gives "hour", and both "5 hrs" and "1.5 hrs"
  // give "hours". In "5hrs" the replacement starts with a space, so the result reads "5 hours".
  // Where a text has several findings, the last list holds the replacements of the first one, as
  // with "pled" and "PLED".
  const RuleCase cases[] = {
      // InOnTheCards, American
      {"That is not on the cards.", {"on"}, {"in"}},
      {"It is in the cards.", {}, {}},
      {"It's on the card.", {}, {}},
      {"He is on these cards.", {}, {}},
      {"it's\non the cards", {"on"}, {"in"}},
      // PreferPleaded (PreferPled is on here too: every rule of the group is)
      {"He pled guilty and then PLED again.", {"pled", "PLED"}, {"pleaded"}},
      {"She Pleaded.", {"Pleaded"}, {"Pled"}},
      // ExpandTimeShorthands
      {"It took 5 hrs", {"hrs"}, {"hours"}},
      {"1 hrs", {"hrs"}, {"hour"}},
      {"1.5 hrs", {"hrs"}, {"hours"}},
      {"a min", {"min"}, {"minute"}},
      {"5hrs", {"hrs"}, {" hours"}},
      {"5-min", {"min"}, {"minutes"}},
      {"the hrs", {"hrs"}, {"hour"}},
      {"many hrs", {"hrs"}, {"hours"}},
      {"5 HRS", {}, {}},
      // the unit's symbol after a numeral; the shorthand after a word
      {"It waits 100ms, then 250 ms.", {}, {}},
      {"It waits many ms and 5 msecs.", {"ms", "msecs"}, {"milliseconds"}},
      // a table's cell after a cell, not after a sentence
      {"Australia\n\n.AX\n\n20 min\n\nIt waits.\n\n30 min", {"min"}, {"minutes"}},
      // ThenThan
      {"bigger then me", {"then"}, {"than"}},
      {"bigger then that", {}, {}},
      {"more quickly then they", {"then"}, {"than"}},
      {"now and than", {"than"}, {"then"}},
      {"Than again", {"Than"}, {"Then"}},
      // VeryLess
      {"very less", {"very less"}, {"a lot less", "far less", "much less"}},
      {"Too less", {"Too less"}, {"Too few", "Too little"}},
      {"Quite less", {"Quite less"}, {"Quite a bit less", "Quite a lot less"}},
      {"really less", {}, {}},
      {"so less", {}, {}},
  };
  expect_rule_cases(group, cases, &shorthand_document);
}

// The degree adverbs come from the curated word data.
// VeryLess and a time's shorthand before a noun, with the curated words.
TEST(PreferencesAndShorthands, OnTheCuratedWords) {
  LintGroup group = group_of_rows(preferences_and_shorthands_rows());
  // A numeral is what parts the look-alikes: "least min - 1" names a variable and is left alone,
  // while "at least 5 min - 1 more" is a time. In the last row only "hour", for "hrs", is listed
  // although three pieces are covered.
  const RuleCase cases[] = {
      {"It costs too less.", {"too less"}, {"too few", "too little"}},
      {"It is very less.", {"very less"}, {"a lot less", "far less", "much less"}},
      {"It costs much less.", {}, {}},
      {"It costs slightly less.", {}, {}},
      // a minimum's or a variable's name after a determiner
      {"Set it with the min option; a cluster has at least min points, or least min - 1 neighbors.", {}, {}},
      {"A cluster starts at a point with at least *min* - 1 neighbors.", {}, {}},
      {"It took the hrs; at least 5 min - 1 more; a min option.", {"hrs", "min", "min"}, {"hour"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// Checks that the preferred preposition turns round with the dialect: British takes "on the
// cards", American and Australian take "in the cards". The message is compared as well, since it
// names the dialect.
TEST(PreferencesAndShorthands, TheCardsFollowTheDialect) {
  struct DialectCase {
    DialectFlags dialect;
    const char* text;
    // An empty list means the text already suits the dialect.
    std::vector<std::string> covered;
    // Left empty when no finding is expected; it is not compared then.
    const char* message;
  };
  // The capitals row shows that the message takes its preposition in the case of the text, "ON"
  // for "IN", while "the cards" stays in small letters.
  const DialectCase cases[] = {
      {DialectFlags::BRITISH,
       "It is in the cards.",
       {"in"},
       "Use `on the cards` instead of `in the cards` in British English."},
      {DialectFlags::BRITISH, "It is on the cards.", {}, ""},
      {DialectFlags::BRITISH,
       "IS IN THE CARDS",
       {"IN"},
       "Use `ON the cards` instead of `IN the cards` in British English."},
      {DialectFlags::AUSTRALIAN,
       "It is on the cards.",
       {"on"},
       "Use `in the cards` instead of `on the cards` in Australian English."},
      {DialectFlags::AMERICAN,
       "That is not on the cards.",
       {"on"},
       "Use `in the cards` instead of `on the cards` in American English."},
  };
  for (const DialectCase& c : cases) {
    // The dialect goes in when the group is built, so each case needs a group of its own.
    LintGroup group = group_of_rows(preferences_and_shorthands_rows(), RuleInputs{nullptr, c.dialect});
    const std::vector<Found> found = findings(group, plain_document(c.text));
    // All findings are gathered, so an extra one from another rule of the group fails the case
    // too.
    std::vector<std::string> covered;
    for (const Found& f : found) covered.push_back(f.covered);
    EXPECT_EQ(covered, c.covered) << c.text;
    // A failed EXPECT_EQ does not end the test, so the list may be empty here even when a finding
    // was expected. Reading its first element would then be out of bounds.
    if (!found.empty()) {
      EXPECT_EQ(found[0].message, c.message) << c.text;
    }
  }
}

}  // namespace
