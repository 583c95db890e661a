// Clause shape and verb form: double modals, despite + finite verb, despite
// of, me and X, were/where, plural decades, in ... from now, ways to go,
// little known fact.
#include <gtest/gtest.h>

#include "engine/linting/verbs/clause_verb_forms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// The two optionals hold three states: true, false, or std::nullopt for a number left open, as
// clause_document does for the plural of "he". The writes go through m.pronoun, so pronoun_meta()
// has to deliver metadata whose pronoun part is already filled in.
DictWordMetadata personal(Person person, std::optional<bool> singular, std::optional<bool> plural) {
  DictWordMetadata m = pronoun_meta();
  m.pronoun->is_personal = true;
  m.pronoun->person = person;
  m.pronoun->is_singular = singular;
  m.pronoun->is_plural = plural;
  return m;
}
// Gives "John" a noun reading with the proper flag set. The "Me and John" cases run on that entry,
// and their outcome still turns on the sentence: "Me and John went" is reported, while "he saw me
// and John" and the verbless answer "Me and John." stay clean.
DictWordMetadata proper_noun() {
  DictWordMetadata m = noun_meta();
  m.noun->is_proper = true;
  return m;
}

// Builds a case's text into a document whose listed words carry the metadata written here. Words
// such as "could", "despite" and "ways" have no entry, so cases about them rest on what
// document_with_words supplies by itself. Changing an entry can shift the result of any case that
// contains the word, under whichever rule heading it stands.
Document clause_document(const std::string& text) {
  // Person and number set the three third-person pronouns apart, and the "despite" cases expect
  // different forms for them: "it being" or "its being", "him being" or "his being", "them being"
  // or "their being".
  const DictWordMetadata it = personal(Person::Third, true, false);
  const DictWordMetadata he = personal(Person::Third, true, std::nullopt);
  const DictWordMetadata they = personal(Person::Third, false, true);
  // "you" is marked both singular and plural, since the word serves for either number; its
  // expected forms are "you being" and "your being".
  const DictWordMetadata you = personal(Person::Second, true, true);
  const DictWordMetadata i = personal(Person::First, true, false);
  // Entries wrapped in with_tag carry a part-of-speech tag besides their dictionary reading; the
  // others have the reading alone. "raining" is marked PROGRESSIVE, and the replacements differ
  // accordingly: dropping "is" suffices in "Despite it raining", whereas "despite it is late"
  // needs "it being late". The table leaves "late" out.
  return document_with_words(text, {{"it", it},
                                    {"he", he},
                                    {"they", they},
                                    {"you", you},
                                    {"I", i},
                                    {"raining", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"John", proper_noun()},
                                    {"in", preposition_meta()},
                                    {"her", possessive_meta()},
                                    {"my", possessive_meta()},
                                    {"know", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB)},
                                    {"go", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB)},
                                    {"lost", with_tag(verb_meta(VerbFormFlags::PAST), UPOS::VERB)},
                                    {"grew", with_tag(verb_meta(VerbFormFlags::PAST), UPOS::VERB)},
                                    {"played", with_tag(verb_meta(VerbFormFlags::PAST), UPOS::VERB)},
                                    {"house", noun_meta()},
                                    {"field", noun_meta()},
                                    {"choice", noun_meta()},
                                    {"days", noun_meta()},
                                    {"music", noun_meta()},
                                    {"is", with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::AUX)},
                                    {"the", with_tag(determiner_meta(), UPOS::DET)},
                                    {"few", [] {
                                       // The lambda is called on the spot because the table needs
                                       // a finished value and the quantifier flag has to be set on
                                       // a determiner first. The entry serves "in a few days from
                                       // now", where "few" stands between the article and the unit
                                       // of time.
                                       DictWordMetadata m = determiner_meta();
                                       m.determiner->is_quantifier = true;
                                       return m;
                                     }()}});
}

