// ItsContraction, LetsConfusion and PhrasalVerbAsCompoundNoun over pinned
// word data (PhrasalVerbAsCompoundNoun looks its split forms up in the
// curated dictionary).
#include <gtest/gtest.h>

#include "engine/linting/pronouns/contraction_rules.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

Document its_document(const std::string& text) {
  const DictWordMetadata det = with_tag(determiner_meta(), UPOS::DET);
  const DictWordMetadata aux = with_tag(verb_meta(VerbFormFlags::PAST_PARTICIPLE), UPOS::AUX);
  DictWordMetadata best = with_tag(adjective_meta(), UPOS::ADJ);
  DictWordMetadata tail = with_tag(noun_meta(), UPOS::NOUN);
  DictWordMetadata own = with_tag(adjective_meta(), UPOS::ADJ);
  DictWordMetadata easy = with_tag(adjective_meta(), UPOS::ADJ);
  DictWordMetadata to = with_tag(preposition_meta(), UPOS::PART);
  DictWordMetadata think = with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB);
  DictWordMetadata friday = with_tag(noun_meta(), UPOS::PROPN);
  DictWordMetadata products = with_tag(noun_meta(true), UPOS::NOUN);
  DictWordMetadata running = with_tag(verb_meta(VerbFormFlags::PROGRESSIVE), UPOS::VERB);
  DictWordMetadata going = running;
  DictWordMetadata costs = with_tag(noun_meta(true), UPOS::NOUN);
  DictWordMetadata stated = with_tag(verb_meta(VerbFormFlags::PAST_PARTICIPLE), UPOS::VERB);
  DictWordMetadata goal = with_tag(noun_meta(), UPOS::NOUN);
  // A noun the tagger took for a modal, and a verb the dictionary knows.
  DictWordMetadata kin = with_tag(noun_meta(), UPOS::AUX);
  DictWordMetadata rained = with_tag(verb_meta(VerbFormFlags::PAST), UPOS::VERB);
  DictWordMetadata composed = stated;
  DictWordMetadata members = with_tag(noun_meta(true), UPOS::NOUN);
  return document_with_words(text, {{"a", det},
                                    {"been", aux},
                                    {"best", best},
                                    {"worst", best},
                                    {"tail", tail},
                                    {"own", own},
                                    {"intended", own},
                                    {"easy", easy},
                                    {"important", easy},
                                    {"to", to},
                                    {"see", think},
                                    {"think", think},
                                    {"doubt", think},
                                    {"hope", think},
                                    {"Friday", friday},
                                    {"Apple", friday},
                                    {"products", products},
                                    {"running", running},
                                    {"going", going},
                                    {"being", with_tag(verb_meta(VerbFormFlags::PROGRESSIVE), UPOS::AUX)},
                                    {"of", preposition_meta()},
                                    {"wet", with_tag(adjective_meta(), UPOS::ADJ)},
                                    {"costs", costs},
                                    {"stated", stated},
                                    {"goal", goal},
                                    {"kin", kin},
                                    {"rained", rained},
                                    {"composed", composed},
                                    {"data", goal},
                                    {"members", members},
                                    {"staff", tail},
                                    {"use", tail},
                                    {"This", det},
                                    {"is", with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::AUX)}});
}

std::span<const RuleRow> only(std::string_view name) {
  for (size_t i = 0; i < contraction_rules_rows().size(); ++i)
    if (contraction_rules_rows()[i].name == name) return contraction_rules_rows().subspan(i, 1);
  return {};
}

