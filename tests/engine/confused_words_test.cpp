// One word written for another in a short phrase: apart form, change tact,
// ppl, summary/summery, scrapping the web, fall ... below, and the like.
#include <gtest/gtest.h>

#include "engine/linting/confusions/confused_words.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// The rows of all seven rules sit in one group, so a row with two empty lists expects silence from
// the other six as well as from the rule it is listed under. Elsewhere the second field is the
// flagged text and the third its replacement, which keeps the written case: "FORM" gives "FROM".
TEST(ConfusedWords, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(confused_words_rows());
  // For SummarySummery the neighbouring word decides: "summery" stays before "dress" but is
  // replaced before "box". For FallBelow the flagged text starts with the space, so replacing it
  // with nothing turns "fell 10 feet below." into "fell 10 feet." with no gap left; "below the
  // bridge" has an object and stays.
  const RuleCase cases[] = {
      // ApartFrom
      {"Apart form the cost", {"form"}, {"from"}},
      {"APART FORM", {"FORM"}, {"FROM"}},
      {"apart-form", {}, {}},
      // ChangeTack
      {"change of tact", {"tact"}, {"tack"}},
      {"a different tact", {"tact"}, {"tack"}},
      {"changing tacks", {"tacks"}, {"tack"}},
      {"changed of tact", {}, {}},
      // ExpandPeople
      {"ppl", {"ppl"}, {"people"}},
      {"Ppl and PPL", {}, {}},
      // SummarySummery
      {"a summery dress", {}, {}},
      {"summary dress", {"summary"}, {"summery"}},
      {"SUMMERY box", {"SUMMERY"}, {"SUMMARY"}},
      {"summery-above", {"summery"}, {"summary"}},
      {"financial summery", {"summery"}, {"summary"}},
      // WebScraping
      {"scrapping the web", {"scrapping"}, {"scraping"}},
      {"web-scrapping", {"web-scrapping"}, {"web-scraping"}},
      {"Webscrappers", {"Webscrappers"}, {"Webscrapers"}},
      {"webscraps", {"webscraps"}, {"webscrapes"}},
      {"scrap the website", {"scrap"}, {"scrape"}},
      {"Scrapped the site", {"Scrapped"}, {"Scraped"}},
      {"scrapping old data from the site", {"scrapping"}, {"scraping"}},
      {"scrap, then site", {}, {}},
      // FallBelow
      {"The rock fell 10 feet below.", {" below"}, {""}},
      {"fell ten metres below and", {" below"}, {""}},
      {"fell twenty-five meters below", {" below"}, {""}},
      {"fell 10 feet below the bridge", {}, {}},
      // AndTheLike
      {"and the alike", {"and the alike"}, {"and the like"}},
      {"or alike", {"or alike"}, {"or the like"}},
      {"an the like", {"an the like"}, {"and the like"}},
      {"And the likes", {"And the likes"}, {"And the like"}},
      {"And alike", {"And alike"}, {"And the like"}},
      {"and the like and like", {}, {}},
  };
  // No document builder is passed, so these phrases pin no word data of their own.
  expect_rule_cases(group, cases);
}

}  // namespace
