#include <gtest/gtest.h>

#include "engine/linting/idioms/idiom_verb_choice.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Makes a verb in the given form that points back to "eat". This link lets "ate", "eating" and
// "eats" be recognised as one verb, while the form flag separates them, so that "ate" yields
// "took" and "eating" yields "taking".
DictWordMetadata verb_derived(VerbFormFlags forms) {
  DictWordMetadata m = verb_meta(forms);
  // The base word is fixed, so this helper suits forms of "eat" and no other verb.
  m.derived_from = word_id_of_str("eat");
  return m;
}

// A plural noun linked to its singular "tablet". The case "he eats tablets" uses the plural, while
// "pill" and "medicine" appear in the singular and are entered as plain nouns.
DictWordMetadata tablets() {
  DictWordMetadata m = noun_meta(true);
  m.derived_from = word_id_of_str("tablet");
  return m;
}

// Word classes for the cases. "HIS" is listed beside "his" for the upper-case row, and "was" is
// tagged as an auxiliary for the rows where "out of date" follows it.
Document with_words(const std::string& text) {
  const DictWordMetadata a = adjective_meta();
  const DictWordMetadata n = noun_meta();
  const DictWordMetadata d = determiner_meta();
  const DictWordMetadata p = possessive_meta();
  // A default ConjunctionData marks the word as a conjunction without further detail. It goes to
  // "or", which follows "out of date" in a row that must stay silent.
  DictWordMetadata conjunction;
  conjunction.conjunction = ConjunctionData{};
  // For a preposition the metadata is a plain flag, not a data record. It goes to "on", for the
  // silent row "the list is out of date on alpha".
  DictWordMetadata preposition;
  preposition.preposition = true;
  return document_with_words(text, {{"or", conjunction},
                                    {"on", preposition},
                                    {"quiet", a},
                                    {"small", a},
                                    {"big", a},
                                    {"white", a},
                                    {"the", d},
                                    {"The", d},
                                    {"a", d},
                                    {"my", p},
                                    {"his", p},
                                    {"HIS", p},
                                    {"their", p},
                                    {"ate", verb_derived(VerbFormFlags::PRETERITE)},
                                    {"was", with_tag(verb_meta(VerbFormFlags::PAST), UPOS::AUX)},
                                    {"list", n},
                                    {"eating", verb_derived(VerbFormFlags::PROGRESSIVE)},
                                    {"eats", verb_derived(VerbFormFlags::THIRD_PERSON_SINGULAR)},
                                    {"eat", verb_derived(VerbFormFlags::LEMMA)},
                                    {"pill", n},
                                    {"medicine", n},
                                    {"tablets", tablets()},
                                    {"light", n},
                                    {"switch", n},
                                    {"lights", noun_meta(true)},
                                    {"timer", n},
                                    {"remote", n},
                                    {"TV", n},
                                    {"door", n},
                                    {"conditioner", n},
                                    {"interest", n}});
}

// Many rows come in pairs that differ by one step. "ate the small pill" is flagged, but a second
// adjective in "ate the big white pill" silences the rule. "went into sleep" is flagged, but "into
// sleep mode", "into sleep state" and "into sleep/hibernate" are not. "open the lights timer" is
// flagged, while "open the light switch" is not.
TEST(IdiomVerbChoice, Cases) {
  LintGroup group = group_of_rows(parsel::idiom_verb_choice_rows());
  const RuleCase cases[] = {
      {"I went into sleep early", {"into"}, {"to"}},
      {"the laptop goes into sleep mode", {}, {}},
      {"went into sleep quiet state", {}, {}},
      {"go into sleep/hibernate", {}, {}},
      {"go into sleep state", {}, {}},
      {"This led rise to protests", {"led"}, {"gave", "given"}},
      {"to lead rise to", {"lead"}, {"give", "gave", "given"}},
      {"it leads rise to", {"leads"}, {"gives"}},
      {"Leading rise to", {}, {}},
      {"LEAD RISE TO", {}, {}},
      {"I ate the pill", {"ate"}, {"took", "swallowed"}},
      {"eating my medicine", {"eating"}, {"taking", "swallowing"}},
      {"he eats tablets", {"eats"}, {"takes", "swallows"}},
      {"I ate the small pill", {"ate"}, {"took", "swallowed"}},
      {"ate the big white pill", {}, {}},
      {"Opened the light", {"Opened"}, {"Turned on", "Switched on"}},
      {"opening the lights", {"opening"}, {"turning on", "switching on"}},
      {"opens the air conditioner", {"opens"}, {"turns on", "switches on"}},
      {"open the light switch", {}, {}},
      {"open the lights timer", {"open"}, {"turn on", "switch on"}},
      {"open the TV remote", {}, {}},
      {"open the door", {}, {}},
      {"open the air", {}, {}},
      {"You peaked my interest", {"peaked"}, {"piqued"}},
      {"PEEKED HIS INTEREST", {"PEEKED"}, {"PIQUED"}},
      {"peaking their interest", {"peaking"}, {"piquing"}},
      {"peaked their interests", {}, {}},
      {"an Out Of Date manual", {"Out Of Date"}, {"Out-Of-Date"}},
      {"out-of date and out of-date", {"out-of date", "out of-date"}, {"out-of-date"}},
      {"out-of-date", {}, {}},
      {"the list was out of date", {}, {}},
      {"the list was out-of date", {"out-of date"}, {"out-of-date"}},
      {"an out of date list", {"out of date"}, {"out-of-date"}},
      {"they consider the list out of date or broken", {}, {}},
      {"the list is out of date on alpha", {}, {}},
      {"the list is out of date.", {}, {}},
      {"I are late", {"I are"}, {"I am"}},
      {"Then I are late", {"I are"}, {"I am"}},
      {"you and I are", {}, {}},
      {"I ARE", {"I ARE"}, {"I AM"}},
      // a format's conversion after its percent sign
      {"A name. %i is replaced by the process ID; %i are too. I are late.", {"I are"}, {"I am"}},
  };
  expect_rule_cases(group, cases, with_words);
}

// Checks the wording and the other lint fields for the rules covered above, again on phrases
// tagged by with_words, so "ate the pill" still depends on the entries for "ate" and "pill".
TEST(IdiomVerbChoice, LintShapes) {
  LintGroup group = group_of_rows(parsel::idiom_verb_choice_rows());
  // The message about "piqued" quotes the word that was found, in lower case: "PEEKED HIS
  // INTEREST" is reported with `peeked`, and "You peaked my interest" with `peaked`.
  const LintShapeCase cases[] = {
      {"went into sleep", "Use `go to sleep` instead of `go into sleep`.", LintKind::Usage, 127},
      {"led rise to", "The correct idiom is `give rise to`.", LintKind::Usage, 127},
      {"ate the pill", "Use a verb like `take` or `swallow` with medicine instead of `eat`.", LintKind::Usage, 63},
      {"open the light", "Are you accessing the device's internals or `turning` it `on`?", LintKind::WordChoice, 63},
      {"You peaked my interest", "Did you mean `piqued` instead of `peaked`?", LintKind::WordChoice, 31},
      {"PEEKED HIS INTEREST", "Did you mean `piqued` instead of `peeked`?", LintKind::WordChoice, 31},
      {"out of date", "Did you mean the compound adjective?", LintKind::Miscellaneous, 31},
      {"I are",
       "The first-person singular pronoun `I` requires the verb form `am`; `are` belongs to second-person or plural "
       "contexts.",
       LintKind::Agreement, 31},
  };
  expect_lint_shapes(group, cases, with_words);
}

}  // namespace