TEST(ContractionRules, ItsContraction) {
  LintGroup group = group_of_rows(only("ItsContraction"));
  const RuleCase cases[] = {
      {"I think its a good idea.", {"its"}, {"it's", "it has"}},
      {"Its been a while.", {"Its"}, {"It's", "It has"}},
      {"The firm did its best.", {}, {}},
      {"The dog wagged its tail.", {}, {}},
      {"at its best, at its worst", {}, {}},
      {"The company and its own staff", {}, {}},
      {"its intended use", {}, {}},
      {"I hope its Friday.", {"its"}, {"it's"}},
      {"I think its Apple products", {}, {}},
      {"its easy to see", {"its"}, {}},
      {"its important to see", {}, {}},
      {"its running costs", {}, {}},
      {"its going to rain", {}, {}},
      {"its stated goal", {}, {}},
      // a word hyphened into one modifier before a noun
      {"Mutt uses its built-in pager and its hard-coded path.", {}, {}},
      // a file's name after the participle stands for its noun
      {"a Release file and its stated Release.gpg file", {}, {}},
      {"of its being a wet night", {}, {}},
      // after a preposition a word that can be a noun is its head
      {"the card to its left or three spaces to its left", {}, {}},
      {"It moved in its place.", {}, {}},
      {"To its credit, I think its been worth it.", {"its"}, {"it's", "it has"}},
      {"its being a wet night", {"its"}, {}},
      // the object of a verb that takes no clause
      {"I doubt its being a wet night", {}, {}},
      {"I think its being a wet night", {"its"}, {}},
      // a noun the tagger read as a verb is still a noun
      {"It rules among its kin.", {}, {}},
      {"I think its rained.", {"its"}, {"it's", "it has"}},
      // an aside in brackets between the participle and its noun
      {"Its composed (class type) data members", {}, {}},
      {"I think its rained (sadly) today.", {"its"}, {"it's", "it has"}},
  };
  expect_rule_cases(group, cases, &its_document);
  const char* const proper_noun = "Use `it's` (short for \"it is\") before a proper noun in this construction.";
  const LintShapeCase shapes[] = {
      {"I think its a good idea.", "Use `it's` (short for `it has` or `it is`) here, not the possessive `its`.",
       LintKind::Punctuation, 54},
      {"I hope its Friday.", proper_noun, LintKind::Punctuation, 31},
      // Both parts flag "its" before "This": the proper-noun lint is kept.
      {"I think its This", proper_noun, LintKind::Punctuation, 31},
  };
  expect_lint_shapes(group, shapes, &its_document, OtherLints::None);
}

