// Likewise, HyphenateNumberDay, OpenCompounds, AnalogAcousticBike,
// LookingForwardTo and RedundantAcronyms.
#include <gtest/gtest.h>

#include "engine/linting/compounds/word_spot_rules.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Pins the words whose part of speech decides a case, so that the results do not hang on how they
// would otherwise be read. "Zorbly" is left unpinned on purpose of the cases that need a word of
// no known kind: it does not stop "like wise" from being flagged, but it does stop "4 day" from
// taking a hyphen.
Document spot_document(const std::string& text) {
  // Shared by the base forms that "looking forward to" must turn into gerunds. "Free" and "dye"
  // need it most, since they can also be read as an adjective and a noun.
  const DictWordMetadata verb = verb_meta(VerbFormFlags::LEMMA);
  return document_with_words(text, {{"men", noun_meta(true)},
                                    {"work", noun_meta()},
                                    {"week", noun_meta()},
                                    {"I", pronoun_meta()},
                                    {"busy", adjective_meta()},
                                    {"long", adjective_meta()},
                                    {"waited", verb_meta(VerbFormFlags::PAST)},
                                    {"the", determiner_meta()},
                                    {"bright", adjective_meta()},
                                    {"meet", verb},
                                    {"Meet", verb},
                                    {"see", verb},
                                    {"make", verb},
                                    {"free", verb},
                                    {"dye", verb},
                                    {"meeting", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"SEEING", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"quick", adjective_meta()}});
}

// All the rules run as one group, so a row for one rule also shows that the others keep quiet on
// its text. An empty replacement list beside a flagged span does not mean that nothing is offered:
// the row with "like wise" twice leaves it empty, though the same words alone give "likewise".
TEST(WordSpotRules, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(word_spot_rules_rows());
  // Replacements follow the case of the text: "LIKE WISE" gives "LIKEWISE", "Like Wise" gives
  // "Likewise", and the mixed "lIKE wISE" falls back to lower case. For a number and "day" only
  // the gap is flagged, so replacing " " with "-" turns "4 day" into "4-day". A single newline
  // counts as such a gap, but a blank line keeps "like" and "wise" apart. Gerunds follow spelling:
  // "make" drops its e, while "dye" and "free" keep theirs. A plural noun passes its ending to the
  // acronym, so "ATM machines" gives "ATMs".
  const RuleCase cases[] = {
      // Likewise
      {"I will do like wise.", {"like wise"}, {"likewise"}},
      {"Like wise, we left early.", {"Like wise"}, {"Likewise"}},
      {"LIKE WISE", {"LIKE WISE"}, {"LIKEWISE"}},
      {"Like Wise", {"Like Wise"}, {"Likewise"}},
      {"lIKE wISE", {"lIKE wISE"}, {"likewise"}},
      {"They were like wise men.", {}, {}},
      {"like wise the", {"like wise"}, {"likewise"}},
      {"like wise zorbly", {"like wise"}, {"likewise"}},
      {"like  wise", {"like  wise"}, {"likewise"}},
      {"like\nwise", {"like\nwise"}, {"likewise"}},
      {"likewise, like-wise, like, wise, like wiser, unlike wise", {}, {}},
      {"like\n\nwise", {}, {}},
      {"like wise and like wise", {"like wise", "like wise"}, {}},
      // HyphenateNumberDay
      {"a 4 day work week", {" "}, {"-"}},
      {"a 4-day work week", {}, {}},
      {"4 days off", {}, {}},
      {"a 4 Day work week", {" "}, {"-"}},
      {"it took 4 day.", {}, {}},
      {"it took 4 day", {}, {}},
      {"four day week", {}, {}},
      {"a 4 day-long work week", {" "}, {"-"}},
      {"a 4 day\u2013long work week", {}, {}},
      {"a 4 day busy bright work week", {" "}, {"-"}},
      {"a 4 day zorbly week", {}, {}},
      {"for 3 day I waited", {" "}, {"-"}},
      {"a 4\nday work week", {"\n"}, {"-"}},
      // OpenCompounds
      {"I like it alot.", {"alot"}, {"a lot"}},
      {"Alot of people came", {"Alot"}, {"A lot"}},
      {"aLot inFact ALOT", {}, {}},
      {"upto-date", {}, {}},
      {"Infront of the house", {"Infront"}, {"In front"}},
      {"alright aswellas", {}, {}},
      {"we help eachother", {"eachother"}, {"each other"}},
      // AnalogAcousticBike (American)
      {"I ride an acoustic bike.", {"acoustic bike"}, {"pedal bike"}},
      {"ANALOG BIKE", {"ANALOG BIKE"}, {"PEDAL BIKE"}},
      {"acoustic guitar and electric bike", {}, {}},
      // LookingForwardTo
      {"I am looking forward to meet you.", {"meet"}, {"meeting"}},
      {"looking forward to meeting you", {}, {}},
      {"looking forward to see you", {"see"}, {"seeing"}},
      {"looking forward to make it", {"make"}, {"making"}},
      {"looking forward to dye it", {"dye"}, {"dyeing"}},
      {"looking forward to free it", {"free"}, {"freeing"}},
      {"Looking Forward To Meet", {"Meet"}, {"Meeting"}},
      {"LOOKING FORWARD TO SEEING", {"SEEING"}, {"SEEINGING"}},
      {"looking forward to the party", {}, {}},
      // RedundantAcronyms
      {"ATM machine", {"ATM machine"}, {"ATM", "automated teller machine", "automatic teller machine"}},
      {"ATM machines", {"ATM machines"}, {"ATMs", "automated teller machines", "automatic teller machines"}},
      {"ATM MACHINES", {"ATM MACHINES"}, {"ATMS", "AUTOMATED TELLER MACHINES", "AUTOMATIC TELLER MACHINES"}},
      {"PIN number", {"PIN number"}, {"PIN", "personal identification number"}},
      {"pin number and Pin number", {}, {}},
      {"USD dollars", {"USD dollars"}, {"USD", "US dollars"}},
      {"atm machine", {"atm machine"}, {"atm", "automated teller machine", "automatic teller machine"}},
      {"GUI interfaces", {"GUI interfaces"}, {"GUIs", "graphical user interfaces"}},
      {"GOP party", {"GOP party"}, {"GOP", "Grand Old Party"}},
      {"GOP partys", {}, {}},
  };
  // Without the pinned words, rows such as "They were like wise men." would rest on how "men"
  // happens to be read.
  expect_rule_cases(group, cases, &spot_document);
}

