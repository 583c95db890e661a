// Fixed idioms in a wrong form: by my own, call it quit, chicken egg problem,
// means a lot for, passionate of, pay for the price, rise the ranks, try out
// one's luck.
#include <gtest/gtest.h>

#include "engine/linting/idioms/idiom_repairs.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// Builds the document for the rule table with fixed word classes. "whose" has the same possessive
// metadata as "my", yet "by whose own" must stay silent, so the tag by itself is not enough to
// make the rule fire.
Document idiom_document(const std::string& text) {
  const DictWordMetadata p = possessive_meta();
  const DictWordMetadata prep = preposition_meta();
  return document_with_words(text, {{"my", p},
                                    {"My", p},
                                    {"their", p},
                                    {"Their", p},
                                    {"your", p},
                                    {"his", p},
                                    {"whose", p},
                                    {"of", prep},
                                    {"in", prep},
                                    {"about", prep},
                                    {"I", pronoun_meta()},
                                    {"the", determiner_meta()},
                                    {"a", determiner_meta()},
                                    {"chicken", noun_meta()},
                                    {"egg", noun_meta()}});
}

// On prose as the grammar check reads it: after a passive participle "by"
// names the doer, and "her own" stands for a noun said before it.
TEST(IdiomRepairs, ByOnesOwnAfterAPassiveParticiple) {
  // These sentences go through engine_document instead of idiom_document, because the result turns
  // on the verb before "by", and verbs such as "deserved" and "walked" are not in the small word
  // list.
  LintGroup group = group_of_rows(idiom_repairs_rows());
  // The words "by his own" occur in both rows. After "deserved" they must pass, and after "walked"
  // they are flagged. The second row holds two sentences and so expects two matches, listed in
  // text order.
  const RuleCase cases[] = {
      {"He owed a wife of superior character to any thing deserved by his own.", {}, {}},
      {"She walked home by her own. He walked by his own.", {"by her own", "by his own"}, {}},
  };
  // The lambda gives the helper a callable that takes just the text, the same shape as
  // idiom_document.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// Flagged text is kept as small as the repair allows. "meant a lot for" flags "for" alone, but
// "means alot for" flags "alot for" because both words change. Where a word is dropped, one
// neighbouring space goes with it: removing "for " from "paid for the price" leaves "paid the
// price", and removing " out" from "Try out your luck" leaves "Try your luck".
TEST(IdiomRepairs, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(idiom_repairs_rows());
  // The chicken and egg replacements depend on the separator: a hyphen gives "chicken-and-egg", a
  // space or slash gives "chicken & egg", and a conjunction already there gives "chicken and egg".
  // For "rose the ranks" the replacements start with a space and leave out "rose", so they read as
  // text added after it: "rose through the ranks". The capitalised "call it Quit" and the
  // code-like "quit()" must both stay silent.
  const RuleCase cases[] = {
      // ByOnesOwn
      {"I did it by my own.", {"by my own"}, {"on my own", "by myself"}},
      {"By their own", {"By their own"}, {"On their own", "By themselves", "By themself"}},
      {"by your own", {"by your own"}, {"on your own", "by yourself", "by yourselves"}},
      {"by my own hand", {}, {}},
      {"by his own car", {}, {}},
      {"by whose own", {}, {}},
      // CallItQuits
      {"They called it quit.", {"quit"}, {"quits"}},
      {"CALL IT QUIT", {}, {}},
      {"call it Quit", {}, {}},
      {"call it quit()", {}, {}},
      // ChickenAndEgg
      {"a chicken egg problem", {"chicken egg"}, {"chicken & egg"}},
      {"a chicken-egg problem", {"chicken-egg"}, {"chicken-and-egg"}},
      {"the chicken or the egg dilemma", {"chicken or the egg"}, {"chicken and egg"}},
      {"a chicken/egg problem", {"chicken/egg"}, {"chicken & egg"}},
      {"chickens and eggs situation", {"chickens and eggs"}, {"chicken and egg"}},
      {"chicken and egg problem", {}, {}},
      {"chicken-and-egg problem", {}, {}},
      {"chicken & egg problem", {}, {}},
      // MeansALotTo
      {"This means alot for me", {"alot for"}, {"a lot to"}},
      {"meant a lot for", {"for"}, {"to"}},
      {"means lots for", {"lots for"}, {"a lot to"}},
      // PassionateAbout
      {"passionate of", {"of"}, {"about"}},
      {"passionate about", {}, {}},
      {"of which I am passionate", {"of"}, {"about"}},
      {"of which I am passionate of",
       {"of which I am passionate of"},
       {"about which I am passionate", "which I am passionate about"}},
      {"in which I am passionate about",
       {"in which I am passionate about"},
       {"about which I am passionate", "which I am passionate about"}},
      {"all of which I am passionate about", {}, {}},
      // PayForPrice
      {"We paid for the price", {"for "}, {""}},
      {"pay for check-in", {}, {}},
      {"pay for a price increase", {}, {}},
      // RiseTheRanks
      {"She rose the ranks", {"rose"}, {" through", " from"}},
      // TryOnesLuck
      {"Try out your luck", {" out"}, {""}},
      {"tried out his luck", {" out"}, {""}},
  };
  // Here the words get their classes from idiom_document, so a new row whose result depends on a
  // word class may need an entry there first.
  expect_rule_cases(group, cases, &idiom_document);
}

}  // namespace
