/*
 * Checks one group of pronoun rules in two ways: on short texts whose words are tagged by hand,
 * and on full sentences tagged by the engine. The hand-tagged tests share one builder and cover
 * the replacements as well as the message, kind and priority of a lint. The prose tests build the
 * same group again and look at the two rules that depend most on the sentence around them, the
 * article before a possessive name and "it's" for "its".
 */
#include <gtest/gtest.h>

#include "engine/linting/pronouns/pronoun_forms.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Sets the part-of-speech tag and leaves the word without verb, noun or other class data. This
// suits words that matter just as neighbours, such as "wagged" before "it's tail".
DictWordMetadata tag_only(UPOS tag) {
  DictWordMetadata m;
  m.pos_tag = tag;
  return m;
}

// Builds a subject pronoun from its person and number. "we" is first person plural, "he" is third
// person singular, and "You" is second person with neither number set, as the word can be either.
// Object forms such as "me" come from object_pronoun_meta instead.
DictWordMetadata pronoun(std::optional<Person> person, bool plural, bool singular = false) {
  DictWordMetadata m;
  m.pronoun = PronounData{};
  m.pronoun->is_subject = true;
  m.pronoun->person = person;
  // The number flags are written only when true; otherwise they keep the state PronounData starts
  // with, and are not set to false.
  if (plural) m.pronoun->is_plural = true;
  if (singular) m.pronoun->is_singular = true;
  return m;
}

// A possessive noun whose spelling flags come from the caller. "London's" gets title case and
// "paris's" lower case, and that is the contrast the cases use: "the" is redundant in "the
// London's population", but "the paris's" is left alone.
DictWordMetadata possessive_noun(OrthographyFlags orth) {
  DictWordMetadata m = noun_meta();
  m.noun->is_possessive = true;
  m.orth_info = orth;
  return m;
}

// Tags the words of the hand-made cases. The spelling of an entry counts: "You" is a subject and
// "you" an object, so "You r" and "Has you" use different data. Some words share one entry and
// still differ in outcome, as "him" and "her" do after "friend of", so those rules also look at
// the word itself.
Document with_word_data(const std::string& text) {
  const DictWordMetadata we = pronoun(Person::First, true);
  const DictWordMetadata you = pronoun(Person::Second, false);
  const DictWordMetadata i = pronoun(Person::First, false, true);
  const DictWordMetadata he = pronoun(Person::Third, false, true);
  const DictWordMetadata they = pronoun(Person::Third, true);
  const DictWordMetadata object = object_pronoun_meta();
  // A noun with both its class data and the NOUN tag, shared by the words that follow "it's".
  // "tail" and "time" are the same to the tagger here, yet "wagged it's tail" is a slip and "It's
  // time to go." is not.
  const DictWordMetadata noun = with_tag(noun_meta(), UPOS::NOUN);
  return document_with_words(
      text, {{"wagged", tag_only(UPOS::VERB)},
             {"for", tag_only(UPOS::ADP)},
             {"own", tag_only(UPOS::ADJ)},
             {"tail", noun},
             {"sake", noun},
             {"name", noun},
             {"color", noun},
             {"time", noun},
             {"half", noun},
             {"quarter", noun},
             {"past", tag_only(UPOS::ADJ)},
             {"is", with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::AUX)},
             {"to", tag_only(UPOS::PART)},
             {"faded", with_tag(verb_meta(VerbFormFlags::PRETERITE), UPOS::VERB)},
             {"And", tag_only(UPOS::CCONJ)},
             {"calling", verb_meta(VerbFormFlags::PROGRESSIVE)},
             {"decide", verb_meta(VerbFormFlags::LEMMA)},
             {"was", verb_meta(VerbFormFlags::PRETERITE)},
             {"were", verb_meta(VerbFormFlags::PRETERITE)},
             {"did", verb_meta(VerbFormFlags::PRETERITE)},
             {"of", preposition_meta()},
             {"By", preposition_meta()},
             {"we", we},
             {"We", we},
             {"WE", we},
             {"You", you},
             {"you", object},
             {"they", they},
             {"I", i},
             {"he", he},
             {"me", object},
             {"us", object},
             {"him", object},
             {"them", object},
             {"her", object},
             {"it", object},
             {"Me", object},
             {"London's", possessive_noun(OrthographyFlags::TITLECASE | OrthographyFlags::APOSTROPHE)},
             {"Internet's", possessive_noun(OrthographyFlags::TITLECASE | OrthographyFlags::APOSTROPHE)},
             {"paris's", possessive_noun(OrthographyFlags::LOWERCASE | OrthographyFlags::APOSTROPHE)}});
}

