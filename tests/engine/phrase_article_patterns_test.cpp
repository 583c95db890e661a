/*
 * Runs the article phrase rules over short texts and pins the outcome: the words flagged, the
 * replacements offered and, for a few texts, the message, kind and priority. Both tests build
 * their own group from the same rows and turn texts into documents through one helper. The silent
 * texts mark where the rules must stop, as at a title-case name or a word joined by an underscore.
 */
#include <gtest/gtest.h>

#include "engine/linting/phrases/phrase_article_patterns.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// The empty list pins no word metadata, so no case here leans on a part of speech set by the test.
Document with_words(const std::string& text) { return document_with_words(text, {}); }

TEST(PhraseArticlePatterns, Cases) {
  LintGroup group = group_of_rows(parsel::phrase_article_patterns_rows());
  // Both orders, `the my` and `my the`, expect `my` before `the`. Where two spans are listed, the
  // suggestion belongs to the first: `fell a part` gives `fell apart`.
  const RuleCase cases[] = {
      {"gave her the book", {}, {}},
      {"the my car", {"the my"}, {"my", "the"}},
      {"my the car", {"my the"}, {"my", "the"}},
      {"The My Space page", {}, {}},
      // a part of a name in code, joined by an underscore
      {"The my_hdr command sets it; the his_x field too.", {}, {}},
      {"I think the the answer", {"the the"}, {"that the", "the"}},
      {"said The The", {"The The"}, {"That the", "The"}},
      {"since few minutes ago", {"few"}, {"a few"}},
      {"a few minutes ago", {}, {}},
      {"Few minutes ago", {}, {}},
      {"apart of the plan", {"apart of"}, {"a part of", "apart from"}},
      {"A part from that", {"A part from"}, {"apart from", "a part of"}},
      {"it will fall a part", {"fall a part"}, {"fall apart"}},
      {"The old bridge fell a part; it keeps falling a part", {"fell a part", "falling a part"}, {"fell apart"}},
      {"far a part", {"far a part"}, {"far apart"}},
  };
  expect_rule_cases(group, cases, with_words);
}

TEST(PhraseArticlePatterns, LintShapes) {
  LintGroup group = group_of_rows(parsel::phrase_article_patterns_rows());
  const LintShapeCase cases[] = {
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
  };
  expect_lint_shapes(group, cases, with_words);
}

}  // namespace
