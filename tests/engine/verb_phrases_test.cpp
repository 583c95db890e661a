/*
 * Runs the whole set of verb phrase rules as one group over short texts, first to pin what is
 * flagged and suggested, then to pin the message and kind of the report. Both tests pass the same
 * document builder, which attaches hand-written grammar data to a handful of words. A text with
 * two empty lists must give no report, and many of these sit beside a near twin that is flagged,
 * so a rule that grows too wide or too narrow shows up.
 */
#include <gtest/gtest.h>

#include "engine/linting/verbs/verb_phrases.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// `about` and `ABOUT` have an entry each, the second for the text `OBSESSED ABOUT`. A new case
// whose result hangs on a word's grammar needs that word in this table.
Document with_word_data(const std::string& text) {
  DictWordMetadata several = determiner_meta();
  // Writes through `determiner`, so the data has to start out as a determiner's. The case `since
  // several months` has this quantity word where others have a number.
  several.determiner->is_quantifier = true;
  // `cost` carries the base and past forms together, since one spelling serves both. It is the
  // main verb in `Did those mistakes cost us?`, where `Did` only helps and must not become `Made`.
  // `making` is progressive only, so `did` in `did a mistake making` is still corrected.
  return document_with_words(text, {{"cost", verb_meta(VerbFormFlags::LEMMA | VerbFormFlags::PAST)},
                                    {"making", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"good", adjective_meta()},
                                    {"about", preposition_meta()},
                                    {"with", preposition_meta()},
                                    {"over", preposition_meta()},
                                    {"ABOUT", preposition_meta()},
                                    {"several", several}});
}

