// Rules that weigh the words around the match: you before a noun, not only it
// is, dissemble among technical words, plural damages, they're for there or
// their.
#include <gtest/gtest.h>

#include "engine/linting/confusions/context_weighed.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

DictWordMetadata object_pronoun() {
  DictWordMetadata m = pronoun_meta();
  m.pronoun->is_object = true;
  return m;
}
DictWordMetadata third_singular_subject() {
  DictWordMetadata m = pronoun_meta();
  m.pronoun->is_subject = true;
  m.pronoun->is_singular = true;
  m.pronoun->person = Person::Third;
  return m;
}
DictWordMetadata noun_and_verb() {
  DictWordMetadata m = noun_meta();
  m.verb = VerbData{};
  return m;
}

Document context_document(const std::string& text) {
  return document_with_words(text, {{"car", noun_meta()},
                                    {"login", noun_meta()},
                                    {"to", preposition_meta()},
                                    {"guys", noun_meta(true)},
                                    {"Gentiles", noun_meta(true)},
                                    {"give", verb_meta(VerbFormFlags::LEMMA)},
                                    {"money", noun_meta()},
                                    {"ride", noun_and_verb()},
                                    {"roads", noun_meta(true)},
                                    {"them", object_pronoun()},
                                    {"it", third_singular_subject()},
                                    {"the", determiner_meta()},
                                    {"roof", noun_meta()},
                                    {"yourself", pronoun_meta()},
                                    {"how", noun_meta()},
                                    {"surprize", noun_meta()},
                                    {"me", object_pronoun_meta()},
                                    {"profess", with_tag(noun_meta(), UPOS::VERB)},
                                    {"storm", noun_meta()}});
}

TEST(ContextWeighed, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(context_weighed_rows());
  const RuleCase cases[] = {
      // PossessiveYour
      {"It is in you car", {"you"}, {"your", "you're a", "you're an"}},
      {"You car is red", {"You"}, {"Your", "You're a", "You're an"}},
      {"you guys", {}, {}},
      {"you ride", {}, {}},
      {"I will give you money", {}, {}},
      {"and you yourself went", {}, {}},
      {"with you it is", {}, {}},
      {"to you how gladly", {}, {}},
      {"You surprize me", {}, {}},
      {"which you profess to feel", {}, {}},
      {"You login to the car", {}, {}},
      // a people named in the plural beside "you"; a plural thing it owns
      {"I speak to you Gentiles, not of you roads", {"you"}, {"your", "you're a", "you're an"}},
      // a noun and a plural of persons beside "you" name them
      {"I do no business with you car folks.", {}, {}},
      {"We could do well without you; but you men think yourselves of such consequence.", {}, {}},
      // "you" and a noun called out, set off by commas or cried; the same
      // words owned in a sentence are still found
      {"Right, you roads, go.", {}, {}},
      {"Come, you roads\nthat tend.", {}, {}},
      {"You car, go!", {}, {}},
      {"Stop, you car is red", {"you"}, {}},
      // NotOnlyInversion
      {"not only it is", {"it is"}, {"is it"}},
      {"Not only they were", {"they were"}, {"were they"}},
      {"not only I am", {"I am"}, {"Am i"}},
      {"not only is it", {}, {}},
      // DissembleDisassemble
      {"He tried to dissemble the firmware", {"dissemble"}, {"disassemble"}},
      {"They dissembled the engine.", {"dissembled"}, {"disassembled"}},
      {"The DISSEMBLY crash", {"DISSEMBLY"}, {"DISASSEMBLY"}},
      {"Don't dissemble, just tell the truth", {}, {}},
      {"The DISSEMBLER crashed", {}, {}},
      {"The code. He dissembled.", {}, {}},
      // Damages
      {"The storm caused damages to the roof.", {"damages"}, {"damage"}},
      {"DAMAGES were high.", {"DAMAGES"}, {"DAMAGE"}},
      {"Damages, all over.", {"Damages"}, {"Damage"}},
      {"The salt damages roads", {}, {}},
      {"it damages them", {}, {}},
      {"He sued for damages after the settlement.", {}, {}},
      {"They paid the damages.", {}, {}},
      {"paid the damages", {"damages"}, {"damage"}},
      {"The damage was done.", {}, {}},
      // the kinds of damages the law awards, the words of a court
      {"Some states do not allow the exclusion of incidental or consequential damages.", {}, {}},
      {"The court awarded damages.", {}, {}},
      {"The flood caused damages downstream.", {"damages"}, {"damage"}},
      // TheyreConfusions
      {"It's over they're.", {"they're"}, {"there"}},
      {"Over THEY'RE", {"THEY'RE"}, {"THERE"}},
      {"over they\u2019re", {"they\u2019re"}, {"there"}},
      {"They\u2019re house is big.", {"They\u2019re"}, {"Their"}},
      {"They're house is big.", {"They're"}, {"Their"}},  // any apostrophe
      {"they're garden", {"they're"}, {"their"}},
      {"They're House", {}, {}},
      {"over theyre", {}, {}},
      {"over they\u2019re house", {"they\u2019re"}, {"there"}},
  };
  expect_rule_cases(group, cases, &context_document);
}

