// Curated rules through `grammar_check` with the real dictionary and models:
// each case's text draws the rule's finding with its suggestions.
#include <gtest/gtest.h>

#include <string>

#include "grammar/grammar_check.h"
#include "native/support/grammar_smoke.h"

namespace {

TEST(CuratedRulesSmoke, TableRulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"We left without further adieu.", "further adieu", {"further ado"}},
      {"imo it works", "imo", {"in my opinion"}},
      {"IMHO it works", "IMHO", {"In my humble opinion", "In my honest opinion"}},
      {"any body can come", "any body", {"anybody"}},
      {"We flew to cape town.", "cape town", {"Cape Town"}},
      {"I am bias.", "bias", {"biased"}},
      {"I write on wordpress.", "wordpress", {"WordPress"}},
  };
  expect_grammar_findings(cases, "British");
}

TEST(CuratedRulesSmoke, WordChoiceDialectAndNumberRulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"It was the least worse option.", "least worse", {"least worst", "least bad", "less bad"}},
      {"I washed the my car.", "the my", {"my", "the"}},
      {"It is a highly toted product.", "toted", {"touted"}},
      {"We live on the 2ND floor.", "ND", {"nd"}},
      {"He snuck in.", "snuck", {"sneaked"}},
      {"It was too big of a deal.", "big of a", {"big a"}},
      {"I went into sleep early.", "into", {"to"}},
      {"You peaked my interest.", "peaked", {"piqued"}},
      {"Ofcourse it works.", "Ofcourse", {"Of course"}},
      {"I wish I can go.", "can", {"could"}},
      {"It was the best movie of all times.", "times", {"time"}},
      {"They went at war.", "at", {"to"}},
      {"We met at 5 am in the morning.", " am in the morning", {" am", " in the morning"}},
      {"It all happened behind the scene.", "scene", {"scenes"}},
      {"Pages 4--7 are missing.", "--", {"\u2013"}},
      {"Your the best.", "Your", {"You're", "You are"}},
      {"I hope on a bus every day.", "hope", {"hop"}},
      {"We ate an aubergine.", "aubergine", {"eggplant"}},
      {"she left early. then he came home.", "then", {"Then"}},
  };
  expect_grammar_findings(cases);
  const GrammarSmokeCase british[] = {
      {"We ate an eggplant.", "eggplant", {"aubergine"}},
      {"We filled the car with gasoline.", "gasoline", {"petrol"}},
  };
  expect_grammar_findings(british, "British");
}

// Texts where another rule also covers the same words: one of the findings
// must be the rule's own.
TEST(CuratedRulesSmoke, SharedSpansHoldTheRulesOwnFinding) {
  const GrammarSmokeCase cases[] = {
      {"I think the the answer is yes.", "the the", {"that the", "the"}},
      {"She got the most number of votes.", "most number", {"highest number", "largest number", "maximum number"}},
  };
  for (const GrammarSmokeCase& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, "American");
    ASSERT_FALSE(out.error) << c.text;
    const std::string text = c.text;
    bool found = false;
    for (const mq::GrammarIssue& issue : out.issues)
      found =
          found || (text.substr(issue.from, issue.to - issue.from) == c.flagged && issue.suggestions == c.suggestions);
    EXPECT_TRUE(found) << c.text;
  }
}

std::string forty_one_words() {
  std::string text = "This";
  for (int i = 1; i < 41; ++i) text += i % 2 ? " long" : " sentence";
  return text + ".";
}

