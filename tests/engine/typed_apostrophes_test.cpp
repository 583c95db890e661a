// Writers type ' or, with smart punctuation, ’. The rules read both alike
// (coded rules, phrase rows and rule-language sources), and a suggestion
// writes the apostrophe the writer used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parsel.h"

using namespace parsel;

namespace {

struct Case {
  const char* text;
  const char* rule_words;  // the words the finding covers
  const char* suggestion;  // its first suggestion
};

// The finding over `words` in the writer's check of `text`, as "words ->
// first suggestion"; "none" when there is no such finding.
std::string finding(const std::string& text, const std::string& words) {
  const TextCheck check = check_text(text, DialectFlags::AMERICAN);
  for (const Lint& lint : check.lints) {
    const std::string covered = chars_to_utf8(check.document.chars().subspan(lint.span.start, lint.span.len()));
    if (covered != words) continue;
    if (lint.suggestions.empty()) return covered + " -> (no suggestion)";
    return covered + " -> " + chars_to_utf8(lint.suggestions[0].text);
  }
  return "none";
}

class TypedApostrophes : public ::testing::TestWithParam<Case> {};

TEST_P(TypedApostrophes, FindAndSuggestAsTheWriterTyped) {
  const Case& c = GetParam();
  EXPECT_EQ(finding(c.text, c.rule_words), std::string(c.rule_words) + " -> " + c.suggestion) << c.text;
}

// Each rule twice: with ' and with ’.
INSTANTIATE_TEST_SUITE_P(RulesByApostrophe, TypedApostrophes,
                         ::testing::Values(
                             // a coded rule whose pattern names "it's"
                             Case{"The dog wagged it's tail.", "it's", "its"},
                             Case{"The dog wagged it’s tail.", "it’s", "its"},
                             // a coded rule whose suggestion holds an apostrophe
                             Case{"He don't know.", "don't", "doesn't"}, Case{"He don’t know.", "don’t", "doesn’t"},
                             Case{"I don't can swim.", "don't can", "can't"},
                             Case{"I don’t can swim.", "don’t can", "can’t"},
                             // a phrase row
                             Case{"We met them at they're house.", "they're", "their"},
                             Case{"We met them at they’re house.", "they’re", "their"},
                             // rule-language sources, one copying the writer's words
                             Case{"Well, it's here nor there.", "it's here nor there", "it's neither here nor there"},
                             Case{"Well, it’s here nor there.", "it’s here nor there", "it’s neither here nor there"},
                             Case{"She told old wife's tales to the children.", "wife's", "wives'"},
                             Case{"She told old wife’s tales to the children.", "wife’s", "wives’"},
                             // a rule that adds an apostrophe follows the ones the writer typed nearby
                             Case{"It's true, for arguments sake.", "for arguments sake", "for argument's sake"},
                             Case{"It’s true, for arguments sake.", "for arguments sake", "for argument’s sake"}));

// The rewriting alone: what the covered text (in brackets) and the words
// around it decide.
TEST(SuggestionsFollowApostrophes, TakeTheKindTheWriterUsed) {
  struct Row {
    const char* source;
    const char* suggestion;
    const char* expected;
  };
  const Row rows[] = {
      {"[it’s] here", "it's", "it’s"},            // covered text with ’
      {"[it's] here", "it’s", "it's"},            // covered text with '
      {"[it's and it’s]", "it’s", "it’s"},        // both: as the rule wrote it
      {"I’m sure [dont] go", "don't", "don’t"},   // none: the nearest word's
      {"[dont] go, I'm sure", "don’t", "don't"},  // ... after it too
      {"[dont] go, ‘quoted’", "don't", "don't"},  // quotation marks are no apostrophes
      {"[their] house", "there", "there"},        // nothing to rewrite
  };
  for (const Row& row : rows) {
    std::vector<char32_t> chars = utf8_to_chars(row.source);
    std::vector<char32_t> text;
    Lint lint;
    for (char32_t c : chars) {
      if (c == U'[')
        lint.span.start = text.size();
      else if (c == U']')
        lint.span.end = text.size();
      else
        text.push_back(c);
    }
    lint.suggestions.push_back(Suggestion::replace_with_str(row.suggestion));
    suggestions_follow_apostrophes(lint, Chars(text.data(), text.size()));
    EXPECT_EQ(chars_to_utf8(lint.suggestions[0].text), row.expected) << row.source;
  }
}

}  // namespace
