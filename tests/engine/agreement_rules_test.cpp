// PronounVerbAgreement, PronounInflectionBe, OneOfTheSingular and
// ThereIsAgreement over pinned word data and a small dictionary.
#include <gtest/gtest.h>

#include "engine/linting/agreement/agreement_rules.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/support/small_dictionary.h"

using namespace parsel;

namespace {

DictWordMetadata personal(Person person, bool singular, bool plural, bool object = false) {
  DictWordMetadata m = with_tag(pronoun_meta(), UPOS::PRON);
  m.pronoun->is_personal = true;
  m.pronoun->person = person;
  if (singular) m.pronoun->is_singular = true;
  if (plural) m.pronoun->is_plural = true;
  if (object) m.pronoun->is_object = true;
  return m;
}

std::shared_ptr<const Dictionary> verbs_and_nouns() {
  auto d = std::make_shared<SmallDictionary>();
  for (const char* base : {"run", "go", "fly", "have", "don't"}) d->add(base, verb_meta(VerbFormFlags::LEMMA));
  // "haves" as the word list derives it from "have" and its plural ending.
  for (const char* third : {"runs", "goes", "flies", "has", "doesn't", "haves"})
    d->add(third, verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR));
  for (const char* plural : {"students", "boxes", "cities", "knives", "cats", "dogs", "children"})
    d->add(plural, noun_meta(true));
  for (const char* singular : {"student", "box", "city", "knife", "cat", "dog", "child"}) d->add(singular, noun_meta());
  return d;
}