TEST(PronounForms, Cases) {
  LintGroup group = group_of_rows(parsel::pronoun_forms_rows());
  const RuleCase cases[] = {
      {"The dog wagged it's tail.", {"it's"}, {"its"}},
      {"for it's own sake", {"it's"}, {"its"}},
      {"It's name is Rex.", {"It's"}, {"Its"}},
      {"It's time to go.", {}, {}},
      {"It's half past nine, it's quarter past ten.", {}, {}},
      {"And it's color is red", {"it's"}, {"its"}},
      {"And it's color faded", {}, {}},
      {"well it's various", {"it's"}, {"its"}},
      {"it's bob", {}, {}},
      // a name after it is what "it" is
      {"\"It's Death, sir.\" It's Rincewind. And it's color is red", {"it's"}, {"its"}},
      {"Whom is calling?", {"Whom"}, {"Who"}},
      {"WHOM will decide", {"WHOM"}, {"WHO"}},
      {"whomever can", {"whomever"}, {"whoever"}},
      {"whomsoever is", {"whomsoever"}, {"whosoever"}},
      {"the guests, each of whom was tired", {}, {}},
      {"many of whom were", {}, {}},
      // the object of a preposition, or of a verb whose own subject follows
      {"some of whom were", {}, {}},
      {"the former of whom was", {}, {}},
      {"By whom can I have heard it?", {}, {}},
      {"Whom did he ever want?", {}, {}},
      {"Whom can we trust?", {}, {}},
      {"Whom did decide?", {"Whom"}, {"Who"}},
      {"whom the", {}, {}},
      {"whatever that I do", {" that"}, {""}},
      {"whoever who came", {" who"}, {""}},
      {"Whatever that they've said", {" that"}, {""}},
      {"whatever that is", {}, {}},
      {"whatever which", {" which"}, {""}},
      {"we r", {"we r"}, {"we are", "we're"}},
      {"You r", {"You r"}, {"You are", "You're"}},
      {"they r", {"they r"}, {"they are", "they're"}},
      {"WE r", {"WE r"}, {"WE ARE", "WE'RE"}},
      {"we R", {"we R"}, {"we ARE", "we'RE"}},
      {"we  r", {"we  r"}, {"we  are", "we're"}},
      {"I r", {}, {}},
      {"he r", {}, {}},
      {"a friend of me", {"me"}, {"mine"}},
      {"enemies of them", {"them"}, {"theirs"}},
      {"friends of him", {"him"}, {"his"}},
      {"a friend of her", {}, {}},
      {"a friend of it", {}, {}},
      {"a friend of Me", {}, {}},
      {"Has we finished?", {"Has"}, {"Have"}},
      {"HAS I", {"HAS"}, {"HAVE"}},
      {"So has we", {}, {}},
      {"Has you", {}, {}},
      {"they dint", {"dint"}, {"didn't"}},
      {"I DINT", {"DINT"}, {"DIDN'T"}},
      {"dogs dint", {}, {}},
      {"the London's population", {"the "}, {""}},
      {"the Internet's reach", {}, {}},
      {"the internet\u2019s reach", {}, {}},
      {"the paris's", {}, {}},
  };
  // These texts see only the hand-made data; a sentence that needs real tagging belongs in the
  // prose tests below.
  expect_rule_cases(group, cases, with_word_data);
}

