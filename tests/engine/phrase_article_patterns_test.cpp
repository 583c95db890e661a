#include <gtest/gtest.h>

#include "engine/linting/phrases/phrase_article_patterns.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

Document with_words(const std::string& text) {
  const DictWordMetadata n = noun_meta();
  const DictWordMetadata v = verb_meta(VerbFormFlags::PRETERITE);
  return document_with_words(text, {{"wife", n}, {"friend", n}, {"went", v}, {"left", v}});
}

TEST(PhraseArticlePatterns, Cases) {
  LintGroup group = group_of_rows(parsel::phrase_article_patterns_rows());
  const RuleCase cases[] = {
      {"My wife and me went home.", {"me"}, {"I"}},
      {"\"My wife and me went home.", {"me"}, {"I"}},
      {"Yesterday my wife and me went", {}, {}},
      {"gave her the book", {}, {}},
      {"the my car", {"the my"}, {"my", "the"}},
      {"my the car", {"my the"}, {"my", "the"}},
      {"The My Space page", {}, {}},
      {"I think the the answer", {"the the"}, {"that the", "the"}},
      {"said The The", {"The The"}, {"ThaT the", "The"}},
      {"since few minutes ago", {"few"}, {"a few"}},
      {"a few minutes ago", {}, {}},
      {"Few minutes ago", {}, {}},
      {"apart of the plan", {"apart of"}, {"a part of", "apart from"}},
      {"A part from that", {"A part from"}, {"apart from", "a part of"}},
      {"it will fall a part", {"fall a part"}, {"fall apart"}},
      {"far a part", {"far a part"}, {"far apart"}},
      {"kind of curse", {}, {}},
      {"sort of corse", {}, {}},
      {"Of curse!", {"Of curse"}, {"Of course"}},
      {"a bad of curse", {"of curse"}, {"of course"}},
      {"Well, off course!", {"off course"}, {"of course"}},
      {"The ship went off course.", {}, {}},
      {"ofcourse", {"ofcourse"}, {"of course"}},
      {"o course", {"o course"}, {"of course"}},
      {"a highly toted product", {"toted"}, {"touted"}},
      {"Highly Toted", {"Toted"}, {"Touted"}},
      {"HIGHLY TOTED", {}, {}},
      {"a canvas tout bag", {"tout"}, {"tote"}},
      {"plastic-touts", {"touts"}, {"totes"}},
      {"toted as the best", {"toted"}, {"touted"}},
      {"touting bags", {"touting"}, {"toting"}},
  };
  expect_rule_cases(group, cases, with_words);
}

TEST(PhraseArticlePatterns, LintShapes) {
  LintGroup group = group_of_rows(parsel::phrase_article_patterns_rows());
  const LintShapeCase cases[] = {
      {"My wife and me went", "Use `I` when this pronoun is part of a compound subject.", LintKind::Grammar, 31},
      {"the my car",
       "Use either the definite article 'the' or the possessive. Using both together is ungrammatical in English.",
       LintKind::Repetition, 127},
      {"think the the", "Did you mean `that the` or just `the`?", LintKind::Typo, 126},
      {"since few days ago", "In this construction you need to use `a few` instead of just `few`.",
       LintKind::Miscellaneous, 127},
      {"far a part",
       "If you mean 'separated by a distance', use 'far apart'. If referring to the distance of a piece, "
       "keep it this way.",
       LintKind::WordChoice, 50},
      {"ofcourse", "Did you mean `of course`?", LintKind::WordChoice, 31},
      {"highly toted", "Are you confusing `tote` (carry, bag) with `tout` (promote, promoter)?", LintKind::WordChoice,
       127},
  };
  expect_lint_shapes(group, cases, with_words);
}

}  // namespace