Document agreement_document(const std::string& text) {
  const DictWordMetadata he = personal(Person::Third, true, false);
  const DictWordMetadata they = personal(Person::Third, false, true);
  const DictWordMetadata we = personal(Person::First, false, true);
  const DictWordMetadata i = personal(Person::First, true, false);
  const DictWordMetadata you = personal(Person::Second, true, true);
  DictWordMetadata it = he;
  DictWordMetadata aux = verb_meta(VerbFormFlags::LEMMA);
  aux.verb->is_auxiliary = true;
  DictWordMetadata base = verb_meta(VerbFormFlags::LEMMA);
  DictWordMetadata third = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  DictWordMetadata hopes = third;
  hopes.noun = NounData{};
  DictWordMetadata have = base;
  have.verb->is_auxiliary = true;
  DictWordMetadata np_pron = with_tag(pronoun_meta(), UPOS::PRON);
  np_pron.np_member = true;
  DictWordMetadata tom = with_tag(noun_meta(), UPOS::PROPN);
  tom.np_member = true;
  DictWordMetadata hungry = with_tag(adjective_meta(), UPOS::ADJ);
  DictWordMetadata happy = with_tag(adjective_meta(), UPOS::ADJ);
  happy.noun = NounData{};
  DictWordMetadata really = with_tag(adverb_meta(), UPOS::ADV);
  // As the word list has it: a superlative, an adverb and a noun.
  DictWordMetadata best = with_tag(adjective_meta(), UPOS::ADJ);
  best.adverb = AdverbData{};
  best.adjective->degree = Degree::Superlative;
  best.noun = NounData{};
  DictWordMetadata very = adverb_meta();
  DictWordMetadata formal = adjective_meta();
  formal.noun = NounData{};
  DictWordMetadata definitions;  // a word the list knows with no class
  definitions.common = true;
  return document_with_words(text, {{"He", he},
                                    {"he", he},
                                    {"She", he},
                                    {"she", he},
                                    {"it", it},
                                    {"It", it},
                                    {"They", they},
                                    {"they", they},
                                    {"We", we},
                                    {"we", we},
                                    {"I", i},
                                    {"You", you},
                                    {"you", you},
                                    {"runs", third},
                                    {"goes", third},
                                    {"flies", third},
                                    {"has", third},
                                    {"is",
                                     [] {
                                       DictWordMetadata m = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
                                       m.verb->is_auxiliary = true;
                                       return m;
                                     }()},
                                    {"it's", it},
                                    {"tail", base},
                                    {"was", verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR | VerbFormFlags::PRETERITE)},
                                    {"run", base},
                                    {"RUN", base},
                                    {"go", base},
                                    {"fly", base},
                                    {"have", have},
                                    {"Can", aux},
                                    {"would", aux},
                                    {"had", aux},
                                    {"cast", verb_meta(VerbFormFlags::LEMMA | VerbFormFlags::PRETERITE)},
                                    {"think", base},
                                    {"invalids", hopes},
                                    {"insisted", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"that", determiner_meta()},
                                    {"suggested", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"for", preposition_meta()},
                                    {"up", preposition_meta()},
                                    {"give", base},
                                    {"hopes", hopes},
                                    {"man", noun_meta()},
                                    {"party", noun_meta()},
                                    {"rest", noun_meta()},
                                    {"Miss", noun_meta()},
                                    {"so", np_pron},
                                    {"Tom", tom},
                                    {"and", np_pron},
                                    {"hungry", hungry},
                                    {"happy", happy},
                                    {"doctors", noun_meta(true)},
                                    {"really", really},
                                    {"sad", hungry},
                                    {"glad", happy},
                                    {"best", best},
                                    {"formal", formal},
                                    {"definitions", definitions},
                                    {"very", very},
                                    {"student", noun_meta()},
                                    {"STUDENT", noun_meta()},
                                    {"students", noun_meta(true)},
                                    {"box", noun_meta()},
                                    {"city", noun_meta()},
                                    {"knife", noun_meta()},
                                    {"first", adjective_meta()},
                                    {"few", adjective_meta()},
                                    {"in", preposition_meta()},
                                    {"run", base},
                                    {"dogs", noun_meta(true)},
                                    {"times", noun_meta(true)},
                                    {"cat", noun_meta()},
                                    {"plenty", noun_meta()},
                                    {"cats", noun_meta(true)},
                                    {"children", noun_meta(true)},
                                    {"friendly", adjective_meta()},
                                    {"food", noun_meta()},
                                    {"bowls", noun_meta(true)},
                                    {"yard", noun_meta()},
                                    {"DOGS", noun_meta(true)},
                                    {"dog", noun_meta()},
                                    {"the", determiner_meta()},
                                    {"there", adverb_meta()},
                                    {"late", hungry},
                                    {"tired", hungry},
                                    {"trees", noun_meta(true)},
                                    {"clump", noun_meta()},
                                    {"abroad",
                                     [] {
                                       DictWordMetadata m = with_tag(noun_meta(), UPOS::ADV);
                                       m.adverb = AdverbData{};
                                       return m;
                                     }()},
                                    {"downstairs",
                                     [] {
                                       DictWordMetadata m = with_tag(noun_meta(), UPOS::NOUN);
                                       m.adverb = AdverbData{};
                                       return m;
                                     }()},
                                    {"in", [] {
                                       DictWordMetadata m = noun_meta();
                                       m.preposition = true;
                                       return m;
                                     }()}});
}