TEST(PronounForms, LintShapes) {
  LintGroup group = group_of_rows(parsel::pronoun_forms_rows());
  // One text for each message, with its kind and priority. The texts are short because the wording
  // is what counts here; where each rule starts and stops is settled by the table above. The
  // priorities differ between rules, from 31 for "its" to 127 for "Whom", so a change to one row
  // should not move the others.
  const LintShapeCase cases[] = {
      {"wagged it's tail",
       "Use the possessive pronoun `its` (without an apostrophe) to show ownership. The word `it's` (with an "
       "apostrophe) is a contraction of 'it is' or 'it has' and should not be used to indicate possession.",
       LintKind::Agreement, 31},
      {"Whom is calling?", "“Whom” is used for the object of a verb and “who” is used for the subject of a verb.",
       LintKind::Grammar, 127},
      {"whatever which", "The relative pronoun is not needed here.", LintKind::Redundancy, 127},
      {"we r", "Use the full verb or the contraction after this pronoun.", LintKind::WordChoice, 40},
      {"friends of him", "Use `his` instead of `him`.", LintKind::Grammar, 31},
      {"Has we", "Use `have` with first-person singular or plural pronouns.", LintKind::Agreement, 31},
      {"they dint", "Consider using `didn't` here.", LintKind::Typo, 63},
      {"the London's", "The definite article `the` is redundant before a proper noun in the possessive.",
       LintKind::Redundancy, 127},
  };
  expect_lint_shapes(group, cases, with_word_data);
}

// On prose as the grammar check reads it: a name written in small letters
// is a common noun, and "the" before its possessive is its own article.
TEST(PronounForms, TheProperNounPossessiveInProse) {
  // The rows are the same as in the hand-tagged tests, so these cases test how the rule copes with
  // the tags of engine_document.
  LintGroup group = group_of_rows(pronoun_forms_rows());
  // The covered text takes in the space after the article, so deleting "The " leaves "Minotaur's
  // lair is dark." with no gap. The rows work in pairs: "the Flemish and the Walloon's" keeps its
  // article, but "Ghent and the London's" loses it. In the last row, "the PR's" and "the FBI's"
  // pass in the same sentence in which "the London's" is caught.
  const RuleCase cases[] = {
      {"These complexes offer only one exit in the minotaur's lair.", {}, {}},
      {"The Minotaur's lair is dark.", {"The "}, {""}},
      // joined to a name that takes the article, as a people's name does
      {"It came of the Flemish and the Walloon's fights.", {}, {}},
      {"It came of Ghent and the London's fights.", {"the "}, {""}},
      // an initialism read letter by letter keeps its article
      {"Find the status on the PR's page; the FBI's agents met the London's mayor.", {"the "}, {""}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// A clause of it's and one noun that ends the sentence there is "it is";
// with a verb after the noun, or after a verb, it's is the possessive.
TEST(PronounForms, ItsPossessiveInProse) {
  LintGroup group = group_of_rows(pronoun_forms_rows());
  const RuleCase cases[] = {
      {"If it stinks, it's chemistry. If it doesn't work, it's physics.", {}, {}},
      {"\"It's today!\" said Piglet.", {}, {}},
      {"If it stinks, it's smell lingers.", {"it's"}, {"its"}},
      {"The dog wagged it's tail.", {"it's"}, {"its"}},
      // an adverb after it, or a plural or mass noun ending a clause that a
      // verb of thinking or saying opens: "it" is that thing
      {"I think it's mostly mutation. I know it's nuts. I guess it's luck.", {}, {}},
      {"I know it's name.", {"it's"}, {"its"}},
      {"It's likely several revisions old now.", {}, {}},
      // a noun opening the clause, then a determiner or "that": "it" is it
      {"In this new decade, it’s time the American people get a say.", {}, {}},
      {"It’s family that first instills the love of learning.", {}, {}},
      {"It’s tail was long.", {"It’s"}, {"Its"}},
      {"The dog wagged it’s tail the whole time.", {"it’s"}, {"its"}},
      // the same after a conjunction joining clauses, and before a comma
      // and the next clause's conjunction
      {"War isn't a good life, but it's life. It's war, and it's hell.", {}, {}},
      {"It was war, but it's color is red.", {"it's"}, {"its"}},
      {"It was war, and it's color is red.", {"it's"}, {"its"}},
      // no verb before the clause ends: "its" would head a phrase no verb
      // goes with; after "think" the same
      {"It's typical Republic weaponry: far better. It's hard being the only woman here.", {}, {}},
      {"Anyway, I think it's time for the last leg of my journey.", {}, {}},
      {"I think it's color is red. It's owner is away.", {"it's", "It's"}, {"its"}},
  };
  // The text is handed over whole, as several rows hold more than one sentence and the rule has to
  // judge each clause apart.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