TEST(VerbPhrases, Cases) {
  LintGroup group = group_of_rows(parsel::verb_phrases_rows());
  // Each row holds the text, the flagged spans and the replacements. `since three years` is
  // flagged whole and has two ways out: swap the first word for `for`, or append `ago`. Spacing
  // and capitals carry over, so `since  3 weeks` keeps its double space and `SINCE 10 YEARS` gives
  // `FOR 10 YEARS`. In `ask to me` the span `to ` takes its trailing space along, so the empty
  // replacement leaves `ask me`.
  const RuleCase cases[] = {
      {"We did a mistake.", {"did"}, {"made"}},
      {"Do a mistake", {"Do"}, {"Make"}},
      {"DOING those mistakes", {"DOING"}, {"MAKING"}},
      {"does a lot of mistakes", {"does"}, {"makes"}},
      {"do mistakes", {}, {}},
      {"Did those mistakes cost us?", {}, {}},
      {"did a mistake making", {"did"}, {"made"}},
      {"did a mistake, then", {"did"}, {"made"}},
      {"ran into problem", {"problem"}, {"problems", "a problem"}},
      {"run into troubles", {"troubles"}, {"trouble"}},
      {"runs into further troubles", {"troubles"}, {"trouble"}},
      {"running into a trouble", {"a trouble"}, {"trouble"}},
      {"run into problems", {}, {}},
      {"run into trouble", {}, {}},
      {"was welcome with open arms", {"welcome with open arms"}, {"welcomed with open arms"}},
      {"is greet with opened arm", {"greet with opened arm"}, {"greeted with open arms"}},
      {"were greeted with opened arms", {"greeted with opened arms"}, {"greeted with open arms"}},
      {"was greeted with open arms", {}, {}},
      {"got welcomed with open arms", {}, {}},
      {"GOT GREET WITH OPEN ARM", {"GREET WITH OPEN ARM"}, {"GREETED WITH OPEN ARMS"}},
      {"How does it compared to", {"compared"}, {"compare"}},
      {"How did they compares", {"compares"}, {"compare"}},
      {"How do it compared", {}, {}},
      {"I see it as how it should be", {"as how"}, {"as to how"}},
      {"the same as how", {}, {}},
      {"as good as how", {}, {}},
      {"As how", {"As how"}, {"As to how"}},
      {"unsure to what we should do", {"to"}, {"as to"}},
      {"curious to whom", {"to"}, {"as to"}},
      {"unsure to when's", {"to"}, {"as to"}},
      {"curious to where, then", {"to"}, {"as to"}},
      {"unsure to what extent it is", {}, {}},
      {"ask to me", {"to "}, {""}},
      {"told to them", {"to "}, {""}},
      {"telling to one", {"to "}, {""}},
      {"ask to John", {}, {}},
      {"obsessed with", {}, {}},
      {"obsessed over", {}, {}},
      {"obsessed about", {"about"}, {"over", "with"}},
      {"obsessing with", {"with"}, {"over"}},
      {"OBSESSED ABOUT", {"ABOUT"}, {"OVER", "WITH"}},
      {"obsessed bob", {}, {}},
      {"since three years", {"since three years"}, {"for three years", "since three years ago"}},
      {"since  3 weeks", {"since  3 weeks"}, {"for  3 weeks", "since  3 weeks ago"}},
      {"since three years ago", {}, {}},
      {"since 5 years old", {}, {}},
      {"since 2 days AGO", {}, {}},
      {"Since a few days", {"Since a few days"}, {"For a few days", "Since a few days ago"}},
      {"SINCE 10 YEARS", {"SINCE 10 YEARS"}, {"FOR 10 YEARS", "SINCE 10 YEARS AGO"}},
      {"since a couple of Weeks",
       {"since a couple of Weeks"},
       {"for a couple of Weeks", "since a couple of Weeks Ago"}},
      {"since Monday", {}, {}},
      {"since 2019", {}, {}},
      {"since the war", {}, {}},
      {"since several months", {"since several months"}, {"for several months", "since several months ago"}},
      {"since an hour", {"since an hour"}, {"for an hour", "since an hour ago"}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

TEST(VerbPhrases, LintShapes) {
  LintGroup group = group_of_rows(parsel::verb_phrases_rows());
  // Idioms that can go wrong in several places need a row for each message. `running into a
  // trouble` is told to drop the article and `run into troubles` to use the singular. `was welcome
  // with open arms` is about the verb, while `were greeted with opened arms` has the right verb
  // and is about the arms.
  const LintShapeCase cases[] = {
      {"did a mistake", "In English we `make` mistakes, not `do` them", LintKind::Usage, 127},
      {"running into a trouble", "The noun `trouble` is uncountable. Drop the article `a`.", LintKind::Usage, 127},
      {"run into troubles", "The idiom is `run into trouble`. Use the singular form.", LintKind::Usage, 127},
      {"ran into problem", "The noun `problem` is countable. Use the plural `problems` or add the article `a`.",
       LintKind::Usage, 127},
      {"was welcome with open arms",
       "The idiom `with open arms` requires the passive mood, so the verb must be in the past tense.", LintKind::Usage,
       127},
      {"were greeted with opened arms", "The correct form of the idiom is `with open arms`.", LintKind::Usage, 127},
      {"How does it compared", "Use the base form of the verb `compare`.", LintKind::Grammar, 127},
      {"as how", "Consider rephrasing to 'as to how'", LintKind::Usage, 127},
      {"unsure to what", "This construction requires `as to` instead of just `to`.", LintKind::Usage, 127},
      {"Told to us", "The verb `to told someone` should not be preceded by the preposition `to`.", LintKind::WordChoice,
       63},
      {"obsessed about",
       "For `excessively preoccupied with` use `obsessed with`. For `paid close attention to details` use "
       "`obsessed over`",
       LintKind::Usage, 127},
      {"obsessing with", "Use 'over' instead of 'with'.", LintKind::Usage, 127},
      {"since three years",
       "For a duration, use 'for' instead of 'since'. Or for a point in time, add 'ago' at the end.",
       LintKind::Miscellaneous, 31},
  };
  expect_lint_shapes(group, cases, with_word_data);
}

}  // namespace