// On prose as the grammar check reads it: opening a sentence that asks
// nothing, "where" opens a clause of place; in a question it is "were".
TEST(ClauseVerbForms, WhereOpeningAClauseOfPlace) {
  // The group holds the whole rule set of clause_verb_forms_rows(), not just the were/where rule,
  // so a row expecting no findings also fails if an unrelated rule of the set speaks up.
  LintGroup group = group_of_rows(clause_verb_forms_rows());
  // A row gives the text, the reported spans in order of appearance, and the replacements. Two
  // empty lists mean the text has to pass without a finding. The row "Where you happy there? They
  // where late." names two spans but lists no replacement for them.
  const RuleCase cases[] = {
      {"Where you die, I will die. Where you go, I will go.", {}, {}},
      {"Where you happy there? They where late.", {"Where", "where"}, {}},
      // a floating quantifier and a participle after "were": the verb
      {"Listening and wondering were all suspended for a time, for he was in the room.", {}, {}},
      {"I was wondering were all the keys are.", {"were"}, {"where"}},
      // a noun and a clause of its own before "were": its subject
      {"Since the sands they measured were the living seconds of a life, all the eggs were in one basket.", {}, {}},
      {"I know were the keys are.", {"were"}, {"where"}},
      {"The people we met were kind. I know the spot they said were the gold is.", {"were"}, {"where"}},
  };
  // The word data here come from engine_document, not from the table in clause_document, so these
  // rows depend on how whole sentences are tagged. The lambda narrows the call to the single text
  // argument that expect_rule_cases passes.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(ClauseVerbForms, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(clause_verb_forms_rows());
  // For decades the context picks the replacement: "in the 90's" becomes "'90s", with an
  // apostrophe for the dropped century, but "in her 90's" speaks of age and becomes "90s".
  // "1990's" is reported after "in the", while "1995's" is no decade and passes. For "In a couple
  // of weeks from now" either end may go: without "In" the rest is capitalised as "A couple of
  // weeks from now", and without "from now" it reads "In a couple of weeks". A replacement of " a"
  // on the span "have" is text to insert after that word, giving "have a ways to go".
  const RuleCase cases[] = {
      // DoubleModal
      {"could might", {"could might"}, {"could", "might"}},
      {"Could might", {"Could might"}, {"Could", "might"}},
      {"can't won't", {"can't won't"}, {"can't", "won't"}},
      {"could, might", {}, {}},
      {"only they would dare go; dare would", {"dare would"}, {"dare", "would"}},
      // DespiteItIs
      {"Despite it is raining", {"it is"}, {"being", "it", "its"}},
      {"despite it is late", {"it is"}, {"being", "it being", "its being"}},
      {"despite he was tired", {"he was"}, {"him being", "his being"}},
      {"despite you are", {"you are"}, {"you being", "your being"}},
      {"despite they were", {"they were"}, {"being", "them being", "their being"}},
      {"despite I am", {"I am"}, {"me being", "my being"}},
      // DespiteOf
      {"Despite Of", {}, {}},
      {"DESPITE of", {"DESPITE of"}, {"DESPITE", "IN SPITE of"}},
      {"despite of", {"despite of"}, {"despite", "in spite of"}},
      // SubjectPronoun
      {"Me and John went", {"Me and John"}, {"John and I"}},
      {"Me and John Smith went", {"Me and John"}, {"John and I"}},
      // a title or an answer: no verb follows
      {"Kris Kristofferson, \"Me and Bobby McGee\"", {}, {}},
      {"Who went? Me and John.", {}, {}},
      {"he saw me and John", {}, {}},
      // WereWhere
      {"They where late.", {"where"}, {"were"}},
      {"I know they where late.", {}, {}},
      {"I know were the house is", {"were"}, {"where"}},
      {"What they lost were the notes.", {}, {}},
      {"That is the house were I grew up.", {"were"}, {"where"}},
      {"We found the field were they played.", {"were"}, {"where"}},
      {"The days were long when we played.", {}, {}},
      {"The houses were old.", {}, {}},
      {"If the choice were I to make, I would go.", {}, {}},
      // PluralDecades
      {"the 1990's", {}, {}},
      {"in the 1990's", {"1990's"}, {"1990s"}},
      {"the late 1990's", {"1990's"}, {"1990s"}},
      {"1990's style", {"1990's"}, {"1990s"}},
      {"the mid-1990's", {"1990's"}, {"1990s"}},
      {"pre-1990's style", {}, {}},
      {"1990's budget", {}, {}},
      {"1995's", {}, {}},
      {"in her 90's", {"90's"}, {"90s"}},
      {"the late 90's", {"90's"}, {"'90s"}},
      {"It was the late 90's.", {"90's"}, {"'90s"}},  // the sentence's full stop stays its own
      {"It was the late 1990's. Then", {"1990's"}, {"1990s"}},
      {"in the 90's", {"90's"}, {"'90s"}},
      {"my 20's", {"20's"}, {"20s"}},
      {"her early 20's", {"20's"}, {"20s"}},
      // a sentence about money speaks of a range of numbers
      {"The share price rose into the mid-30's last year.", {"30's"}, {"30s"}},
      {"The band was big in the mid-30's and toured.", {"30's"}, {"'30s"}},
      {"Windows 10's", {}, {}},
      {"C++20's", {}, {}},
      // a number hyphened to a name in capitals is the name's part
      {"per XEDRA-40's new protocol, the B-50's wings", {}, {}},
      {"90's music", {"90's"}, {}},
      {"the 90's were loud", {"90's"}, {}},
      // no determiner before and no noun after: plurals of a figure
      {"Remove 10's singly by clicking on them.", {}, {}},
      {"Kings and 10's are removed in pairs of 20's.", {}, {}},
      {"90'S style", {"90'S"}, {"'90S"}},
      // InTimeFromNow
      {"In a couple of weeks from now",
       {"In a couple of weeks from now"},
       {"A couple of weeks from now", "In a couple of weeks"}},
      {"in 5 minutes from now", {"in 5 minutes from now"}, {"5 minutes from now", "in 5 minutes"}},
      {"in two years from now", {"in two years from now"}, {"two years from now", "in two years"}},
      {"in twenty-five minutes from now", {"in twenty-five minutes from now"}, {}},
      {"in a few days from now", {"in a few days from now"}, {"a few days from now", "in a few days"}},
      {"In about two weeks from now",
       {"In about two weeks from now"},
       {"About two weeks from now", "In about two weeks"}},
      // AWaysToGo
      {"We still have ways to go", {"have"}, {" a"}},
      {"still had ways to go home", {"had"}, {" a"}},
      {"have ways to go home", {}, {}},
      {"we have ways to go.", {"have"}, {" a"}},
      {"has ways to go before", {"has"}, {" a"}},
      // LittleKnown
      {"It's little-known fact", {"It's"}, {" a"}},
      {"it's a little known that", {" a"}, {""}},
      {"it's little known that", {}, {}},
      {"it's a little known fact", {}, {}},
  };
  // clause_document is passed as the builder, so a text is turned into a document with the fixed
  // word table before the group runs on it. A new row whose outcome depends on a word's reading
  // may need an entry in that table.
  expect_rule_cases(group, cases, &clause_document);
}

}  // namespace
