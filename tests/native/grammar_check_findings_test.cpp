// Findings of whole rules through `grammar_check` with the real
// dictionary and models, and the check's promise that unknown words are left
// to the page while the rules' findings of kind Spelling reach it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/spell/dictionary.h"
#include "grammar/grammar_check.h"
#include "native/support/grammar_smoke.h"

namespace {

TEST(GrammarCheckFindings, AcceptanceSentences) {
  const GrammarSmokeCase cases[] = {
      {"We bought apples, pears and plums.", "pears", {"pears,"}},
  };
  expect_grammar_findings(cases, "American");
}

TEST(GrammarCheckFindings, HelloWorldCountsTwoSpaces) {
  const mq::GrammarCheckOutcome out = mq::check_grammar("Hello  world.", "American");
  ASSERT_FALSE(out.error);
  bool found = false;
  for (const mq::GrammarIssue& issue : out.issues)
    found = found || issue.message == "There are 2 spaces where there should be only one.";
  EXPECT_TRUE(found);
}

// Unknown words are the page's to report: the check never runs the
// dictionary's spelling rule, so a misspelling draws no finding of kind
// Spelling.
TEST(GrammarCheckFindings, NoUnknownWordFinding) {
  for (const char* text : {"Thsi sentense has mispelled wrods.", "I need to backup my files. There is dogs."}) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(text, "American");
    ASSERT_FALSE(out.error) << text;
    for (const mq::GrammarIssue& issue : out.issues) EXPECT_NE(issue.kind, "Spelling") << text << ": " << issue.message;
  }
}

// Rules whose findings are of kind Spelling but whose words the page's spell
// checker accepts ("seams", "payed", "all be it") reach the page.
TEST(GrammarCheckFindings, SpellingKindFindingsOfTheRules) {
  const GrammarSmokeCase cases[] = {
      // phrase-correction rows
      {"What complete bullocks!", "complete bullocks", {"complete bollocks"}},
      {"It seams to be broken.", "It seams", {"It seems"}},
      {"That was a backhand compliment.", "backhand compliment", {"backhanded compliment"}},
      {"He is the bain of my existence.", "bain of my existence", {"bane of my existence"}},
      {"It is a double edged sword.", "double edged sword", {"double-edged sword"}},
      {"She is an ex-pat in Spain.", "ex-pat", {"expat"}},
      {"The plane was high-jacked.", "high-jacked", {"hijacked"}},
      {"He is a look-a-like of the king.", "look-a-like", {"lookalike", "look-alike"}},
      {"I payed the bill.", "payed", {"paid"}},
      // rule-language rules and families
      {"That line is a cliche.", "cliche", {"clich\u00e9"}},
      {"It is no hazzle at all.", "hazzle", {"hassle"}},
  };
  expect_grammar_findings(cases, "American");
}

// Findings on sentences writers wrote: each has the finding that belongs to
// it, with the right suggestions.
TEST(GrammarCheckFindings, WrittenSentencesGetTheirFinding) {
  const GrammarSmokeCase cases[] = {
      {"Not that may of us came.", "may of us", {"many of us"}},
  };
  expect_grammar_findings(cases, "American");
}

// ... and no finding that would make the sentence worse. `wrong` is a
// suggestion that must not be offered over `covered`; "" stands for a
// finding with no suggestion, nullptr for any finding at all.
TEST(GrammarCheckFindings, WrittenSentencesGetNoWrongFinding) {
  struct Case {
    const char* text;
    const char* covered;
    const char* wrong;
  } cases[] = {
      {"He have a dog.", "have", "haves"},
      {"It was the most number of people.", "most number", "numbest"},
      {"She is one of the best.", "best", nullptr},
      {"It is one of the first formal definitions.", "formal", nullptr},
      {"She led one of the office activities.", "office", nullptr},
      {"The dog wagged it's tail.", "tail", nullptr},
      {"They went to a a concert.", "a", nullptr},
      {"Not that may of us came.", "may of", nullptr},
      {"They is late.", "is", ""},
  };
  for (const Case& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, "American");
    ASSERT_FALSE(out.error) << c.text;
    const std::string text = c.text;
    for (const mq::GrammarIssue& issue : out.issues) {
      if (text.substr(issue.from, issue.to - issue.from) != c.covered) continue;
      const bool wrong = !c.wrong   ? true
                         : *c.wrong ? std::count(issue.suggestions.begin(), issue.suggestions.end(), c.wrong) > 0
                                    : issue.suggestions.empty();
      EXPECT_FALSE(wrong) << c.text << ": " << issue.message;
    }
  }
}

// "to" before a verb form is checked only where the base is no noun as well
// ("to talks"); the word list has "teach" and "go" as verbs only (WordNet's
// nouns are a pirate's name and a game).
TEST(GrammarCheckFindings, InflectedVerbAfterTo) {
  const parsel::DictWordMetadata* teach = parsel::curated_dictionary()->word_metadata_str("teach");
  ASSERT_TRUE(teach && !teach->noun) << "the word list has \"teach\" as a noun";
  const GrammarSmokeCase cases[] = {
      {"To teaches is hard.", "To teaches", {"To teach"}},
      {"It is hard to goes there.", "to goes", {"to go"}},
  };
  expect_grammar_findings(cases, "American");
}

// Degree adverbs before "less" need the word list's degree data for "too"
// and "very".
TEST(GrammarCheckFindings, DegreeAdverbBeforeLess) {
  const parsel::DictWordMetadata* too = parsel::curated_dictionary()->word_metadata_str("too");
  ASSERT_TRUE(too && too->adverb && too->adverb->is_degree && *too->adverb->is_degree)
      << "the word list has no degree-adverb data for \"too\"";
  const GrammarSmokeCase cases[] = {
      {"That is too less.", "too less", {"too few", "too little"}},
      {"That is very less.", "very less", {"a lot less", "far less", "much less"}},
  };
  expect_grammar_findings(cases, "American");
}

}  // namespace
