// Spans, punctuation, numbers, characters and token slices of the text model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/char_string.h"
#include "engine/base/fatal_error.h"
#include "engine/base/once_value.h"
#include "engine/text/token.h"
#include "engine/base/upos.h"
#include "engine/support/token_dump.h"

using namespace parsel;

namespace {

// Runs `f` and returns the text of the `FatalError` it throws, or an empty string if it returns
// normally, so comparing with "" tells whether it failed. Other exceptions pass through to the
// test.
std::string fatal_message(const std::function<void()>& f) {
  try {
    f();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

TEST(TextModelSpan, ContentAndOrder) {
  auto chars = chars_of("0123456789");
  // `c` is a view into `chars`, which therefore has to outlive it.
  Chars c(chars.data(), chars.size());
  // An empty span gives empty content even at 1000, far past the ten characters. Spans exclude
  // their end, so 3 to 5 is two characters, and 3 to 12 fails for running past 10.
  EXPECT_TRUE(span_content(Span{1000, 1000}, c).empty());
  EXPECT_EQ(span_content(Span{3, 5}, c).size(), 2u);
  EXPECT_EQ(fatal_message([&] { span_content(Span{3, 12}, c); }), "Failed to get content for span.");
  EXPECT_EQ(fatal_message([] { span_new(5, 3); }), "5 > 3");
}

TEST(TextModelPunctuation, FromChar) {
  EXPECT_EQ(punctuation_from_char(0x2019)->kind, PunctuationKind::Apostrophe);
  EXPECT_EQ(punctuation_from_char(0x2018)->kind, PunctuationKind::LeftSingleQuote);
  // Double quotes, straight or curly, give no punctuation from this function, although the single
  // curly ones above do.
  EXPECT_FALSE(punctuation_from_char(U'"'));
  EXPECT_FALSE(punctuation_from_char(0x201C));
  EXPECT_FALSE(punctuation_from_char(U'a'));
  EXPECT_FALSE(punctuation_from_char(U'7'));
  // The ideographic comma U+3001 folds into the ordinary comma, so rules that look for a comma
  // find both.
  EXPECT_EQ(*punctuation_from_char(0x3001), *punctuation_from_char(U','));
  EXPECT_EQ(*punctuation_from_char(0x20B9), Punctuation::currency_sign(Currency::Rupee));
  EXPECT_EQ(punctuation_from_char(U'`')->kind, PunctuationKind::Backtick);
}

TEST(TextModelPunctuation, EqualityAndIsOneOf) {
  const Punctuation twinned = Punctuation::quote_mark(4);
  // The number given to `quote_mark` takes part in equality, so a list holding the bare quote mark
  // does not match a quote that carries one.
  EXPECT_NE(twinned, Punctuation::quote_mark());
  EXPECT_FALSE(punctuation_is_one_of(twinned, {Punctuation::quote_mark(), Punctuation::of(PunctuationKind::Comma)}));
  EXPECT_TRUE(punctuation_is_one_of(twinned, {Punctuation::quote_mark(4)}));
  EXPECT_FALSE(
      punctuation_is_one_of(Punctuation::currency_sign(Currency::Yen), {Punctuation::currency_sign(Currency::Won)}));
  // An empty list matches nothing.
  EXPECT_FALSE(punctuation_is_one_of(Punctuation::of(PunctuationKind::Period), std::span<const Punctuation>()));
}

TEST(TextModelNumber, Display) {
  // The fields of `n` are the value, the ordinal suffix, the radix and the number of decimals.
  struct Row {
    Number n;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 0.125 is exact in binary, so two decimals is a true tie and goes to the even digit, 0.12.
  // Hexadecimal output works on a whole number held to the unsigned 64-bit range: 1e30 becomes the
  // largest value, -5 and NaN become 0, and 255.9 loses its fraction to give FF.
  const std::vector<Row> rows = {
      {{3.0, std::nullopt, 10, 2}, "3.00"},
      {{255, std::nullopt, 16, 0}, "0xFF"},
      {{21, OrdinalSuffix::St, 10, 0}, "21st"},
      {{22, OrdinalSuffix::Nd, 10, 0}, "22nd"},
      {{0.125, std::nullopt, 10, 2}, "0.12"},  // correctly rounded from the stored double
      {{1e30, std::nullopt, 16, 0}, "0xFFFFFFFFFFFFFFFF"},
      {{-5, std::nullopt, 16, 0}, "0x0"},
      {{nan, std::nullopt, 16, 0}, "0x0"},
      {{255.9, std::nullopt, 16, 0}, "0xFF"},
      {{1500, std::nullopt, 10, 3}, "1500.000"},
  };
  for (const Row& r : rows) EXPECT_EQ(number_display(r.n), r.text);
  // 65535 decimals is the most that is accepted; one more is a fatal error rather than a shortened
  // result.
  EXPECT_EQ(fatal_message([] {
              number_display(Number{1, std::nullopt, 10, 65536});
            }),
            "Formatting argument out of range");
  // One digit, the point and 65535 decimals make 65537 characters.
  EXPECT_EQ(number_display(Number{1, std::nullopt, 10, 65535}).size(), 65537u);
}

TEST(TextModelChars, Utf8AndNormalizing) {
  // One, two and four bytes decode to one character each, and encoding them again gives back the
  // same bytes.
  auto c = utf8_to_chars("a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(c, (std::vector<char32_t>{U'a', 0xE9, 0x1F600}));
  EXPECT_EQ(chars_to_utf8(c), "a\xC3\xA9\xF0\x9F\x98\x80");
  // Ill-formed bytes become U+FFFD; nothing is dropped silently.
  EXPECT_EQ(utf8_to_chars("a\xFF"
                          "b\xE2\x82"),
            (std::vector<char32_t>{U'a', 0xFFFD, U'b', 0xFFFD}));
  // Four dashes, four apostrophe-like marks and three double quotes become their ASCII forms one
  // for one, so the length stays the same and spans into the text still fit.
  auto n = normalize_chars_copy(chars_of("\u2013\u2014\u2212\uff0d\u2018\u2019\u02bc\uff07\u201c\u201d\uff02x"));
  EXPECT_EQ(chars_to_utf8(n), "----''''\"\"\"x");
  EXPECT_TRUE(normalize_chars_copy(Chars()).empty());
  auto untie = chars_of("UNtie"), un = chars_of("un"), u = chars_of("u");
  EXPECT_EQ(chars_to_utf8(*strip_prefix_ignore_ascii_case(untie, un)), "tie");
  // Text shorter than the prefix gives none.
  EXPECT_FALSE(strip_prefix_ignore_ascii_case(u, un));
}

TEST(TextModelCharString, InlineAndHeap) {
  CharString small("naïve");
  EXPECT_TRUE(small.is_inline());
  // Size counts characters, not bytes: "naïve" is five characters but six bytes in UTF-8.
  EXPECT_EQ(small.size(), 5u);
  CharString big(std::string(40, 'x'));
  EXPECT_FALSE(big.is_inline());
  // Comparing `moved` with `big` afterwards shows that the copy held its own forty characters and
  // that moving from it left the original whole.
  CharString copy = big;
  CharString moved = std::move(copy);
  EXPECT_EQ(moved, big);
  EXPECT_EQ(moved.to_utf8(), std::string(40, 'x'));
  EXPECT_NE(small, big);
  EXPECT_EQ(CharString(chars_of("naïve")), small);
}

// Fills the span directly instead of calling `span_new`, so the caller must keep `s` at or below
// `e`.
Token tok(TokenKind k, uint64_t s, uint64_t e) { return Token{std::move(k), Span{s, e}}; }

TEST(TextModelTokens, RangesBoundsAndRemoval) {
  std::vector<Token> t = {tok(TokenKind::word(), 0, 2), tok(TokenKind::space(1), 2, 3), tok(TokenKind::word(), 3, 5)};
  // An empty range gives 0 to 0 wherever it lies, not the position of its token: token 1 starts at
  // 2.
  EXPECT_EQ(token_range_to_span(TokenSpan{1, 1}, t), (Span{0, 0}));
  EXPECT_EQ(token_range_to_span(TokenSpan{0, 3}, t), (Span{0, 5}));
  EXPECT_NE(fatal_message([&] { token_range_to_span(TokenSpan{1, 4}, t); }), "");
  EXPECT_FALSE(token_span_bounds(Tokens()));
  EXPECT_EQ(*token_span_bounds(t), (Span{0, 5}));

  std::vector<Token> r = t;
  // Entries are positions in the list before anything is removed. Taking out 0 and 2 drops both
  // words and leaves the space, with no shift to allow for after the first removal.
  std::deque<size_t> q = {0, 2};
  remove_marked_tokens(r, q);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].kind.is_space());
  // A descending entry ends the removals; later entries are ignored.
  std::vector<Token> d = t;
  // Token 1 goes, then 0 is lower than the entry before it and stops the work, so 2 is not removed
  // either and two tokens remain. Callers need to queue positions in ascending order.
  std::deque<size_t> q2 = {1, 0, 2};
  remove_marked_tokens(d, q2);
  EXPECT_EQ(d.size(), 2u);
  std::vector<Token> e = t;
  // A position past the end removes nothing and is no error.
  std::deque<size_t> q3 = {7};
  remove_marked_tokens(e, q3);
  EXPECT_EQ(e.size(), 3u);

  auto src = chars_of("ab cd");
  // `rfind` with position 0 returns 0 exactly when the message begins with this text, so the
  // details after it are left open.
  EXPECT_EQ(fatal_message([&] { token_text(tok(TokenKind::word(), 3, 9), src); }).rfind("Could not get position", 0),
            0u);
}

TEST(TextModelTokens, SentencesAndChunks) {
  auto src = chars_of("Hi. Yo, there");
  std::vector<Token> t = {tok(TokenKind::word(), 0, 2),
                          tok(TokenKind::punctuation(PunctuationKind::Period), 2, 3),
                          tok(TokenKind::space(1), 3, 4),
                          tok(TokenKind::word(), 4, 6),
                          tok(TokenKind::punctuation(PunctuationKind::Comma), 6, 7),
                          tok(TokenKind::space(1), 7, 8),
                          tok(TokenKind::word(), 8, 13)};
  auto first = next_sentence(t);
  ASSERT_TRUE(first);
  // The terminator stays with the sentence it ends, making "Hi." two tokens, and the space after
  // it opens the remaining five.
  EXPECT_EQ(first->first.size(), 2u);
  EXPECT_EQ(first->second.size(), 5u);
  EXPECT_FALSE(next_sentence(Tokens()));

  std::vector<size_t> sizes;
  for (Tokens s : sentences_of(t)) sizes.push_back(s.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 5}));
  sizes.clear();
  for (Tokens s : chunks_of(t)) sizes.push_back(s.size());
  // The comma splits the second sentence, giving "Hi.", " Yo," and " there". The last one is
  // yielded although no terminator closes it.
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 3, 2}));

  // A slice that ends with a terminator yields no empty last chunk; an empty
  // slice yields nothing.
  ChunkIter it = chunk_iter(Tokens(t.data(), 2));
  EXPECT_TRUE(chunk_iter_next(it));
  EXPECT_FALSE(chunk_iter_next(it));
  ChunkIter none = chunk_iter(Tokens());
  EXPECT_FALSE(chunk_iter_next(none));

  // A paragraph break ends a sentence even with a span of no width.
  Token pb = tok(TokenKind::paragraph_break(), 5, 5);
  EXPECT_TRUE(is_sentence_terminator(pb));
  Token quote = tok(TokenKind::punctuation(Punctuation::quote_mark(3)), 0, 1);
  EXPECT_TRUE(is_chunk_terminator(quote));
  // A quote mark ends a chunk but not a sentence, so the two tests are not interchangeable.
  EXPECT_FALSE(is_sentence_terminator(quote));
}

TEST(TextModelUpos, Names) {
  EXPECT_EQ(upos_name(UPOS::ADJ), "ADJ");
  // Pins the numeric value, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(UPOS::VERB), 15);
  EXPECT_EQ(upos_from_name("PROPN"), UPOS::PROPN);
  EXPECT_FALSE(upos_from_name("propn"));
}

// The first `get` runs the builder and keeps its failure; the second throws the same message
// without running it again, which is why `builds` stays at 1.
TEST(TextModelOnceValue, AFailedBuildStaysFailed) {
  OnceValue<int> value;
  int builds = 0;
  auto build = [&]() -> int {
    ++builds;
    throw FatalError("The model is malformed.");
  };
  EXPECT_EQ(fatal_message([&] { value.get(build); }), "The model is malformed.");
  EXPECT_EQ(fatal_message([&] { value.get(build); }), "The model is malformed.");
  EXPECT_EQ(builds, 1);
  OnceValue<int> good;
  EXPECT_EQ(*good.get([] { return 7; }), 7);
  // Both calls return the pointer to the value already built, so their own builders have no
  // effect.
  EXPECT_EQ(good.get([] { return 8; }).get(), good.get([] { return 9; }).get());
}

}  // namespace
