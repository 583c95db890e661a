// The curated set as a whole: the named registrations in their order and
// maps, the embedded settings naming exactly the registered rules, and the
// counts the finished set has.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "engine/linting/curated_rule_set.h"
#include "engine/linting/default_settings.h"
#include "engine/linting/kit/rule_rows.h"

using namespace parsel;

namespace {

// Pins the finished rule set down from three sides. The table below gives rule names with the map
// each one belongs to, and the first test walks it in step with the rows from
// curated_rule_registrations(). The second builds the group and compares the names in its three
// rule maps with the entries of the applied default settings. The third builds the group once per
// dialect and checks the map sizes, the absence of duplicate names and the number of rules
// switched on. Each test fetches what it compares, so they can run in any order.
constexpr RuleMap E = RuleMap::Chunk;
// With E this covers the maps that the table rows name. The group's third map, for sentence rules,
// is filled by no row listed here.
constexpr RuleMap P = RuleMap::Plain;

// One expected row. The name is a view into a string literal, so it stays valid for the whole run.
struct Registration {
  // Has to equal the name of the registered row exactly, letter case included. It also goes into
  // the failure messages.
  std::string_view name;
  // Compared only once the names agree, so a wrong map is reported as such and not as a missing
  // rule.
  RuleMap map;
};

// The named rules in registration order, each with the map it goes into.
constexpr Registration kRegistrations[] = {
    {"APart", E},
    {"ASomeTime", E},
    {"AWaysToGo", E},
    {"AWhile", E},
    {"AccuseOf", E},
    {"Addicting", E},
    {"AdjectiveDoubleDegree", E},
    {"AdjectiveOfA", P},
    {"AfterLater", E},
    {"Ajar", E},
    {"Akimbo", E},
    {"AllHellBreakLoose", E},
    {"AllIntentsAndPurposes", E},
    {"AllowTo", E},
    {"AmInTheMorning", E},
    {"AmountsFor", E},
    {"AnA", P},
    {"AnalogAcousticBike", E},
    {"AndTheLike", E},
    {"AnotherThingComing", E},
    {"AnotherThinkComing", E},
    {"ApartFrom", E},
    {"ArriveTo", E},
    {"AsHow", E},
    {"AsToInterrogative", E},
    {"AskNoPreposition", E},
    {"AvoidContractions", E},
    {"AvoidCurses", E},
    {"BackInTheDay", E},
    {"BareBones", E},
    {"BarelyUn", E},
    {"BeAllowed", E},
    {"BehindTheScenes", E},
    {"BestOfAllTime", P},
    {"BetterOffServed", E},
    {"BoringWords", E},
    {"Bought", E},
    {"BrandBrandish", E},
    {"ByAccident", E},
    {"ByOnesOwn", E},
    {"ByTheBook", E},
    {"CallItQuits", E},
    {"CallThem", E},
    {"Cant", E},
    {"CapitalizePersonalPronouns", P},
    {"Catch22", E},
    {"CautionaryTale", E},
    {"CeaseTo", E},
    {"ChangeTack", E},
    {"ChickenAndEgg", E},
    {"ChockFull", E},
    {"ClaimToFame", E},
    {"CloseTightKnit", E},
    {"CodeInWriteIn", E},
    {"CommaFixes", P},
    {"ComplainAsNoun", E},
    {"CompoundNouns", P},
    {"CompoundSubjectI", E},
    {"Confident", E},
    {"CorrectNumberSuffix", P},
    {"CraveFor", E},
    {"CriteriaPhenomena", P},
    {"CureFor", E},
    {"CurrencyPlacement", P},
    {"Dashes", E},
    {"DayAndAge", E},
    {"DenyOffer", E},
    {"DespiteItIs", E},
    {"DespiteOf", E},
    {"DidPast", E},
    {"Didnt", E},
    {"DigUnderTheHood", E},
    {"DiscourseMarkers", P},
    {"DisjointPrefixes", E},
    {"DoMistake", E},
    {"DotInitialisms", E},
    {"DoubleClick", E},
    {"DoubleModal", E},
    {"EllipsisLength", P},
    {"ElsePossessive", E},
    {"EverEvery", E},
    {"EverPronounRelPronoun", E},
    {"Everyday", E},
    {"ExceptOf", E},
    {"ExpandFavourite", E},
    {"ExpandMemoryShorthands", E},
    {"ExpandPeople", E},
    {"ExpandTimeShorthands", E},
    {"FallBelow", E},
    {"FarBeIt", E},
    {"FascinatedBy", E},
    {"FedUpWith", E},
    {"FeelFell", E},
    {"FellowCoRedundancy", E},
    {"FewUnitsOfTimeAgo", E},
    {"FillerWords", E},
    {"FindFine", P},
    {"FirstAidKit", E},
    {"FishNorFowl", E},
    {"FleshOutVsFullFledged", E},
    {"FootInchMinuteSecondSymbols", E},
    {"ForFreeOfCharge", E},
    {"ForNoun", E},
    {"ForSameReason", E},
    {"ForTheNthTime", E},
    {"FreePredicate", E},
    {"FriendOfMe", E},
    {"FullToTheBrim", E},
    {"GetPassGoPass", E},
    {"GoMissing", E},
    {"GoSoFarAsTo", E},
    {"GoToSleep", E},
    {"GoToWar", E},
    {"GoodAt", E},
    {"Handful", E},
    {"HandfulOfMore", E},
    {"HaveAHardTime", E},
    {"HavePronoun", E},
    {"HaveTakeALook", P},
    {"Hedging", E},
    {"HelloGreeting", E},
    {"HelpedPast", E},
    {"Hereby", E},
    {"HopHope", P},
    {"HowDoesCompared", E},
    {"HowTo", E},
    {"HyphenateNumberDay", E},
    {"IAmAgreement", E},
    {"IfWouldve", E},
    {"ImplementIn", E},
    {"InDemandInDepth", E},
    {"InFavourOfDoing", E},
    {"InOnTheCards", P},
    {"InStock", E},
    {"InTimeFromNow", E},
    {"InflectedVerbAfterTo", P},
    {"InterestedIn", E},
    {"ItLooksLikeThat", E},
    {"ItsContraction", P},
    {"ItsPossessive", E},
    {"JealousOf", E},
    {"JohnsHopkins", E},
    {"JumpTheGun", E},
    {"LeadRiseTo", E},
    {"LeavingInDroves", E},
    {"LeftRightHand", E},
    {"LessWorse", E},
    {"LetToDo", E},
    {"LetsConfusion", P},
    {"Likewise", E},
    {"LittleKnown", P},
    {"LongSentences", P},
    {"LongTimeAgo", E},
    {"LookDownOnesNose", E},
    {"LookingForwardTo", E},
    {"MassNouns", P},
    {"MeansALotTo", E},
    {"MergeWords", P},
    {"MissingPreposition", E},
    {"MissingTo", E},
    {"Misspell", E},
    {"MixedBag", E},
    {"ModalBeAdjective", E},
    {"ModalOf", E},
    {"ModalSeem", E},
    {"Months", E},
    {"MoreAdjective", E},
    {"MoreBetter", E},
    {"MostNumber", E},
    {"MostOfTheTimes", E},
    {"MultipleSequentialPronouns", E},
    {"NailInCoffin", E},
    {"NailOnTheHead", E},
    {"NakedEye", E},
    {"NeedToNoun", E},
    {"NoFrenchSpaces", P},
    {"NoLonger", E},
    {"NoLongerPronoun", E},
    {"NoMatchFor", E},
    {"NoOxfordComma", P},
    {"Nobody", E},
    {"NominalWants", E},
    {"NorModalPronoun", E},
    {"NotOnlyInversion", E},
    {"NounVerbConfusion", P},
    {"NumberSuffixCapitalization", P},
    {"NumericRangeEnDash", E},
    {"ObsessPreposition", E},
    {"OfCourse", E},
    {"OffLimits", E},
    {"OldestInTheBook", E},
    {"OnFloor", E},
    {"OnTheFence", E},
    {"OnceOrTwice", E},
    {"OneAndTheSame", E},
    {"OneOfTheSingular", E},
    {"OnesOwnAccord", E},
    {"OpenCompounds", E},
    {"OpenTheLight", E},
    {"OrthographicConsistency", E},
    {"OughtToBe", E},
    {"OutOfDate", E},
    {"OutOfTheWindow", E},
    {"OverPlus", E},
    {"OxfordComma", P},
    {"Oxymorons", E},
    {"PaleByComparison", E},
    {"PassionateAbout", E},
    {"PayForPrice", E},
    {"PhrasalVerbAsCompoundNoun", P},
    {"PiqueInterest", E},
    {"PluralWrongWordOfPhrase", E},
    {"PossessiveNoun", P},
    {"PossessiveYour", E},
    {"PreferPleaded", P},
    {"PreferPled", P},
    {"PreferSneaked", P},
    {"PreferSnuck", P},
    {"ProgressiveNeedsBe", E},
    {"PronounAre", E},
    {"PronounContraction", P},
    {"PronounInflectionBe", E},
    {"PronounKnew", E},
    {"PronounVerbAgreement", E},
    {"QuantifierNeedsOf", E},
    {"QuantifierNumeralConflict", E},
    {"QuiteQuiet", E},
    {"QuoteSpacing", P},
    {"ReasonForDoing", E},
    {"RedundantAcronyms", E},
    {"RedundantAdditiveAdverbs", E},
    {"RedundantFirsts", E},
    {"RedundantProgressiveComparative", E},
    {"RedundantSelf", E},
    {"RegimenRegiment", E},
    {"Regionalisms", P},
    {"RegularIrregulars", E},
    {"RepeatedWords", P},
    {"Respond", E},
    {"RightClick", E},
    {"RiseTheRanks", E},
    {"RogueRouge", E},
    {"RollerSkated", E},
    {"RunIntoProblemsOrTrouble", E},
    {"SafeToSave", E},
    {"SaveToSafe", E},
    {"SentenceCapitalization", P},
    {"ShootOneselfInTheFoot", E},
    {"ShowCase", E},
    {"SimplePastToPastParticiple", E},
    {"SinceDuration", E},
    {"SingleBe", E},
    {"SomeWithoutArticle", E},
    {"SomethingIs", E},
    {"SomewhatSomething", E},
    {"SoonToBe", E},
    {"SoughtAfter", E},
    {"Spaces", P},
    {"SpelledNumbers", P},
    {"SplitWords", E},
    {"SubjectPronoun", P},
    {"SuchShame", E},
    {"SummarySummery", E},
    {"TakeALookTo", E},
    {"TakeCareOf", E},
    {"TakeMedicine", E},
    {"TakePrideIn", E},
    {"ThatThan", E},
    {"ThatWhich", E},
    {"TheHowWhy", E},
    {"TheLastDays", E},
    {"TheMy", E},
    {"ThePointFor", E},
    {"TheProperNounPossessive", E},
    {"TheTheToThatThe", E},
    {"ThenThan", E},
    {"ThereOwn", E},
    {"Theres", E},
    {"ThesesThese", E},
    {"TheyreConfusions", P},
    {"ThingThink", E},
    {"ThisTypeOfThing", E},
    {"ThoughThought", E},
    {"ThriveOn", E},
    {"ThrowAway", E},
    {"ThrowBabyWithBathwater", E},
    {"ThrowRubbish", P},
    {"TillDate", E},
    {"ToAdverb", E},
    {"ToTo", E},
    {"ToTwoToo", P},
    {"ToteTout", P},
    {"Touristic", E},
    {"TransposedSpace", E},
    {"TryOnesHandAt", E},
    {"TryOnesLuck", E},
    {"UnclosedQuotes", P},
    {"UpdatePlaceNames", E},
    {"UseEllipsisCharacter", P},
    {"UseTitleCase", P},
    {"VerbToAdjective", E},
    {"VeryLess", E},
    {"VeryUnique", E},
    {"ViceVersa", E},
    {"ViciousCircle", E},
    {"ViciousCircleOrCycle", E},
    {"ViciousCycle", E},
    {"WaistWaste", E},
    {"WasAloud", E},
    {"WayTooAdjective", E},
    {"WellEducated", E},
    {"Whereas", E},
    {"WhomSubjectOfVerb", E},
    {"WidelyAccepted", E},
    {"WillNonLemma", E},
    {"WinPrize", E},
    {"WishCould", E},
    {"WithOpenArms", E},
    {"WordPressCapitalization", P},
    {"WorthToDo", E},
    {"WouldNeverHave", E},
    {"WrongNegative", E},
    {"AspireTo", P},
    {"ConvenientStore", P},
    {"Damages", P},
    {"DissembleDisassemble", P},
    {"MultipleFrequencyAdverbs", P},
    {"NoHarmNoFoul", P},
    {"PluralDecades", P},
    {"SpellCheck", P},
    {"ThereIsAgreement", P},
    {"WebScraping", P},
    {"WereWhere", P},
    {"WrongApostrophe", P},
};

// Joins names for a failure message. The separator depends on whether anything has been written
// yet, so "A" and "B" give "A, B", and an empty list gives "(none)" instead of a message that
// breaks off after its colon.
std::string listed(const std::vector<std::string_view>& names) {
  std::string out;
  // The conditional yields a plain C string, so the std::string on its right is what turns the
  // plus into a concatenation.
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out.empty() ? "(none)" : out;
}

// Walks two lists with one index into the rows. A match moves on in both lists, a mismatch only in
// the table, and the name counts as missing. With table A, B, C and rows A, C the index ends at 2,
// level with the rows, and B is reported. A row unknown to the table holds the index where it is:
// with table A, C and rows A, B, C it stays at 1, C is reported missing too, and the check after
// the loop names B. So look at the row named there first.
TEST(CuratedRegistrations, NamedRulesInTheirOrderAndMaps) {
  // Checks the table before it is used to judge the rows. The number has to change together with
  // the table, and a wrong length ends the test here, as the later reports would mislead.
  ASSERT_EQ(std::size(kRegistrations), 334u);
  const std::vector<const RuleRow*> rows = curated_rule_registrations();
  std::vector<std::string_view> missing;
  size_t at = 0;
  for (const Registration& expected : kRegistrations) {
    // The bound is tested first: once the last row has matched, the index equals rows.size() and
    // reading there would run past the end. Expected names still left at that point go to the
    // missing list.
    if (at < rows.size() && rows[at]->name == expected.name) {
      // A wrong map does not stop the walk. The index moves on regardless, so one run shows each
      // rule whose name matched but whose map did not.
      EXPECT_EQ(rows[at]->map, expected.map) << expected.name;
      ++at;
    } else {
      missing.push_back(expected.name);
    }
  }
  // The index never passes rows.size(), so a difference means that rows were left unmatched. The
  // message names the first of them, which is where the two lists part.
  EXPECT_EQ(at, rows.size()) << "registered but not in the table, or out of order: "
                             << (at < rows.size() ? rows[at]->name : "");
  // Needed beside the index check: if the rows are just the table with some names left out, the
  // index still reaches the end, and only this list shows what is absent.
  EXPECT_TRUE(missing.empty()) << "named rules missing from the set: " << listed(missing);
}

// Compares two sets of names in both directions. A rule added without a settings entry fails one
// half, an entry whose rule was renamed or removed fails the other, and the two lists are reported
// apart.
TEST(CuratedRegistrations, SettingsNameExactlyTheRegisteredRules) {
  // One dialect is enough here, since curated_rule_set_test.cpp holds the British set to the same
  // names.
  const LintGroup group = curated_rule_set_new(curated_dictionary(), DialectFlags::AMERICAN);
  // A name present in two of the maps would collapse into one entry here, so this test says
  // nothing about repeats.
  std::set<std::string> registered;
  for (const auto& e : group.plain_rules()) registered.insert(e.first);
  for (const auto& e : group.chunk_rules()) registered.insert(e.first);
  for (const auto& e : group.sentence_rules()) registered.insert(e.first);
  std::set<std::string> in_settings;
  const StructuredConfig settings = structured_settings_parse(default_rule_settings());
  const std::optional<LintGroupConfig> config = structured_settings_apply(settings);
  // Applying the settings may give no value. The test has to end then, because the loop below
  // reads through the optional.
  ASSERT_TRUE(config.has_value());
  for (const auto& entry : config->entries()) in_settings.insert(entry.first);
  // These views point into the strings of the two sets above, which live to the end of the test,
  // so the names need no copies.
  std::vector<std::string_view> unregistered, unconfigured;
  for (const std::string& n : in_settings)
    if (!registered.count(n)) unregistered.push_back(n);
  for (const std::string& n : registered)
    if (!in_settings.count(n)) unconfigured.push_back(n);
  EXPECT_TRUE(unregistered.empty()) << "settings entries without a rule: " << listed(unregistered);
  EXPECT_TRUE(unconfigured.empty()) << "rules without a settings entry: " << listed(unconfigured);
}

// Fixed totals: 143 plain, 748 chunk and 1 sentence rule make 892, and 880 of them are on, which
// leaves 12 off by default. Adding or removing a rule, moving it to another map or changing its
// default state means changing the matching number here.
TEST(CuratedRegistrations, TheFinishedSetHasItsCounts) {
  // Each dialect gets a group of its own, and both have to give the same totals.
  for (DialectFlags dialect : {DialectFlags::AMERICAN, DialectFlags::BRITISH}) {
    const LintGroup group = curated_rule_set_new(curated_dictionary(), dialect);
    EXPECT_EQ(group.plain_rules().size(), 143u);
    EXPECT_EQ(group.chunk_rules().size(), 748u);
    EXPECT_EQ(group.sentence_rules().size(), 1u);
    // A second rule under a taken name is dropped and only its name is recorded, so a clash would
    // not raise the sizes above. It shows here.
    EXPECT_TRUE(group.duplicate_names().empty());
    // Counts over the rules in the maps and not over the configuration's entries, so an entry
    // without a rule cannot raise the total.
    size_t on = 0;
    for (const auto& e : group.plain_rules()) on += group.config().is_enabled(e.first) ? 1 : 0;
    for (const auto& e : group.chunk_rules()) on += group.config().is_enabled(e.first) ? 1 : 0;
    for (const auto& e : group.sentence_rules()) on += group.config().is_enabled(e.first) ? 1 : 0;
    EXPECT_EQ(on, 880u);
  }
}

}  // namespace