TEST(AgreementRules, PronounVerbAgreement) {
  LintGroup group = group_of_rows(agreement_rules_rows(), RuleInputs{verbs_and_nouns(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"They runs", {"runs"}, {"run"}},
      {"They goes", {"goes"}, {"go"}},
      {"They flies", {"flies"}, {"fly"}},
      {"We has", {"has"}, {"have"}},
      {"He run", {"run"}, {"runs"}},
      {"He go", {"go"}, {"goes"}},
      {"He fly", {"fly"}, {"flies"}},
      {"He have", {"have"}, {"has"}},  // not "haves"
      {"it don't", {"don't"}, {"doesn't"}},
      // a contraction holds its own verb
      {"The dog wagged it's tail", {}, {}},
      // a form of "be" is PronounInflectionBe's alone
      {"They is late.", {"is"}, {"are"}},
      {"I insisted that he go", {}, {}},
      {"She suggested he go", {}, {}},
      // the subjunctive after any form of a verb of demanding or proposing
      {"I would suggest he go shopping. She insists he be told. They ask she leave.", {}, {}},
      {"I think he go shopping.", {"go"}, {"goes"}},
      {"Can he run", {}, {}},
      // inverted questions, a past form spelt as the base, a noun in apposition
      {"Why would not she run?", {}, {}},
      {"Why not she run?", {"run"}, {"runs"}},
      {"had they hopes?", {}, {}},
      {"She cast her eye over it", {}, {}},
      {"We invalids think so", {}, {}},
      {"We runs", {"runs"}, {"run"}},
      {"for they runs", {}, {}},
      {"up they runs", {"runs"}, {"run"}},
      {"give you hopes", {}, {}},
      {"you hopes", {"hopes"}, {}},
      {"he-man go", {}, {}},
      {"He RUN", {"RUN"}, {"RUNS"}},
      // A past form agrees with any subject.
      {"I was there", {}, {}},
  };
  expect_rule_cases(group, cases, &agreement_document);
}

TEST(AgreementRules, PronounInflectionBe) {
  LintGroup group = group_of_rows(agreement_rules_rows(), RuleInputs{verbs_and_nouns(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"He are happy today.", {"are"}, {"is"}},
      {"They is late again.", {"is"}, {"are"}},
      {"We was there.", {"was"}, {"were"}},
      {"You was there.", {"was"}, {"were"}},
      {"I were there.", {"were"}, {"was"}},
      {"so we was there", {"was"}, {"were"}},
      {"so you was there", {}, {}},
      {"so I were there", {}, {}},
      {"so he are hungry", {"are"}, {"is"}},
      {"so he are happy", {}, {}},
      {"so he are doctors", {}, {}},
      {"He are doctors.", {"are"}, {"is"}},
      // The word before the pronoun needs no PRON tag of its own.
      {"and they is late now", {"is"}, {"are"}},
      {"so Tom they is late now", {"is"}, {"are"}},
      {"he aren't here", {"aren't"}, {"isn't"}},
      {"they isn't here", {"isn't"}, {"aren't"}},
      {"he aren\u2019t here", {"aren\u2019t"}, {"isn\u2019t"}},
      {"He really are tired.", {"are"}, {"is"}},
      {"He are.", {}, {}},
      {"They is, I think", {}, {}},
      {"ARE he", {}, {}},
      {"He ARE happy.", {"ARE"}, {"IS"}},
      {"he is happy and they are late", {}, {}},
      {"He are sad and she are hungry.", {"are", "are"}, {}},
      {"He are sad and she are glad.", {"are"}, {}},
      {"so he are glad now", {"are"}, {"is"}},
  };
  expect_rule_cases(group, cases, &agreement_document);
}

// On prose as the grammar check reads it: a pronoun after a preposition, or
// after a relative clause's verb, is its object, not the subject of the verb
// after it.
TEST(AgreementRules, PronounInflectionBeAfterAPreposition) {
  LintGroup group = group_of_rows(agreement_rules_rows());
  const RuleCase cases[] = {
      {"When it bursts, the gases trapped inside it are released at once.", {}, {}},
      // "for" after a noun is its phrase's preposition; opening a clause it is not
      {"The words for it are far removed. We left, for it are late.", {"are"}, {"is"}},
      {"The boxes next to them is empty.", {}, {}},
      // after the verb of a relative clause, the verb's object
      {"The numbers which follow it are encoded in hexadecimal.", {}, {}},
      {"The numbers which follow. It are encoded.", {"are"}, {"is"}},
      {"He are happy today.", {"are"}, {"is"}},
      {"We was there at noon.", {"was"}, {"were"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// On prose as the grammar check reads it: a plural in "-ings" after the
// matched noun is the head it modifies.
TEST(AgreementRules, ThereIsAgreementBeforeAPluralInIngs) {
  LintGroup group = group_of_rows(agreement_rules_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"There are children's drawings in that book. There are cat paintings and cat buildings.", {}, {}},
      {"There are cat in that book.", {"are cat"}, {}},
      // an adverb of time before the subject's determiner
      {"Even if there are today some hooks, there is today no way to use them.", {}, {}},
      {"There are today in that book.", {"are today"}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// A capital I before a capitalised name and a chapter's number is a book's
// numeral; before a verb in small letters it is the pronoun.
TEST(AgreementRules, BookNumeralBeforeItsChapter) {
  LintGroup group = group_of_rows(agreement_rules_rows());
  const RuleCase cases[] = {
      {"# I Chronicles 1\n\nRead I Kings 3:2 first.", {}, {}},
      {"I runs 3 miles.", {"runs"}, {"run"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// "suggest" after "it", "this" or "which" says what a thing points to, and
// the clause after it keeps the indicative; a person's suggestion takes the
// subjunctive.
TEST(AgreementRules, SuggestOfAThingTakesTheIndicative) {
  LintGroup group = group_of_rows(agreement_rules_rows());
  const RuleCase cases[] = {
      {"It suggests he have a plan.", {"have"}, {"has"}},
      {"This suggests that she have left.", {"have"}, {"has"}},
      {"The tracks stop here, which suggests he go north.", {"go"}, {"goes"}},
      {"I suggest he have a look.", {}, {}},
      {"She suggested that he go home.", {}, {}},
      {"It was suggested he have a rest.", {}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// On prose as the grammar check reads it: a third-person form after "he"
// agrees; a base form is still given its third-person form.
TEST(AgreementRules, PronounVerbAgreementThirdPersonForms) {
  LintGroup group = group_of_rows(agreement_rules_rows());
  const RuleCase cases[] = {
      {"He hasn't been here since noon.", {}, {}},
      {"\"And he hasn't been baptized right either,\" said Peleg.", {}, {}},
      {"She don't know the way.", {"don't"}, {"doesn't"}},
      // a question word's contraction holds the auxiliary the verb goes with
      {"\"What'd he say? Where\u2019ll she go?\" Then he say it.", {"say"}, {"says"}},
      // a condition's subjunctive in old prose, the conjunction right before
      // the pronoun or before a phrase set off by a comma
      {"If thine enemy hunger, feed him; if he thirst, give him drink.", {}, {}},
      {"He that loveth is blessed; though he fall, he riseth.", {}, {}},
      {"He that a fool doth wisely hit, doth foolishly, although he smart.", {}, {}},
      {"Although he try hard, he loses.", {"try"}, {"tries"}},
      {"Thou knowest it well: if by birth or fortune, he have the key, it is his.", {}, {}},
      // after "lest" the subjunctive is modern English too
      {"Hold the rope lest he fall.", {}, {}},
      {"Lest it rain, we took coats.", {}, {}},
      // a writer of today means the third-person form
      {"If he want to come, he can call me.", {"want"}, {"wants"}},
      {"Unless she know the answer, she should ask.", {"know"}, {"knows"}},
      {"If it rain tomorrow, we stay in.", {"rain"}, {"rains"}},
      {"Though he try hard, he loses.", {"try"}, {"tries"}},
      {"Call me when it start.", {"start"}, {"starts"}},
      // "it" after a verb is its object; opening a sentence it is the subject
      {"We made it work.", {}, {}},
      {"Let it go. It take about ten minutes to build.", {"take"}, {"takes"}},
      {"\"It seem odd,\" she said.", {"seem"}, {"seems"}},
      {"It don't matter.", {"don't"}, {"doesn't"}},
      // an adverb of frequency between the pronoun and its verb
      {"He always say the same thing at meetings.", {"say"}, {"says"}},
      {"She never eat meat.", {"eat"}, {"eats"}},
      {"They always say the same thing.", {}, {}},
      {"Can he always say that?", {}, {}},
      {"They insisted that he always wear a tie.", {}, {}},
      {"If thou wilt, if it please thee, stay.", {}, {}},
      // the old second person: "ye" before a plural noun calls on them
      {"And, ye fathers, provoke not your children. Be careful, ye mates.", {}, {}},
      {"It is no fault if either by birth or other circumstances, he have a morbid nature.", {"have"}, {"has"}},
      // the old words count only in the paragraph they stand in, and a modern
      // word with an old-looking ending is no old form
      {"Thou art here.\n\nIf he want to come, he can call me.", {"want"}, {"wants"}},
      // one text after another of the same length: the second has no old words
      {"They are here; if he want it, ask.", {"want"}, {"wants"}},
      {"Thou art here; if he want it, ask.", {}, {}},
      {"Her teeth ached, her interest waned; if she like it, she asks.", {"like"}, {"likes"}},
      {"Ask him, he have the key.", {"have"}, {"has"}},
      // more conjunctions of the old subjunctive, in old prose only
      {"The man hath no rest until he have finished. Sweet is his sleep, whether he eat little or much.", {}, {}},
      {"We wait until he have finished the thing.", {"have"}, {"has"}},
      // a subject after its verb, then the verb's object
      {"In the image of God made he man. Neither hath he power in the day of death.", {}, {}},
      {"She said he go home.", {"go"}, {"goes"}},
      // the old forms of "do" and "have" put before their subject
      {"In His law doth he meditate. Doth he know it? Hath he seen it?", {}, {}},
      {"In His law he meditate.", {"meditate"}, {"meditates"}},
      // a past spelt as its lemma
      {"He beat them in a bloody battle. She put it away.", {}, {}},
      // the old past of bear in old prose
      {"And Adam knew his wife again; and she bare a son, and called his name Seth, saith he.", {}, {}},
      {"She bare her teeth.", {"bare"}, {"bares"}},
      // a past spelt as the lemma beside its regular past
      {"He sweat for us. He quit last year; she knit it and it fit.", {}, {}},
      {"He sweat; he sweats. He walk there.", {"walk"}, {"walks"}},
      // the old second person takes its own forms; "use to" is a past habit
      {"Thou has sinned, and thou does it still.", {"has", "does"}, {"hast"}},
      {"Thou says it.", {}, {}},
      {"It use to be quiet here.", {}, {}},
      {"It use the network.", {"use"}, {"uses"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// A capitalised head inside the sentence names one place or thing.
TEST(AgreementRules, OneOfTheSingularNames) {
  LintGroup group = group_of_rows(agreement_rules_rows());
  const RuleCase cases[] = {
      {"It leads to one of the Snake Pit or the Spider Nest.", {}, {}},
      // a possessive name determines the plural noun after it
      {"It is one of the U.S.'s leading makers.", {}, {}},
      {"He smuggled one of the IBM hacker underground's own jargon files out.", {}, {}},
      {"She is one of the best student in the class.", {"student"}, {"students"}},
      // a plural noun after the noun is the head; "the one of" stands for
      // a noun named before
      {"It is one of the most popular score writers, and one of the song cats.", {}, {}},
      {"Its number is lower than the one of the installed package.", {}, {}},
      {"It is one of the music student. It is one of the song here.", {"student", "song"}, {"students"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// An adverb of place or time closing the phrase goes with the verb, so the
// noun before it takes the plural.
TEST(AgreementRules, OneOfTheSingularBeforePlaceOrTime) {
  LintGroup group = group_of_rows(agreement_rules_rows());
  const RuleCase cases[] = {
      {"She is one of the student here.", {"student"}, {"students"}},
      {"He was one of the boy home today.", {"boy"}, {"boys"}},
      {"It is one of the students here.", {}, {}},
      {"That was one of the best days abroad.", {}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(AgreementRules, OneOfTheSingular) {
  LintGroup group = group_of_rows(agreement_rules_rows(), RuleInputs{verbs_and_nouns(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"one of the student", {"student"}, {"students"}},
      {"one of the best student", {"student"}, {"students"}},
      {"one of the very best student in", {"student"}, {"students"}},
      {"one of the box", {"box"}, {"boxes"}},
      {"one of the city", {"city"}, {"cities"}},
      {"one of the knife", {"knife"}, {"knives"}},
      {"one of the students", {}, {}},
      {"one of the student, who", {}, {}},
      {"one of the student-run", {}, {}},
      {"one of the first and one of the few", {}, {}},
      {"One of the STUDENT", {"STUDENT"}, {"STUDENTS"}},
      {"one of the man", {"man"}, {}},
      // an adjective that is also a noun is no head when a superlative ends
      // the phrase or another word follows
      {"She is one of the best.", {}, {}},
      {"one of the formal definitions", {}, {}},
      {"when one of the formal \"group\" of packages is upgraded", {}, {}},
      {"one of the formal.", {"formal"}, {}},
      // a group noun names the set itself; a title stands before a name
      {"one of the party.", {}, {}},
      {"one of the rest.", {}, {}},
      {"one of the Miss Steeles", {}, {}},
      // one of two modifiers of a plural noun after a conjunction
      {"one of the cat or dog students", {}, {}},
      {"one of the cat or the dog", {"cat"}, {"cats"}},
  };
  expect_rule_cases(group, cases, &agreement_document);
}

TEST(AgreementRules, ThereIsAgreement) {
  LintGroup group = group_of_rows(agreement_rules_rows(), RuleInputs{verbs_and_nouns(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"There is dogs.", {"is dogs"}, {"are dogs", "is a dog"}},
      {"There are cat.", {"are cat"}, {"is a cat", "are cats"}},
      {"Is there dogs?", {"Is there dogs"}, {"Are there dogs", "Is there a dog"}},
      {"Are there cat?", {"Are there cat"}, {"Is there a cat", "Are there cats"}},
      {"There's dogs.", {"There's dogs"}, {"There are dogs", "There's a dog"}},
      {"THERE'S DOGS.", {"THERE'S DOGS"}, {"THERE ARE DOGS", "THERE'S A DOG"}},
      {"There\u2019s dogs.", {"There\u2019s dogs"}, {"There are dogs", "There\u2019s a dog"}},
      {"There are dog-friendly parks.", {}, {}},
      {"There are cat food bowls.", {}, {}},
      {"There is cats and dogs.", {}, {}},
      {"Is there dogs in the yard?", {"Is there dogs"}, {}},
      {"There are no dog. There are not dog. There are one dog. There were twenty dog.", {}, {}},
      {"There are friendly.", {}, {}},
      {"There are zorbly.", {}, {}},
      {"There is children.", {"is children"}, {"are children", "is a child"}},
      {"There are cat. Food is here.", {"are cat"}, {}},
      {"how many trees there were in the clump", {}, {}},
      // an adverb the tagger reads as one, not the noun it can also be
      {"There are abroad dogs. There were abroad cat.", {}, {}},
      {"There are downstairs.", {"are downstairs"}, {"is a downstairs"}},
      // a count of more than one before the plural noun
      {"There is three dogs.", {"There is"}, {"There are"}},
      {"There's many cats here.", {"There's"}, {"There are"}},
      {"there was several children", {"there was"}, {"there were"}},
      {"There are three dogs. There is one dog.", {}, {}},
      {"There is many a dog.", {}, {}},
      // "times" before a comparison multiplies the amount after it
      {"There was five times as much rain, and there is two times more snow.", {}, {}},
      {"There was five times in a row.", {"There was"}, {"There were"}},
      // a noun of quantity before "of" counts the noun after it
      {"There are plenty of dogs. There are plenty.", {"are plenty"}, {"is a plenty"}},
  };
  expect_rule_cases(group, cases, &agreement_document);
}

TEST(AgreementRules, Messages) {
  LintGroup group = group_of_rows(agreement_rules_rows(), RuleInputs{verbs_and_nouns(), DialectFlags::AMERICAN});
  const LintShapeCase rows[] = {
      {"They runs", "The form of the verb must agree in grammatical number with the pronoun.", LintKind::Agreement,
       127},
      {"He are happy today.", "Make the verb agree with its subject.", LintKind::Agreement, 31},
      {"one of the student", "The construction `one of the ...` should use a plural noun.", LintKind::Usage, 127},
      {"There is dogs.", "There is disagreement in number between the verb and the noun.", LintKind::Agreement, 127},
      {"There's dogs.", "`There's` means `there is`, which requires a singular noun.", LintKind::Agreement, 127},
  };
  expect_lint_shapes(group, rows, &agreement_document, OtherLints::None);
}

}  // namespace
