// Phrases built wrongly or with one wrong word: apostrophe characters, else's,
// fascinated by, self- twice, plurals on the wrong noun, adverb for
// adjective, missing be and to, allow to, let to, through away, brandish,
// deny an offer, reason of, dig under the hood, mixed bad, everyday.
#include <gtest/gtest.h>

#include "engine/linting/phrases/phrase_structure.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// `him`, `her`, `it`, `them` and `us` all get this metadata, but `brandished him` is flagged while
// `brandished her`, `brandished it` and `brandished them` are not. The object flag alone does not
// decide that rule.
DictWordMetadata object_pronoun() {
  DictWordMetadata m = pronoun_meta();
  m.pronoun->is_object = true;
  return m;
}
// Used for `he`, so that `brandished he` tests a pronoun that is marked as a subject and must not
// be flagged.
DictWordMetadata subject_pronoun() {
  DictWordMetadata m = pronoun_meta();
  m.pronoun->is_subject = true;
  return m;
}
// Starts from empty metadata, so `fully` is a degree adverb and nothing else. `quickly` and `very`
// get the plain adverb metadata in the table below.
DictWordMetadata degree_adverb() {
  DictWordMetadata m;
  m.adverb = AdverbData{};
  m.adverb->is_degree = true;
  return m;
}
// Gives `accounting` both a noun and an -ing verb reading. The case `a fully accounting of` needs
// a word that looks like a verb form but stands where an article and an adverb lead up to it.
DictWordMetadata progressive_noun() {
  DictWordMetadata m = noun_meta();
  m.verb = VerbData{};
  m.verb->verb_form = VerbFormFlags::PROGRESSIVE;
  return m;
}
// Stands for the -s form. `works` uses it in the clause `learn how it works`, which must stay
// silent, unlike the base form in `Learn how install it`.
DictWordMetadata third_person_verb() { return verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR); }
// Shared by `themselves` and `itself`, though `self-harm to themselves` is flagged and `self-harm
// itself` is not. The difference comes from the wording, as the metadata is the same.
DictWordMetadata reflexive() {
  DictWordMetadata m = pronoun_meta();
  m.pronoun->is_reflexive = true;
  return m;
}
// The verb data is present but no form is set here, unlike the builders that name a form such as
// LEMMA or PROGRESSIVE.
DictWordMetadata noun_and_verb() {
  DictWordMetadata m = noun_meta();
  m.verb = VerbData{};
  return m;
}

// One table serves the cases of every rule in the first test, so changing a row for one rule can
// change the outcome for another. `the`, for example, appears in the cases for denied offers,
// reasons and `everyday` alike. Spellings such as `About`, `THE` and `LEAVING` have rows beside
// their small-letter forms; a new case in other capitals may need its own row as well.
Document builds_document(const std::string& text) {
  const DictWordMetadata obj = object_pronoun();
  return document_with_words(text, {{"about", preposition_meta()},
                                    {"About", preposition_meta()},
                                    {"by", preposition_meta()},
                                    {"WITH", preposition_meta()},
                                    {"in", preposition_meta()},
                                    {"at", preposition_meta()},
                                    {"him", obj},
                                    {"her", obj},
                                    {"it", obj},
                                    {"them", obj},
                                    {"us", obj},
                                    {"he", subject_pronoun()},
                                    {"fully", degree_adverb()},
                                    {"quickly", adverb_meta()},
                                    {"accounting", progressive_noun()},
                                    {"careful", adjective_meta()},
                                    {"likely", adjective_meta()},
                                    {"later", adjective_meta()},
                                    {"drivers", noun_meta(true)},
                                    {"install", verb_meta(VerbFormFlags::LEMMA)},
                                    {"works", third_person_verb()},
                                    {"the", determiner_meta()},
                                    {"THE", determiner_meta()},
                                    {"an", determiner_meta()},
                                    {"a", determiner_meta()},
                                    {"leaving", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"LEAVING", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"themselves", reflexive()},
                                    {"itself", reflexive()},
                                    {"very", adverb_meta()},
                                    {"things", noun_meta(true)},
                                    {"bug",
                                     [] {
                                       // `bug` has the same base verb form as `install`, plus a
                                       // noun reading. That makes `how bug closing changelogs are
                                       // identified` a real test: a rule that looked only for a
                                       // base verb after `how` would wrongly ask for `to` there.
                                       DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
                                       m.noun = NounData{};
                                       return m;
                                     }()},
                                    {"closing", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"changelogs", noun_meta(true)},
                                    {"life", noun_meta()},
                                    {"our", possessive_meta()},
                                    // read as a verb alone, as the word data has it
                                    {"lives", third_person_verb()},
                                    {"use", noun_and_verb()},
                                    {"this", determiner_meta()},
                                    {"tasks", noun_meta(true)},
                                    {"clothes", noun_meta(true)},
                                    {"see", verb_meta(VerbFormFlags::LEMMA)}});
}

