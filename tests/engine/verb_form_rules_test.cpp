// SimplePastToPastParticiple, QuantifierNumeralConflict, WorthToDo,
// WillNonLemma and MoreAdjective over pinned word data and a small
// dictionary.
#include <gtest/gtest.h>

#include "engine/linting/verbs/verb_form_rules.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/support/small_dictionary.h"

using namespace parsel;

namespace {

// Starts from determiner data because the flag is written through the determiner part, which must
// be filled before the arrow may be used. The same value serves "each", "most", "both", "no" and
// the other quantifiers, so what the rules expect of each word has to come from its spelling.
DictWordMetadata quantifier() {
  DictWordMetadata m = determiner_meta();
  m.determiner->is_quantifier = true;
  return m;
}

// Builds adjective data of one degree for both sides of the test: forms_document marks "big" as
// Positive, while forms_dictionary holds "bigger" as Comparative and "biggest" as Superlative. As
// in quantifier, the adjective part must be filled before its degree is set.
DictWordMetadata degree(Degree d) {
  DictWordMetadata m = adjective_meta();
  m.adjective->degree = d;
  return m;
}

// Holds inflected forms that the expected suggestions use, apart from the words of the sentences.
// "worth to do" expects "doing", and "most happy" expects "happiest". The list is short on purpose
// of the rows: "take" is not in it, and "will took" expects a finding without a suggestion.
// "better", "furthest" and "farthest" are expected although they are not here either, so those
// cannot come from this dictionary.
std::shared_ptr<const Dictionary> forms_dictionary() {
  auto d = std::make_shared<SmallDictionary>();
  for (const char* lemma : {"go", "seem", "make", "run", "do", "visit", "be"})
    d->add(lemma, verb_meta(VerbFormFlags::LEMMA));
  // These cover the spelling changes of the -ing form: "making" drops the e, "running" doubles the
  // n, and "doing" simply adds the ending.
  for (const char* gerund : {"doing", "making", "running", "visiting", "being"})
    d->add(gerund, verb_meta(VerbFormFlags::PROGRESSIVE));
  // The same spread for adjectives: "bigger" doubles the g, "nicer" drops the e, "happier" turns y
  // into i, and "colder" only adds the ending. "human" has no form here, and "more human" must
  // stay silent.
  for (const char* comparative : {"bigger", "nicer", "happier", "colder"})
    d->add(comparative, degree(Degree::Comparative));
  for (const char* superlative : {"happiest", "biggest"}) d->add(superlative, degree(Degree::Superlative));
  return d;
}

// Pins the reading of each listed word so that a case does not hang on the full word data.
// Spellings that differ in case have their own entries, such as "went" and "WENT" or "each" and
// "Each"; a new row that relies on a capitalised word should pin that spelling too. "bit" and
// "cut" are given as past forms alone here, without their noun readings.
Document forms_document(const std::string& text) {
  const DictWordMetadata pret = verb_meta(VerbFormFlags::PRETERITE);
  // A copy, so that only "was" becomes linking and "went", "broke" and the other past forms keep
  // the plain value. The two are told apart in the table: "shall went" is a finding, "will was" is
  // not.
  DictWordMetadata linking_pret = pret;
  linking_pret.verb->is_linking = true;
  DictWordMetadata third = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  DictWordMetadata linking_third = third;
  linking_third.verb->is_linking = true;
  // "runs" gets a noun reading beside the verb one, which makes "will runs" ambiguous, and the
  // table expects no finding for it. "makes" starts from the same data but carries a verb tag, and
  // "they will makes" must be found.
  DictWordMetadata runs = third;
  runs.noun = NounData{};
  const DictWordMetadata makes = with_tag(runs, UPOS::VERB);  // a noun too, read as a verb
  const DictWordMetadata positive = degree(Degree::Positive);
  // Only "they" and "They" carry the plural flag; "It" keeps the plain pronoun data. That is what
  // separates two rows: "It will seems odd" expects "will seem" and "seems", while "They will
  // seems odd" expects "seem" as a third suggestion.
  DictWordMetadata they = pronoun_meta();
  they.pronoun->is_plural = true;
  DictWordMetadata apples = noun_meta(true);
  return document_with_words(text, {{"went", pret},
                                    {"WENT", pret},
                                    {"broke", pret},
                                    {"struck", pret},
                                    {"walked", pret},
                                    {"cut", pret},
                                    {"woke", pret},
                                    {"came", pret},
                                    {"bit", pret},
                                    {"each", quantifier()},
                                    {"Each", quantifier()},
                                    {"most", quantifier()},
                                    {"least", quantifier()},
                                    {"both", quantifier()},
                                    {"some", quantifier()},
                                    {"every", quantifier()},
                                    {"all", quantifier()},
                                    {"any", quantifier()},
                                    {"no", quantifier()},
                                    {"apples", apples},
                                    {"pears", apples},
                                    {"characters", apples},
                                    {"disks", apples},
                                    {"red", adjective_meta()},
                                    {"and", conjunction_meta()},
                                    {"do", verb_meta(VerbFormFlags::LEMMA)},
                                    {"make", verb_meta(VerbFormFlags::LEMMA)},
                                    {"run", verb_meta(VerbFormFlags::LEMMA)},
                                    {"be", verb_meta(VerbFormFlags::LEMMA)},
                                    {"seems", third},
                                    {"goes", third},
                                    {"is", linking_third},
                                    {"was", linking_pret},
                                    {"runs", runs},
                                    {"going", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"making", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"They", they},
                                    {"they", they},
                                    {"makes", makes},
                                    {"It", pronoun_meta()},
                                    {"the", determiner_meta()},
                                    {"his", determiner_meta()},
                                    {"shown", verb_meta(VerbFormFlags::PAST_PARTICIPLE)},
                                    {"took", pret},
                                    {"beat", pret},
                                    {"big", positive},
                                    {"happy", positive},
                                    {"nice", positive},
                                    {"good", positive},
                                    {"far", positive},
                                    {"human", positive},
                                    {"cold", positive},
                                    {"hot", positive},
                                    {"well", positive},
                                    {"bigger", degree(Degree::Comparative)}});
}

// Each sentence is read by the whole group, not just by the rule it is listed under, so a row
// meant for one rule can break when another changes. Most silent rows sit near a found one and
// mark where a rule stops: "each 5 days" is found, "each 5th day" and "each 5-year term" are not.
TEST(VerbFormRules, TheExamplesOfEachRule) {
  // The small dictionary goes in as a rule input, apart from the documents, so a sentence's words
  // and the forms offered for them come from two sources. A new row may need an entry in both:
  // "more big" relies on "big" in forms_document and has "bigger" in forms_dictionary.
  LintGroup group = group_of_rows(verb_form_rules_rows(), RuleInputs{forms_dictionary(), DialectFlags::AMERICAN});
  // Two empty lists mean no finding. A covered text with an empty last list means a finding that
  // offers nothing, as for "both 2 apples", where "both 2" is covered but no replacement fits;
  // with "and 3 pears" added, "both" pairs the two nouns and the row is silent. Where several
  // suggestions are listed, they run from the repaired "will" phrase to the bare verb: "We will
  // going" gives "will go", "going", then "will be going".
  const RuleCase cases[] = {
      // SimplePastToPastParticiple
      {"I have went home.", {"went"}, {"gone"}},
      {"She's broke the record.", {"broke"}, {"broken"}},
      {"shes broke", {"broke"}, {"broken"}},
      {"I have walked.", {}, {}},
      {"They had cut it.", {}, {}},
      {"They are woke.", {}, {}},
      {"id went", {}, {}},
      {"I have WENT", {"WENT"}, {"GONE"}},
      {"I was struck by it", {}, {}},
      // "ID" in capitals is the identifier, not "I'd".
      {"Set the ID bit here.", {}, {}},
      {"Id bit it", {"bit"}, {"bitten"}},
      // the head of a hyphenated modifier is no verb
      {"All packages have bit-for-bit identical files.", {}, {}},
      {"It has bit - and hard.", {"bit"}, {"bitten"}},
      // a 'd before a past spelt as its verb is "would"; before another, "had"
      {"how we'd beat them to the moon", {}, {}},
      {"how we’d beat them", {}, {}},
      {"They have beat us.", {"beat"}, {"beaten"}},
      {"They had beat us.", {"beat"}, {"beaten"}},
      {"we'd took it", {"took"}, {"taken"}},
      // QuantifierNumeralConflict
      {"each 5 days", {"each"}, {"every"}},
      {"Each 5 days", {"Each"}, {"Every"}},
      {"every 5 days, all 3 cars, any 2, no 4", {}, {}},
      {"each one and some one", {}, {}},
      {"each five days", {"each"}, {"every"}},
      {"each 5th day", {}, {}},
      {"each 5-year term", {}, {}},
      {"at most 5 and at least 5", {}, {}},
      {"most 5", {"most 5"}, {}},
      {"both 2 apples and 3 pears", {}, {}},
      {"both 2 red apples and pears", {}, {}},
      {"both 2 apples", {"both 2"}, {}},
      // a number and a unit before a noun modify it
      {"most 8 bit characters, each 5 GB disks", {}, {}},
      {"most 8 bits", {"most 8"}, {}},
      // a number glued to its unit or to a fraction's slash measures the noun
      {"most 400mil packages, most 1/2-cup measures", {}, {}},
      {"some twenty thousand men, Some 40 people", {}, {}},
      // the first of two numbers; the number "both" became
      {"installing both 64 and 32-bit software; he made both one, and broke it", {}, {}},
      {"both 3 apples", {"both 3"}, {}},
      // WorthToDo
      {"worth to do", {"to do"}, {"doing"}},
      {"worth to make", {"to make"}, {"making"}},
      {"worth to run", {"to run"}, {"running"}},
      {"worth to be", {"to be"}, {"being"}},
      // WillNonLemma
      {"It will seems odd", {"will seems"}, {"will seem", "seems"}},
      {"They will seems odd", {"will seems"}, {"will seem", "seems", "seem"}},
      {"will goes", {"will goes"}, {}},
      {"She shall went", {"shall went"}, {"will go", "went"}},
      {"We will going", {"will going"}, {"will go", "going", "will be going"}},
      {"will making", {"will making"}, {"will make", "making", "will be making"}},
      {"the will shown and his will took", {}, {}},
      {"will took", {"will took"}, {}},
      {"will was", {}, {}},
      {"will is", {"will is"}, {}},
      // the noun after an adjective, the verb after "to"
      {"for to will is present, with good will doing service", {}, {}},
      // the end of a compound noun joined by a hyphen
      {"The good-will shown was great.", {}, {}},
      // the first part of a compound verb joined by a hyphen after it
      {"Negative N will went-align; she shall went home.", {"shall went"}, {"will go", "went"}},
      {"will runs", {}, {}},
      {"they will makes", {"will makes"}, {"will make", "makes", "make"}},
      {"Will makes tea", {}, {}},  // the name
      // MoreAdjective
      {"more big", {"more big"}, {"bigger"}},
      {"most happy", {"most happy"}, {"happiest"}},
      {"more nice", {"more nice"}, {"nicer"}},
      {"more good", {"more good"}, {"better"}},
      {"most far", {"most far"}, {"furthest", "farthest"}},
      {"more human", {}, {}},
      {"more cold than hot", {}, {}},
      {"more cold than the sea", {"more cold"}, {"colder"}},
      {"More big", {"More big"}, {"Bigger"}},
      {"more bigger", {}, {}},
      {"more well-known", {}, {}},
  };
  expect_rule_cases(group, cases, &forms_document);
}

// Over the full word data: after a pronoun or a plural, "each" and "both"
// count them, and the number after counts something else.
// Over the full word data: a noun that is a past form too, before a past
// participle, modifies it; before anything else it is the wrong form.
TEST(VerbFormRules, PastFormModifyingAParticiple) {
  // No inputs are passed here and the documents come from engine_document, because the noun
  // reading of "bit" is what matters and forms_document leaves it out.
  LintGroup group = group_of_rows(verb_form_rules_rows());
  // Both sentences have an auxiliary before "bit", so the word after it decides: the participle
  // "encoded" makes "bit" a modifier, while "the" leaves it as the main verb, to be replaced by
  // "bitten".
  const RuleCase cases[] = {
      {"The FLAGS are bit encoded and may be given in C syntax.", {}, {}},
      {"The dog has bit the man.", {"bit"}, {"bitten"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(VerbFormRules, QuantifierFloatingAfterWhatItCounts) {
  LintGroup group = group_of_rows(verb_form_rules_rows());
  // In the first row the number directly follows "each", yet "each" belongs to "you" and "forty
  // thousand" to "credits". The last row also has a pronoun, but "meet" stands between "We" and
  // "each", so "each 5 days" is still a finding.
  const RuleCase cases[] = {
      {"The port authority will give you each forty thousand credits.", {}, {}},
      {"The boys each ate 3 apples, and they both won 2 prizes.", {}, {}},
      {"We meet each 5 days.", {"each"}, {"every"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// On prose as the grammar check reads it: a contraction's spelling without
// its apostrophe after a determiner is the noun it spells.
TEST(VerbFormRules, SimplePastAfterANounSpeltAsAContraction) {
  LintGroup group = group_of_rows(verb_form_rules_rows());
  // The word before "shed" decides. After "The" it is a noun and "shook" is its correct simple
  // past. After "said" it reads as "she'd", so "broke" needs the participle "broken".
  const RuleCase cases[] = {
      {"The shed shook with the ensuing laughter.", {}, {}},
      {"He said shed broke the record.", {"broke"}, {"broken"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(VerbFormRules, Messages) {
  LintGroup group = group_of_rows(verb_form_rules_rows(), RuleInputs{forms_dictionary(), DialectFlags::AMERICAN});
  // The quantifier rule has two rows because its wording and kind differ by word: "each" is Usage
  // and names "every" as the replacement, "most" is Grammar and only advises against the word. The
  // adjective row is Style, since its message says outright that the text is no error.
  const LintShapeCase rows[] = {
      {"I have went", "Use the past participle `gone` instead of `went` when using compound tenses or passive voice.",
       LintKind::Grammar, 127},
      {"each 5 days", "Use 'every' instead of 'each' before a number.", LintKind::Usage, 127},
      {"most 5", "The word 'most' should not be used before a number.", LintKind::Grammar, 127},
      {"worth to do", "Use the `gerund` of the verb, the form that ends in `-ing`", LintKind::Grammar, 127},
      {"will goes", "`Will` and `shall` should be followed by a verb in its base form.", LintKind::Grammar, 127},
      {"more big", "This is not an error, but an inflected form of this adjective also exists", LintKind::Style, 127},
  };
  expect_lint_shapes(group, rows, &forms_document, OtherLints::None);
}

}  // namespace