TEST(CuratedRulesSmoke, PunctuationAndPhraseRulesReachTheGrammarCheck) {
  const std::string long_sentence = forty_one_words();
  const GrammarSmokeCase cases[] = {
      {"Wait..", "..", {"..."}},
      {"It costs 5$.", "5$", {"$5"}},
      {"However it rained.", "However", {"However,"}},
      {"my fav song", "fav", {"favorite"}},
      {"I am fed up of it.", "of", {"with"}},
      {"It is in the last days.", "last", {"last few"}},
      {"I don`t know.", "don`t", {"don't"}},
      {"I don't know how install it", "how", {"how to"}},
      {"from two point of views", "point of views", {"points of view"}},
      {"I see him everyday.", "everyday", {"every day"}},
      {"someone elses book", "elses", {"else's"}},
      {"let him to go", " to", {""}},
      {"They will arrive to Paris tomorrow.", "to", {"at", "in"}},
      {"We have a cure against the fever.", "against", {"for"}},
      {"I bough a new car.", "bough", {"bought"}},
      {"After two weeks later we met.", "After two weeks later", {"Two weeks later", "After two weeks"}},
      {"He is not longer here.", "not", {"no"}},
      {"This criteria is wrong.", "criteria", {"criterion"}},
  };
  expect_grammar_findings(cases);
  const GrammarSmokeCase british[] = {{"my fav song", "fav", {"favourite"}}};
  expect_grammar_findings(british, "British");
}

TEST(CuratedRulesSmoke, MessagesOfWholeSentenceRules) {
  struct Case {
    std::string text;
    std::string message;
    bool expected;
  };
  const Case cases[] = {
      {forty_one_words(), "This sentence is 41 words long.", true},
      // Off by default: the contraction is left alone.
      {"Don't go.", "Consider expanding this contraction.", false},
  };
  for (const Case& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, "American");
    ASSERT_FALSE(out.error) << c.text;
    bool found = false;
    for (const mq::GrammarIssue& issue : out.issues) found = found || issue.message == c.message;
    EXPECT_EQ(found, c.expected) << c.text;
  }
}

TEST(CuratedRulesSmoke, VerbFormCaseAndPrepositionRulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"He did went home.", "went", {"go"}},
      {"The childs played.", "childs", {"children"}},
      {"It was barely unusable.", "unusable", {"usable"}},
      {"I use nasa data.", "nasa", {"NASA"}},
      {"despite he was tired", "he was", {"him being", "his being"}},
      {"They where late.", "where", {"were"}},
      {"the late 90's", "90's", {"'90s"}},
      {"Apart form the cost, it works.", "form", {"from"}},
      {"I did it by my own.", "by my own", {"on my own", "by myself"}},
      {"We paid for the price.", "for ", {""}},
      {"The door was off limit.", "limit", {"limits"}},
      {"Vice-versa, it works.", "Vice-versa", {"Vice versa"}},
      {"It is most prettier.", "most prettier", {"prettier", "prettiest"}},
      {"Read pages 12-14 now.", "-", {"\u2013"}},
      {"We left in march.", "march", {"March"}},
      {"I could of gone.", "could of", {"could have"}},
      {"She is good in math.", "in", {"at"}},
      {"It was at this day and age.", "at", {"in"}},
      {"I like these kind of things.", "kind", {"kinds"}},
      {"He pled guilty.", "pled", {"pleaded"}},
      {"It took many hrs.", "hrs", {"hours"}},
      {"It is bigger then me.", "then", {"than"}},
      {"I we went home.", "I we", {"I", "we"}},
      {"He shot himself on the foot.", "on the foot", {"in the foot"}},
  };
  expect_grammar_findings(cases);
}

TEST(CuratedRulesSmoke, IdiomWordFormAndPronounRulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"The jar was chalk full of sweets.", "chalk full", {"chock-full"}},
      {"She left the door slightly a jar.", "a jar", {"ajar"}},
      {"Long time ago, we met.", "Long time ago", {"A long time ago"}},
      {"Yes, i'm late.", "i'm", {"I'm"}},
      {"Have you every been there?", "every", {"ever"}},
      {"He accused him for lying.", "for", {"of"}},
      {"If I would have known, I would have come.", "would have", {"had"}},
      {"The dog wagged it's tail.", "it's", {"its"}},
      {"She is a friend of me.", "me", {"mine"}},
      {"We did a mistake.", "did", {"made"}},
      {"I have lived here since three years.", "since three years", {"for three years", "since three years ago"}},
      {"You could safe money.", "safe", {"save"}},
      {"They were caught in viscous cycles.", "viscous cycles", {"vicious circles"}},
      {"We moved to Bombay.", "Bombay", {"Mumbai"}},
  };
  expect_grammar_findings(cases);
}

}  // namespace
