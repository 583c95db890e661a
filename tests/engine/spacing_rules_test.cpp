// Runs of spaces between words and after a sentence's end, and double
// quotation marks with a word right against both sides.
#include <gtest/gtest.h>

#include "engine/linting/punctuation_spacing/spacing_rules.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

TEST(SpacingRules, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(spacing_rules_rows());
  const RuleCase cases[] = {
      // Spaces
      {"Hello  world.", {"  "}, {" "}},
      {"Hello world .", {" "}, {""}},
      {"Hello world  .", {"  ", "  "}, {" "}},
      {"One. Two.", {}, {}},
      {"Hello world ,", {" "}, {}},
      // A decimal point or a name's period joined to what follows closes no sentence.
      {"at a purchase price of .125 dlrs per share.", {}, {}},
      {"each holder will receive .3322 shares.", {}, {}},
      {"the package has a .deb ending", {}, {}},
      {"Pages of a section end with .<section>. Others end with .[ch] too.", {}, {}},
      {"Press B or . to show a black screen.", {}, {}},
      // a mark spaced off after "or" or before a closing bracket is named
      {"Keys are the help (h or ?) key, status as +, - or ? and the rest. Hello world .", {" "}, {""}},
      {"We met at noon (after lunch .) and left.", {" "}, {""}},
      // or joined to other symbols: a row of characters, a grawlix
      {"The characters !\"#$%&'() sit there. This !@%$% box; it is written !; or so.", {}, {}},
      {"Stop it !\" she said. Go home !", {" ", " "}, {""}},
      {"if a ?/B1/x case exists. Hello world .", {" "}, {""}},
      // A spaced ellipsis's dots are no sentence's end.
      {"Lampoons . . . were handed about.", {}, {}},
      {"It has . . . adjectived all three.", {}, {}},
      {"Hello world . Next one.", {" "}, {""}},
      // Spaces that line up a line's label and its colon with the lines around it.
      {"Description : Discussion\nModerated   : no\nLanguage    : English", {}, {}},
      {"Name:     Ann\nCity:     Oslo", {}, {}},
      {"He said  : no", {"  "}, {" "}},
      {"Hello world. Moderated   : no", {"   "}, {" "}},
      // Spaces that carry a legend's mark or a column of words under the
      // same column of the line before or after; a stray pair beside a line
      // with nothing there, or another letter, is still flagged.
      {"- B1,B2 - blobs\n- Bi    - ignored blob\n- x     - nothing", {}, {}},
      {"* SAFE   == safe\n* SAFE+M == safe but missing", {}, {}},
      {"Bi    ignored\nTi    tree", {}, {}},
      {"for slide  usage and\ntopping the recent surveys.", {"  "}, {" "}},
      {"Bi    ignored\nTi is a tree", {"    "}, {" "}},
      {"- Bi    - ignored\n- x - nothing", {"    "}, {" "}},
      // A tab is one character: no run of spaces.
      {"Hello\tworld.", {}, {}},
      // tabs that line up a table's columns, typed as text
      {"Games: \t\t27 Ave.opp:\t1631 Result:\t\t26W + 0D  + 1L", {"  "}, {" "}},
      // NoFrenchSpaces (the run opens the second sentence, so Spaces leaves it)
      {"One.  Two.", {"  "}, {" "}},
      {"  Two.", {"  "}, {" "}},
      {"One.\tTwo.", {}, {}},
      // QuoteSpacing
      {"He said\u201CHello\u201D to me.", {"said\u201CHello"}, {}},
      {"\u201CHello\u201Dthere", {"Hello\u201Dthere"}, {}},
      {"a\u201Cb\u201Dc", {"a\u201Cb"}, {}},
      {"He said\"Hello\" to me.", {"said\"Hello"}, {}},
      {"ID\u201C5", {}, {}},
      {"said \u201CHello", {}, {}},
      {"said\u201C Hello", {}, {}},
      {"said\u201C\nHello", {}, {}},
      {"don't rock'n'roll \u2018a\u2019b", {}, {}},
  };
  expect_rule_cases(group, cases);
}

// A question mark spaced off after a phrase with no verb marks a doubtful
// entry; after a question it is still a stray space.
TEST(SpacingRules, SpacedDoubtMarks) {
  LintGroup group = group_of_rows(spacing_rules_rows());
  const RuleCase cases[] = {
      {"Field Mouse: M31 ?", {}, {}},
      {"twinkling stars: M31 ?", {}, {}},
      {"Is it raining ?", {" "}, {""}},
      {"Cock: Lep (or in CMi ??)", {}, {}},
      {"Is it ready ?", {" "}, {""}},
      {"Hello world .", {" "}, {""}},
      // doubled, it marks the doubt beside a word read as a verb too
      {"STAR (Cock): Lep (or CMi ??)", {}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) {
    return document_with_words(text, {{"Is", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::AUX)},
                                      {"Cock", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB)},
                                      {"twinkling", with_tag(verb_meta(VerbFormFlags::PROGRESSIVE), UPOS::VERB)},
                                      {"raining", with_tag(verb_meta(VerbFormFlags::PROGRESSIVE), UPOS::VERB)}});
  });
}

TEST(SpacingRules, MessagesKindsAndPriorities) {
  LintGroup group = group_of_rows(spacing_rules_rows());
  const LintShapeCase rows[] = {
      {"Hello   world.", "There are 3 spaces where there should be only one.", LintKind::Formatting, 15},
      {"Hello world .", "Unnecessary space at the end of the sentence.", LintKind::Formatting, 63},
      {"One.  Two.", "French spaces are generally not recommended.", LintKind::Formatting, 15},
      {"said\u201CHello", "A quote must be preceded or succeeded by a space.", LintKind::Formatting, 31},
  };
  expect_lint_shapes(group, rows, &plain_document, OtherLints::None);
}

}  // namespace