TEST(WordSpotRules, BritishEnglishOffersPushbikeFirst) {
  // The dialect goes in when the group is built, so each dialect needs a group of its own. The
  // group above, built without one, offers only "pedal bike" for the same sentence.
  LintGroup group = group_of_rows(word_spot_rules_rows(), RuleInputs{nullptr, DialectFlags::BRITISH});
  // The second row checks that the plural carries over to both replacements, and that "analogue"
  // and "bicycles" are matched as well as "acoustic" and "bike".
  const RuleCase cases[] = {
      {"I ride an acoustic bike.", {"acoustic bike"}, {"pushbike", "pedal bike"}},
      {"two analogue bicycles", {"analogue bicycles"}, {"push bicycles", "pedal bicycles"}},
  };
  expect_rule_cases(group, cases);
}

TEST(WordSpotRules, Messages) {
  LintGroup group = group_of_rows(word_spot_rules_rows());
  // The hyphen message takes its number from the text as written, so "4th" gives `4th-day` and
  // "2.5" gives `2.5-day`. The message for "Infront" names the lower-case `in front`, although the
  // replacement expected above for the same word is "In front".
  const LintShapeCase rows[] = {
      {"like wise", "Did you mean the closed compound `likewise`?", LintKind::WordChoice, 127},
      {"a 4 day work week", "Use a hyphen in `4-day` when forming an adjectival compound.", LintKind::Miscellaneous,
       31},
      {"a 4th day work week", "Use a hyphen in `4th-day` when forming an adjectival compound.", LintKind::Miscellaneous,
       31},
      {"a 2.5 day work week", "Use a hyphen in `2.5-day` when forming an adjectival compound.", LintKind::Miscellaneous,
       31},
      {"Infront", "`in front` should be written as two words.", LintKind::BoundaryError, 31},
      {"an acoustic bike", "Consider a more standard term.", LintKind::WordChoice, 127},
      {"looking forward to meet",
       "The verb `meet` must be in the gerund form (verb + -ing) after 'looking forward to'.", LintKind::WordChoice,
       127},
      {"ATM machine",
       "The acronym's last letter already stands for the last word. Use just the acronym or the full phrase.",
       LintKind::Redundancy, 127},
  };
  // The pinned words are needed here too: "meet" has to be read as a base-form verb, and "work
  // week" as nouns after "day", for these lints to appear.
  expect_lint_shapes(group, rows, &spot_document, OtherLints::None);
}

}  // namespace
