// Comparisons of a word's characters with fixed lower-case words, the
// normalising word-set test and the closed-compound check.
#include <gtest/gtest.h>

#include "engine/char_string.h"
#include "engine/expr/mergeable_words.h"
#include "engine/expr/word_matchers.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/support/pattern_fixture.h"

using namespace parsel;

namespace {

std::vector<char32_t> chars(std::string_view utf8) { return utf8_to_chars(utf8); }
// The view owns nothing, so the vector has to outlive it. A temporary such as view(chars("Two"))
// lasts only to the end of the full expression, long enough for one call but not for a stored
// view.
Chars view(const std::vector<char32_t>& v) { return Chars(v.data(), v.size()); }

TEST(WordComparisons, FoldOnlyTheWordsAsciiCapitals) {
  struct Row {
    const char* word;
    const char* pattern;
    bool eq, starts, ends;
  };
  // An empty pattern starts and ends any word but equals only the empty one, hence false, true,
  // true for "word". Folding is one-sided: "TILL" matches "till", but "NASA" does not match itself
  // as a pattern.
  const Row rows[] = {
      {"Till", "till", true, true, true},
      {"TILL", "till", true, true, true},
      {"T\u0130LL", "till", false, false, false},  // a capital I with a dot is not folded
      {"NASA", "NASA", false, false, false},       // a pattern capital never matches
      {"\u00C9cole", "\u00E9cole", false, false, false},
      {"", "", true, true, true},
      {"word", "", false, true, true},
      {"\u2019til", "\u2019til", true, true, true},  // a multi-byte character counts once
      {"til", "\u2019til", false, false, false},
      {"quickly", "ly", false, false, true},
      {"lying", "ly", false, true, false},
  };
  for (const Row& r : rows) {
    const auto w = chars(r.word);
    EXPECT_EQ(chars_eq_str(view(w), r.pattern), r.eq) << r.word << " " << r.pattern;
    EXPECT_EQ(chars_starts_with_str(view(w), r.pattern), r.starts) << r.word << " " << r.pattern;
    EXPECT_EQ(chars_ends_with_str(view(w), r.pattern), r.ends) << r.word << " " << r.pattern;
  }
  // An empty list matches nothing, not even an empty word.
  EXPECT_FALSE(chars_eq_any_str(view(chars("")), {}));
  EXPECT_TRUE(chars_eq_any_str(view(chars("Two")), {"one", "two"}));
  // Named vectors, because the arrays below keep views into them.
  const auto fully = chars("fully"), ly = chars("ly"), empty = chars("");
  const Chars list[] = {view(fully), view(ly)};
  EXPECT_TRUE(chars_match_any_str(view(ly), list));
  EXPECT_FALSE(chars_in_str_list(view(empty), list));
  const Chars with_empty[] = {view(fully), view(empty)};
  EXPECT_TRUE(chars_in_str_list(view(empty), with_empty));
  // No entry equals "x", so the empty entry has to be what matches here; this is not a plain test
  // of equality.
  EXPECT_TRUE(chars_match_any_str(view(chars("x")), with_empty));
}

TEST(WordComparisons, ChangeOrSubstitutionWords) {
  const Document doc = document_from_plain_text("CHANGES Substitution changed ,");
  const Chars source = doc.chars();
  // One entry per token, spaces included: "CHANGES" is 0, "Substitution" 2, "changed" 4 and the
  // comma 6.
  const bool expected[] = {true, false, true, false, false, false, false};
  for (size_t i = 0; i < doc.tokens.size() && i < std::size(expected); ++i)
    EXPECT_EQ(parsel::is_change_or_substitution_word(doc.tokens[i], source), expected[i]) << i;
}

TEST(WordComparisons, WordSetMatchesReadTypographicMarksAsPlain) {
  const WordSet set{"don't"};
  const struct {
    const char* text;
    // "dont" fails because the apostrophe is normalised, not dropped.
    bool matches;
  } rows[] = {{"DON\u2019T", true}, {"don't", true}, {"dont", false}, {"42", false}};
  for (const auto& r : rows) {
    const Document doc = document_from_plain_text(r.text);
    EXPECT_EQ(word_set_matches(set, doc.tokens[0], doc.chars()), r.matches) << r.text;
  }
}

TEST(WordComparisons, MergeableWordsJoinAsWritten) {
  const MergeableWords merge;
  const struct {
    const char* text;
    const char* joined;  // null: no merge
  } rows[] = {{"note book", "notebook"}, {"Bath-Room", "BathRoom"}, {"ice cream", nullptr}, {"the cat", nullptr}};
  for (const auto& r : rows) {
    const Document doc = document_from_plain_text(r.text);
    // Token 1 is the space or hyphen between the two words. It is left out of the result, while
    // capitals stay: "Bath-Room" gives "BathRoom".
    const std::optional<CharString> got = mergeable_words_check(merge, doc.tokens[0], doc.tokens[2], doc.chars());
    if (r.joined) {
      // ASSERT leaves the test when there is no value, so the next line never reads an empty
      // optional.
      ASSERT_TRUE(got) << r.text;
      EXPECT_EQ(got->to_utf8(), r.joined);
    } else {
      EXPECT_FALSE(got) << r.text;
    }
  }
}

}  // namespace
