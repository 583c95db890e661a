#include <gtest/gtest.h>

#include "engine/linting/capitalization/capitalize_personal_pronouns.h"
#include "engine/linting/idioms/fixed_idioms.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

Document with_function_words(const std::string& text) {
  const DictWordMetadata p = preposition_meta();
  return document_with_words(
      text, {{"about", p}, {"to", p}, {"for", p}, {"against", p}, {"with", p}, {"and", conjunction_meta()}});
}

TEST(FixedIdioms, Cases) {
  LintGroup group = group_of_rows(parsel::fixed_idioms_rows());
  const RuleCase cases[] = {
      {"The door was left a jar.", {}, {}},
      {"left the door slightly a jar.", {"a jar"}, {"ajar"}},
      {"slightly A-Jar.", {"A-Jar"}, {"AJar"}},
      {"the door a jar", {"a jar"}, {"ajar"}},
      // The exclusion is looked for from the start of the match.
      {"his mouth a jar full of honey", {}, {}},
      {"the gate a jar of jam", {}, {}},
      {"arms a kimbo,", {"a kimbo"}, {"akimbo"}},
      {"stood a-kimbo.", {"a-kimbo"}, {"akimbo"}},
      {"arms a kimbo slice", {}, {}},
      {"play it by the books.", {"books"}, {"book"}},
      {"go by the books and win", {"books"}, {"book"}},
      {"done by the books, then", {"books"}, {"book"}},
      {"all by the books today", {}, {}},
      {"played by the books.", {}, {}},
      {"Long time ago, we met.", {"Long time ago"}, {"A long time ago"}},
      {"that was long time ago.", {"long time ago"}, {"a long time ago"}},
      {"a long time ago", {}, {}},
      {"Once long time ago", {"long time ago"}, {"a long time ago"}},
      {"hit the nail on the hat", {"hat"}, {"head"}},
      {"NAIL ON THE HIT", {"HIT"}, {"head"}},
      {"I'm still on a fence.", {"a"}, {"the"}},
      {"they were on a fence about it", {"a"}, {"the"}},
      {"I'm on a fence post.", {}, {}},
      {"He is no match to her", {"no match to"}, {"no match for"}},
      {"He is no match for her", {}, {}},
      {"you're no match against", {"no match against"}, {"no match for"}},
  };
  expect_rule_cases(group, cases, with_function_words);
}