TEST(PhraseStructure, TheExamplesOfEachRule) {
  // The group holds the rows of all these rules at once, so each text is read by the whole set and
  // not just by the rule named above its section.
  LintGroup group = group_of_rows(phrase_structure_rows());
  // Spans show where an edit lands. For a missing word the span is the word before the gap and the
  // suggestion is the text to add, with its leading space: `should` with ` be` makes `you should
  // be careful`. For a surplus word the span takes the space before it: removing ` to` from `let
  // him to go` leaves `let him go` with single spaces. With several spans, the suggestions are
  // those of the first, so `don;t say it;s` lists only `don't`. A span with an empty suggestion
  // list, as for `allow to do`, says nothing about replacements.
  const RuleCase cases[] = {
      // WrongApostrophe
      {"don;t", {"don;t"}, {"don't"}},
      {"it\u00B4s", {"it\u00B4s"}, {"it's"}},
      {"I`m", {"I`m"}, {"I'm"}},
      {"don;T", {"don;T"}, {"don'T"}},
      {"don; t", {}, {}},
      {"semi;colon", {}, {}},
      {"don;t say it;s", {"don;t", "it;s"}, {"don't"}},
      // ElsePossessive
      {"someone elses book", {"elses"}, {"else's"}},
      {"no one elses", {"elses"}, {"else's"}},
      {"someone else's", {}, {}},
      {"Someone Elses", {"Elses"}, {"else's"}},
      // FascinatedBy
      {"fascinated by", {}, {}},
      {"fascinated WITH", {}, {}},
      {"fascinated about", {"about"}, {"by", "with"}},
      {"Fascinated About", {"About"}, {"By", "With"}},
      // RedundantSelf
      {"self-censor themselves", {"self-censor themselves"}, {"self-censor", "censor themselves"}},
      {"self-harm to themselves", {"self-harm to themselves"}, {"self-harm", "harm to themselves"}},
      {"self-host it themselves", {"self-host it themselves"}, {"self-host it", "host it themselves"}},
      {"Self-host it themselves", {"Self-host it themselves"}, {"Self-host it", "Host it themselves"}},
      {"self-harm itself", {}, {}},
      // PluralWrongWordOfPhrase
      {"part of speeches", {"part of speeches"}, {"parts of speech"}},
      {"parts of speeches", {"parts of speeches"}, {"parts of speech"}},
      {"Point-of-views", {"Point-of-views"}, {"Points-of-view"}},
      {"flash in the pans", {"flash in the pans"}, {"flashes in the pan"}},
      {"flash-in-the-pans", {"flash-in-the-pans"}, {"flashes-in-the-pan"}},
      {"line of codes", {"line of codes"}, {"lines of code"}},
      {"bodies in whites", {"bodies in whites"}, {"bodies in white"}},
      {"part of speech", {}, {}},
      {"rules of thumb", {}, {}},
      // VerbToAdjective
      {"a fully accounting of", {"a fully accounting of"}, {}},
      // ModalBeAdjective
      {"you should careful", {"should"}, {" be"}},
      {"should careful drivers", {}, {}},
      {"the good-should careful", {}, {}},
      {"could likely", {}, {}},
      {"you can later install it", {}, {}},
      // AllowTo
      {"allows to quickly do", {"allows to quickly do"}, {}},
      {"allow to do", {"allow to do"}, {}},
      // HowTo
      {"Learn how install it", {"how"}, {" to"}},
      {"learn how it works", {}, {}},
      {"It describes how bug closing changelogs are identified", {}, {}},
      // LetToDo
      {"let him to go", {" to"}, {""}},
      {"Let everyone to leave", {" to"}, {""}},
      {"let any one to go", {" to"}, {""}},
      {"let us go", {}, {}},
      // ThrowAway
      {"through away", {"through"}, {"throw", "threw"}},
      {"Through  away", {"Through"}, {"Throw", "Threw"}},
      {"throughaway", {}, {}},
      // BrandBrandish
      {"brandished him", {"brandished"}, {"branded"}},
      {"brandished it", {}, {}},
      {"brandished them", {}, {}},
      {"brandished her", {}, {}},
      {"brandished he", {}, {}},
      // DenyOffer
      {"they denied the offer", {"denied"}, {"declined", "rejected"}},
      {"Deny an offer", {"Deny"}, {"Decline", "Reject"}},
      {"denying offers", {"denying"}, {"declining", "rejecting"}},
      {"DENIES THE OFFER", {"DENIES"}, {"DECLINES", "REJECTS"}},
      {"they denied a very generous offer", {}, {}},
      // ReasonForDoing
      {"the reason of leaving", {"of"}, {"for"}},
      {"for reasons of leaving", {}, {}},
      {"disqualified by reason of being mad", {}, {}},
      {"by the reason of leaving", {"of"}, {"for"}},
      {"FOR reasons of leaving", {}, {}},
      {"for REASONS OF LEAVING", {"OF"}, {"FOR"}},
      {"the reason \nof leaving", {}, {}},
      // DigUnderTheHood
      {"digging under the hood", {"digging"}, {"looking"}},
      {"We dug under the bonnet", {"dug"}, {"looked"}},
      {"Digs under the hood", {"Digs"}, {"Looks"}},
      // MixedBag
      {"a mixed bad", {"bad"}, {"bag"}},
      {"very mixed BAD", {"BAD"}, {"BAG"}},
      // Everyday
      {"I see him everyday.", {"everyday"}, {"every day"}},
      {"Everyday very", {"Everyday"}, {"Every day"}},
      {"everyday things", {}, {}},
      {"an every day task", {"every day"}, {"everyday"}},
      // after a determiner or a possessive it is the adjective, whatever follows
      {"in our everyday lives", {}, {}},
      {"in the everyday lives", {}, {}},
      {"he lives everyday.", {"everyday"}, {"every day"}},
  };
  // All texts go through the pinned table; the tests below use the curated words instead, where a
  // word may carry more readings than it has here.
  expect_rule_cases(group, cases, &builds_document);
}