std::span<const RuleRow> row_named(std::string_view name) {
  for (size_t i = 0; i < context_weighed_rows().size(); ++i)
    if (context_weighed_rows()[i].name == name) return context_weighed_rows().subspan(i, 1);
  return {};
}

// Over the full word data: a noun called out at the end of the sentence,
// after a pause or an adverb, names whom the speaker addresses, and a verb in
// its plain form after a singular agrees with "you", as "you" and a plural
// before "and your" cry out at them; a noun owned after a
// preposition, or before a verb that agrees with it, is still found.
TEST(ContextWeighed, PossessiveYourLeavesANounCalledOut) {
  LintGroup group = group_of_rows(row_named("PossessiveYour"));
  const RuleCase cases[] = {
      {"Yes, yes I would\u2026 you monster.", {}, {}},
      {"Well... you monster.", {}, {}},
      {"That's right, run away you cowards.", {}, {}},
      {"I would\u2026 you car is red.", {"you"}, {}},
      {"I left the keys away in you car.", {"you"}, {}},
      {"Is that you car?", {"you"}, {}},
      {"You canna change the laws of physics, Captain!", {}, {}},
      {"You car needs a wash.", {"You"}, {}},
      {"You youngsters and your newfangled plasma shunts.", {}, {}},
      {"It is in you cars and your house.", {"you"}, {}},
      {"You car and your house are red.", {"You"}, {}},
      // a plural opening the sentence before a verb that agrees with it is
      // a subject with "you"; a noun cried out, in quotes too
      {"You soldiers think you can win. You idiots never listen.", {}, {}},
      {"\u201cYou murderer!\u201d she cried. \"You fool!\" he said.", {}, {}},
      {"You car needs a wash. \u201cYou sister sings well.\u201d", {"You", "You"}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// Over the full word data: a noun that is a verb too, after "you" opening
// the sentence and before a verb that agrees with a singular noun alone, is
// the thing "your" owns; "you" with its verb inside another clause, or
// before an object, stays.
TEST(ContextWeighed, PossessiveYourFindsANounThatIsAVerbToo) {
  LintGroup group = group_of_rows(row_named("PossessiveYour"));
  const RuleCase cases[] = {
      {"You name is on the list.", {"You"}, {"Your"}},
      {"You dog has fleas.", {"You"}, {"Your"}},
      {"You father was angry.", {"You"}, {"Your"}},
      {"You book seems long.", {"You"}, {"Your"}},
      {"You sister sings well.", {"You"}, {}},
      {"What you need is rest.", {}, {}},
      {"All you want is love.", {}, {}},
      {"You water plants every day.", {}, {}},
      {"You mean it is over?", {}, {}},
      {"You dog barks all night.", {}, {}},
      {"You Name is a tool.", {}, {}},
      {"then the patent license\nyou grant is extended.", {}, {}},
      {"It was late.\nYou name is on the list.", {"You"}, {"Your"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// Over the full word data: after "they're" a word that can be an adjective,
// a preposition or a participle is what they are unless a noun follows it.
TEST(ContextWeighed, TheyreConfusionsLeavesAPredicate) {
  LintGroup group = group_of_rows(row_named("TheyreConfusions"));
  const RuleCase cases[] = {
      {"When they're past, I'm sure he will welcome me.", {}, {}},
      {"They're new here.", {}, {}},
      {"They're past the gate.", {}, {}},
      {"They're new car is red.", {"They're"}, {"Their"}},
      {"They're house is big.", {"They're"}, {"Their"}},
      {"They're past mistakes haunt them.", {"They're"}, {"Their"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