// Over the full word data: a word that stresses "long" stands between the
// article and the phrase.
TEST(FixedIdioms, LongTimeAgoAfterAStressedLong) {
  LintGroup group = group_of_rows(parsel::fixed_idioms_rows());
  const RuleCase cases[] = {
      {"It was a long long time ago.", {}, {}},
      {"It was a very long time ago.", {}, {}},
      {"It was very long time ago.", {"long time ago"}, {"a long time ago"}},
      {"That was long long time ago.", {"long time ago"}, {"a long time ago"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(FixedIdioms, LintShapes) {
  LintGroup group = group_of_rows(parsel::fixed_idioms_rows());
  const LintShapeCase cases[] = {
      {"slightly a jar.", "Did you mean `ajar` (slightly open)?", LintKind::Usage, 127},
      {"arms a kimbo,", "Did you mean `akimbo` (standing with both hands on hips)?", LintKind::Usage, 127},
      {"play it by the books.", "Did you mean the idiom `by the book`?", LintKind::Usage, 127},
      {"that was long time ago.", "The correct phrase is `a long time ago`.", LintKind::Usage, 127},
      {"nail on the hat", "Did you mean `head`?", LintKind::Miscellaneous, 31},
      {"I'm on a fence.", "If this is the idiom meaning `undecided`, it should be `on the fence`.", LintKind::Usage,
       127},
      {"is no match to her", "If you mean the idiom, it's `no match for`.", LintKind::WordChoice, 63},
  };
  expect_lint_shapes(group, cases, with_function_words);
}

TEST(CapitalizePersonalPronouns, Cases) {
  LintGroup group = group_of_rows(parsel::capitalize_personal_pronouns_rows());
  const RuleCase cases[] = {
      {"i think so", {"i"}, {"I"}},
      {"i'm late", {"i'm"}, {"I'm"}},
      {"ive seen it", {"ive"}, {"Ive"}},
      {"i'd've gone", {"i'd've"}, {"I'd've"}},
      {"i'll go and i've gone", {"i'll", "i've"}, {"I'll"}},
      {"I think so", {}, {}},
      {"im late", {}, {}},
      {"I've seen it", {}, {}},
      {"i\u2019m late", {}, {}},
      {"run dpkg -i now", {}, {}},
      // a Latin i inside a word of another script
      {"Бiлiм күнi, and i know it", {"i"}, {"I"}},
      {"limit it to ~i for now", {}, {}},
      {"so - i think", {"i"}, {"I"}},
      // a letter hyphened to the word after it opens a name
      {"founders of i-Connect.Net and i-mode; i - think", {"i"}, {"I"}},
      // a letter named in quotes or code
      {"between \"m\" and \"n\", \"i\" and \"n\", \u201Ci\u201D, 'i' and `i`", {}, {}},
      {"\"i think so\"", {"i"}, {"I"}},
      // a list item's numeral; the pronoun in brackets still is one
      {"means (i) the power, or i) the right, or the pair (i,j) and (j,i)", {}, {}},
      {"(i, for one, think so)", {"i"}, {"I"}},
      {"(i think so)", {"i"}, {"I"}},
      // a command after the address it is glued to
      {"'(.)i' inserts text; (so) i think", {"i"}, {"I"}},
      // the letter named as a noun after an article
      {"with the i long and an i short; the j and every i", {}, {}},
      {"more than i know, and that i said", {"i", "i"}, {"I"}},
      // the letter as a number's name: after a noun that counts, or with a
      // sign and a number glued to it
      {"an atom with serial number i binds to atoms i-1 and i+1, or index i", {}, {}},
      {"so i-1 is it, then i think", {"i"}, {"I"}},
      // a format's conversion, a number's letter, a compared or assigned index
      {"Use '%i' or '%02i' for 3i; for i = 1, 2 while i < n; so i think", {"i"}, {"I"}},
      // a term of a formula, a quantity given its value, a run of numerals
      {"I = C * n* i, with the interest rate i (7.5%); pages run i, ii, iii; and so i (think) it is", {"i"}, {"I"}},
      // after a preposition that opens no clause the pronoun would be "me"
      {"functions which convert from i to ieff, and from ieff to i. But then i think", {"i"}, {"I"}},
      // an apostrophe glued after the letter cuts "in" short
      {"ribbons of all the colors i' the rainbow; i' faith, i think", {"i"}, {"I"}},
      {"said 'i' twice", {}, {}},
      // an index in square brackets or assigned with its sign glued; the
      // letter closing a word after its inner mark (the okina)
      {"the values[i] for i= 0 to 9 on Makali\u2018i and Hawai'i; so i think", {"i"}, {"I"}},
      // the letter alone in emphasis (a variable, as manuals set it) or an
      // abbreviation's glued to a slash; the pronoun after either still is one
      {"Skip *i* lines; if _i_ is given, no i/o or i/p", {}, {}},
      {"so i/ think", {"i"}, {"I"}},
  };
  expect_rule_cases(group, cases);
  const LintShapeCase shapes[] = {
      {"i think", "The first-person singular subject pronoun must be capitalized.", LintKind::Capitalization, 31},
  };
  expect_lint_shapes(group, shapes);
}

// With the check's own tagging: the letter closing a noun's phrase at a mark
// names it; the pronoun after a verb or a conjunction is still one.
TEST(CapitalizePersonalPronouns, LetterAfterANoun) {
  LintGroup group = group_of_rows(parsel::capitalize_personal_pronouns_rows());
  const RuleCase cases[] = {
      {"It makes a bold A with an italic subscript i, all in one font; it uses the counter i.", {}, {}},
      {"It was more than i knew; the car i drove was red.", {"i", "i"}, {"I"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