// With the curated words: before a verb's third-person form the slip is
// the subject "it" with an "s" too many.
TEST(ContractionRules, ItsBeforeAThirdPersonVerb) {
  LintGroup group = group_of_rows(only("ItsContraction"));
  const RuleCase cases[] = {
      {"Grub measures all commands its executes into PCR 8.", {"its"}, {"it"}},
      {"I think its been worth it.", {"its"}, {"it's", "it has"}},
      {"The dog wagged its tail, and its runs are long.", {}, {}},
      // "known" before a noun describes it; naming, it takes "as"
      {"Because of its known loyalty it wagged its known tail.", {}, {}},
      {"I think its known as Rex, and its called Rex.", {"its", "its"}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

Document lets_document(const std::string& text) {
  DictWordMetadata us = object_pronoun_meta();
  DictWordMetadata go = verb_meta(VerbFormFlags::LEMMA);
  DictWordMetadata make = go;
  DictWordMetadata going = verb_meta(VerbFormFlags::PROGRESSIVE);
  DictWordMetadata them = object_pronoun_meta();
  DictWordMetadata see = go;
  return document_with_words(text, {{"us", us},
                                    {"them", them},
                                    {"go", go},
                                    {"make", make},
                                    {"going", going},
                                    {"see", see},
                                    {"the", determiner_meta()},
                                    {"him", object_pronoun_meta()}});
}

TEST(ContractionRules, LetsConfusion) {
  LintGroup group = group_of_rows(only("LetsConfusion"));
  const RuleCase cases[] = {
      {"let's us go", {"let's us"}, {"lets us", "let's"}},
      {"lets go", {"lets"}, {"let's", "let us"}},
      {"lets going", {}, {}},
      {"lets make them", {"lets"}, {"let's", "let us"}},
      {"let's go", {}, {}},
      {"let go him", {}, {}},
      {"Let go him", {"Let"}, {"Let's", "Let us"}},
      {"Let go of him", {}, {}},
      {"Let go!", {}, {}},
      {"let see the map", {"let"}, {"let's", "let us"}},
  };
  expect_rule_cases(group, cases, &lets_document);
  // Over the full word data: "let" as the verb of its own clause, with its
  // subject or a particle, is no "let's".
  const RuleCase in_prose[] = {
      {"He lets out a brief sigh before he goes on.", {}, {}},
      {"We let out the others in solitary.", {}, {}},
      {"You take the chip and let out a grin.", {}, {}},
      {"They will let us know.", {}, {}},
      {"Come on, lets see the map.", {"lets"}, {"let's", "let us"}},
      {"Lets make a deal.", {"Lets"}, {"Let's", "Let us"}},
      // releasing: "let go" before "of" or the sentence's end
      {"Xander: Let go! Let go of me, he said.", {}, {}},
  };
  expect_rule_cases(group, in_prose, [](const std::string& text) { return engine_document(text); });
  const LintShapeCase shapes[] = {
      {"let's us go", "`let's` stands for `let us`, so including another pronoun is redundant.", LintKind::Repetition,
       31},
  };
  expect_lint_shapes(group, shapes, &lets_document, OtherLints::None);
}

Document compound_document(const std::string& text) {
  DictWordMetadata files = noun_meta(true);
  files.verb = VerbData{};
  files.verb->verb_form = VerbFormFlags::THIRD_PERSON_SINGULAR;
  DictWordMetadata failed = verb_meta(VerbFormFlags::PRETERITE);
  DictWordMetadata to = preposition_meta();
  return document_with_words(text, {{"backup", noun_meta()},
                                    {"plugin", noun_meta()},
                                    {"Plugin", noun_meta()},
                                    {"setup", noun_meta()},
                                    {"to", to},
                                    {"need", verb_meta(VerbFormFlags::LEMMA)},
                                    {"my", determiner_meta()},
                                    {"files", files},
                                    {"a", determiner_meta()},
                                    {"the", determiner_meta()},
                                    {"failed", failed},
                                    {"architecture", noun_meta()},
                                    {"back-up", noun_meta()},
                                    {"gallon", noun_meta()},
                                    {"dragon", noun_meta()},
                                    {"and", conjunction_meta()},
                                    {"storage", noun_meta()},
                                    {"recovery", noun_meta()},
                                    {"restore", verb_meta(VerbFormFlags::LEMMA)},
                                    {"Backup", noun_meta()},
                                    {"tools", noun_meta(true)},
                                    {"of", preposition_meta()},
                                    {"now", adverb_meta()},
                                    {"also", adverb_meta()},
                                    {"Avoid", verb_meta(VerbFormFlags::LEMMA)},
                                    {"or", conjunction_meta()}});
}

TEST(ContractionRules, PhrasalVerbAsCompoundNoun) {
  LintGroup group = group_of_rows(only("PhrasalVerbAsCompoundNoun"));
  const RuleCase cases[] = {
      {"I need to backup my files.", {"backup"}, {"back up"}},
      {"Make a backup now.", {}, {}},
      {"the backup failed", {}, {}},
      {"We want to backup files.", {"backup"}, {"back up"}},
      {"plugin architecture", {}, {}},
      // Before a noun the compound is a noun modifier unless "to" asks for the verb.
      {"Plugin architecture", {}, {}},
      {"Backup tools help.", {}, {}},
      {"Open the login screen and not backup mechanisms.", {}, {}},
      {"to back-up files", {}, {}},
      {"to gallon files, to dragon files", {}, {}},
      {"(backup)", {}, {}},
      {"storage and backup files", {}, {}},
      {"backup of files", {}, {}},
      // one of two modifiers joined before a noun; a part of a hyphenated name
      {"Avoid backup or restore files.", {}, {}},
      {"We want to backup or restore files.", {"backup"}, {"back up"}},
      {"See also setup-git-server now.", {}, {}},
      // joined to a word that is only a noun; joined to a verb
      {"See \u201cBackup and recovery\u201d.", {}, {}},
      {"Backup and restore the files.", {"Backup"}, {"Back up"}},
  };
  expect_rule_cases(group, cases, &compound_document);
}

// On prose as the grammar check reads it: a compound at the end of a noun
// phrase, after a determiner and its modifiers or a name's words, is the
// noun; after "to" it is still the verb.
TEST(ContractionRules, PhrasalVerbAsCompoundNounInNounPhrases) {
  LintGroup group = group_of_rows(only("PhrasalVerbAsCompoundNoun"));
  const RuleCase cases[] = {
      {"To enable the External Tools plugin, select Preferences.", {}, {}},
      {"## Configure the external tools plugin", {}, {}},
      {"## Enable Snippets Plugin", {}, {}},
      {"To enable the Snippets plugin:", {}, {}},
      {"There is also a scanned printout of that announcement.", {}, {}},
      {"I need to backup my files.", {"backup"}, {"back up"}},
      // before an auxiliary, the subject
      {"Type matters. Layout should be pretty, and backup will run nightly.", {}, {}},
      // the object of a verb that is nothing else
      {"Evacuees await pickup by a transport.", {}, {}},
      {"Go backup the files.", {"backup"}, {"back up"}},
      // the object of a finite verb whose letters spell a plural noun too;
      // a name after "to"
      {"Fast API supports fallback to slow path. Pass a callback to Setup/Teardown.", {}, {}},
      {"It helps setup the box. He wants to backup files.", {"setup", "backup"}, {}},
      // a capitalised word before another is a name's part
      {"- Robin Getz\n\nRobin Trower is born in London.", {}, {}},
      {"Backup the files.", {"Backup"}, {"Back up"}},
      // a past form before the particle makes no phrasal verb: the noun of
      // the participle, whatever comes beside it
      {"This includes arguments to builtin commands; the `unset` builtin also acts.", {}, {}},
      {"This helps us to setup commands.", {"setup"}, {"set up"}},
      // after an initialism the noun it is of; in capitals among names in
      // capitals, a name
      {"It allows password-free SSH login. Lookup functions: HLOOKUP, LOOKUP and VLOOKUP.", {}, {}},
      {"You may login to the SSH server. I want to LOGIN now.", {"login", "LOGIN"}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