// With the curated word data, where "very" is a degree adverb: after an
// article it is the adjective.
TEST(PhraseStructure, VerbToAdjectiveOnTheCuratedWords) {
  LintGroup group = group_of_rows(phrase_structure_rows());
  // After the first text, each silent sentence is followed by a flagged one that differs in the
  // point at issue. `his will consented` has a noun and stays silent, while `He will consented`
  // has the modal, so ` be` goes in after `will`. When changing a rule, keep both halves of a pair
  // passing: the silent one guards against false alarms, the flagged one against an exception that
  // reaches too far.
  const RuleCase cases[] = {
      {"At the very beginning of the book.", {}, {}},
      // after a possessive, "will" is a noun and no "be" is missing
      {"There were no errors in his knowledge; his will consented at once. The Lord's will consented.", {}, {}},
      {"He will consented at once.", {"will"}, {" be"}},
      // an -ing form after the modal of a wh-question is its subject
      {"What effect would encountering the problem have on the system?", {}, {}},
      {"He would encountering the problem.", {"would"}, {" be"}},
      // a past form with an object is a verb wanting "have", not "be"
      {"I may lost this battle, but not the war.", {}, {}},
      {"You should careful this time.", {"should"}, {" be"}},
      // a name and a verb in its -s form after "how" make a clause too; a
      // plural noun that spells a verb's -s form is still the object
      {"It's not clear how core git distinguishes this case from 39.", {}, {}},
      {"Learn how use git commands.", {"how"}, {" to"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// In a clause that follows its noun, the noun is the object of allow.
TEST(PhraseStructure, AllowToAfterItsObject) {
  LintGroup group = group_of_rows(phrase_structure_rows());
  // Both texts contain `you allow to arrive`, so those words cannot settle the matter. In the
  // first, `the extra time` before `you` is what is allowed; in the second only `Then` comes
  // before it, so no object is found and the phrase is flagged from `allow` to the verb.
  const RuleCase cases[] = {
      {"It grows with the extra time you allow to arrive on time.", {}, {}},
      {"Then you allow to arrive late.", {"allow to arrive"}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
