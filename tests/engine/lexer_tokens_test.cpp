// The lexer's token rules, one table row per behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/lexing/char_class.h"
#include "engine/lexing/lexer.h"
#include "engine/support/token_dump.h"

using namespace parsel;

namespace {

// One expected token is written as its kind, a colon and its source text. Numbers also show value,
// radix and precision, so "1.5e3" is "Number=1500.000/r10/p3:1.5e3". Spaces and newlines show a
// count instead of their text, and a tab counts as two spaces.
struct Case {
  const char* text;
  std::vector<std::string> tokens;
};

// Lexes the text with either the prose lexer or the rule-language lexer and returns the token
// summaries. Along the way it checks that the tokens tile the input, so each table row tests
// coverage as well as content.
std::vector<std::string> lex(const std::string& text, bool rule_language = false) {
  auto chars = chars_of(text);
  auto tokens = rule_language ? lex_tokens(chars) : lex_to_end(chars);
  // These are EXPECT checks because the function returns a value, and GoogleTest's ASSERT macros
  // work just in functions returning void. After a failure the summaries are still built and
  // compared.
  EXPECT_EQ(span_invariant_fault(tokens, chars.size()), "");
  // Calling back() on an empty vector is undefined, so the end check is skipped when there are no
  // tokens.
  if (!tokens.empty()) {
    EXPECT_EQ(tokens.back().span.end, chars.size()) << "tokens must cover the run";
  }
  // Each token must start where the one before it ended. With the end check above, this rules out
  // gaps and overlaps after the first token.
  for (size_t i = 1; i < tokens.size(); ++i) EXPECT_EQ(tokens[i].span.start, tokens[i - 1].span.end);
  return token_summaries(tokens, chars);
}

TEST(LexerTokens, Table) {
  const std::vector<Case> cases = {
      {"1990s", {"Decade:1990s"}},
      {"1990S", {"Number=1990/r10/p0:1990", "Word:S"}},
      {"1990sx", {"Decade:1990s", "Word:x"}},
      {"0xFF", {"Number=0xFF/r16/p0:0xFF"}},
      {"0XFF", {"Number=0/r10/p0:0", "Word:XFF"}},
      {"0x1g", {"Number=0/r10/p0:0", "Word:x1g"}},
      {"2nd", {"Number=2/r10/p0:2", "Word:nd"}},
      {"3.14", {"Number=3.14/r10/p2:3.14"}},
      {"3.", {"Number=3/r10/p0:3", "Punctuation.Period:."}},
      {"1,000", {"Number=1/r10/p0:1", "Punctuation.Comma:,", "Number=0/r10/p0:000"}},
      {"1.5e3", {"Number=1500.000/r10/p3:1.5e3"}},
      {"1.5e", {"Number=1.5/r10/p1:1.5", "Word:e"}},
      {"2e+5x", {"Number=200000/r10/p0:2e+5", "Word:x"}},
      {"1.2.3", {"Number=1.2/r10/p1:1.2", "Punctuation.Period:.", "Number=3/r10/p0:3"}},
      {"½", {"Unlintable:½"}},
      {"don't", {"Word:don't"}},
      {"dogs'", {"Word:dogs", "Punctuation.Apostrophe:'"}},
      {"dogs\u2019", {"Word:dogs", "Punctuation.Apostrophe:\u2019"}},
      {"abc123", {"Word:abc123"}},
      {"na\u00efve", {"Word:na\u00efve"}},
      {"nai\u0308ve", {"Word:nai", "Unlintable:\u0308", "Word:ve"}},
      {"\t  ", {"Space(2)", "Space(2)"}},
      {"\r\n", {"Unlintable:\r", "Newline(1)"}},
      {"a\n\nb", {"Word:a", "Newline(2)", "Word:b"}},
      {"1s A's is", {"Word:1s", "Space(1)", "Word:A's", "Space(1)", "Word:is"}},
      {"\"hi\u201d", {"Punctuation.Quote:\"", "Word:hi", "Punctuation.Quote:\u201d"}},
      {"\u2018x", {"Punctuation.LeftSingleQuote:\u2018", "Word:x"}},
      {"$5 \u20ac", {"Punctuation.Currency:$", "Number=5/r10/p0:5", "Space(1)", "Punctuation.Currency:\u20ac"}},
      {"[a-z]", {"CharacterClass:[a-z]"}},
      {"[abc] [1]", {"CharacterClass:[abc]", "Space(1)", "CharacterClass:[1]"}},
      {"[]", {"Punctuation.OpenSquare:[", "Punctuation.CloseSquare:]"}},
      {"[a-]", {"Punctuation.OpenSquare:[", "Word:a", "Punctuation.Hyphen:-", "Punctuation.CloseSquare:]"}},
      {"\u043f\u0440\u0438\u0432\u0435\u0442",
       {"Unlintable:\u043f", "Unlintable:\u0440", "Unlintable:\u0438", "Unlintable:\u0432", "Unlintable:\u0435",
        "Unlintable:\u0442"}},
      {"\u65e5\u672c", {"Unlintable:\u65e5", "Unlintable:\u672c"}},
      {"a\u263ab", {"Word:a", "Unlintable:\u263a", "Word:b"}},
      // URLs
      {"https://example.com/a/b?q=1&r=2#frag", {"Url:https://example.com/a/b?q=1&r=2#frag"}},
      {"http://example.com:8080/x", {"Url:http://example.com:8080/x"}},
      {"http://x.org/a~b", {"Url:http://x.org/a", "Punctuation.Tilde:~", "Word:b"}},
      {"http://user:pw@host.net/p", {"Url:http://user:pw@host.net/p"}},
      {"http://[::1]",
       {"Url:http://", "Punctuation.OpenSquare:[", "Punctuation.Colon::", "Punctuation.Colon::", "Number=1/r10/p0:1",
        "Punctuation.CloseSquare:]"}},
      {"http://example.com: see", {"Url:http://example.com", "Punctuation.Colon::", "Space(1)", "Word:see"}},
      // E-mail addresses and host names
      {"me@example.com.", {"EmailAddress:me@example.com."}},
      {"write me@x.org", {"Word:write", "Space(1)", "EmailAddress:me@x.org"}},
      // A quote is punctuation before any recogniser runs, so a quoted local part
      // never starts an address.
      {"\"a b\"@x.org",
       {"Punctuation.Quote:\"", "Word:a", "Space(1)", "Word:b", "Punctuation.Quote:\"", "Punctuation.At:@",
        "Hostname:x.org"}},
      {".a@x.org", {"Punctuation.Period:.", "EmailAddress:a@x.org"}},
      {"a..b@x.org", {"Word:a", "Punctuation.Period:.", "Punctuation.Period:.", "EmailAddress:b@x.org"}},
      {"www.example.com", {"Hostname:www.example.com"}},
      {"notes.txt", {"Hostname:notes.txt"}},
      {"WWW.EXAMPLE.COM", {"Word:WWW", "Punctuation.Period:.", "Word:EXAMPLE", "Punctuation.Period:.", "Word:COM"}},
      {"e.g. U.S.",
       {"Word:e", "Punctuation.Period:.", "Word:g", "Punctuation.Period:.", "Space(1)", "Word:U",
        "Punctuation.Period:.", "Word:S", "Punctuation.Period:."}},
  };
  for (const Case& c : cases) EXPECT_EQ(lex(c.text), c.tokens) << "text: " << c.text;
}

// The same text "[a-z]" is a single CharacterClass token in the table above. In the rule language
// the brackets and the hyphen must remain separate tokens.
TEST(LexerTokens, RuleLanguageLexerHasNoCharacterClasses) {
  EXPECT_EQ(lex("[a-z]", true), (std::vector<std::string>{"Punctuation.OpenSquare:[", "Word:a", "Punctuation.Hyphen:-",
                                                          "Word:z", "Punctuation.CloseSquare:]"}));
}

TEST(LexerTokens, UserInformationIsOnlyLookedForInTheAuthority) {
  // An "@" far after the URL must not be taken as the end of user information.
  std::string text = "http://example.com/page and later someone@";
  // Just the first token is compared, as the point is where the URL ends: at the space, well
  // before the "@".
  EXPECT_EQ(lex(text)[0], "Url:http://example.com/page");
  // Repeats the check with a thousand letters between the URL and the "@", so distance makes no
  // difference to the result.
  std::string far = "http://example.com/p " + std::string(1000, 'a') + "@";
  EXPECT_EQ(lex(far)[0], "Url:http://example.com/p");
}

// Covers both ends of the number range. Too many decimals must not break display, and values too
// large or too small for a double still lex as numbers.
TEST(LexerTokens, HugeNumbersStayDisplayable) {
  std::string digits = "0." + std::string(70000, '1');
  auto chars = chars_of(digits);
  auto m = lex_number(chars);
  ASSERT_TRUE(m);
  // The match takes in the whole input, 70,002 characters, although the stored precision is
  // capped.
  EXPECT_EQ(m->len, chars.size());
  EXPECT_LE(m->kind.number()->precision, kMaxNumberPrecision);
  EXPECT_NO_THROW(number_display(*m->kind.number()));
  // Four hundred nines exceed the largest double, about 1.8e308, so the value becomes infinity,
  // and the token is still produced.
  auto big = chars_of(std::string(400, '9'));
  auto b = lex_number(big);
  ASSERT_TRUE(b);
  EXPECT_TRUE(std::isinf(b->kind.number()->value));
  // This is about 1e-401, below the smallest positive double of about 4.9e-324, so it rounds to
  // zero.
  auto tiny = chars_of("0." + std::string(400, '0') + "1");
  EXPECT_EQ(lex_number(tiny)->kind.number()->value, 0.0);
}

// Sixteen F digits are the largest value that fits in 64 bits. Putting a 1 in front needs a 65th
// bit, and the lexer must then report no match instead of wrapping around.
TEST(LexerTokens, HexOverflowIsNoHexNumber) {
  EXPECT_TRUE(lex_hex_number(chars_of("0xFFFFFFFFFFFFFFFF")));
  EXPECT_FALSE(lex_hex_number(chars_of("0x1FFFFFFFFFFFFFFFF")));
}

// Random runs of characters drawn from every class the recognisers care
// about: the tokens always cover the run exactly, in order.
TEST(LexerTokens, RandomRunsAreCoveredExactly) {
  // The mix lets recognisers start and fail midway: "0" and "x" for hex, digits and "s" for
  // decades, ":", "/" and "@" for URLs and addresses, and brackets for character classes. The
  // letters beyond ASCII include a combining accent and a character outside the 16-bit range.
  const std::u32string alphabet =
      U"aZs'\u2019 \t\n\r0123x.,:;@/\\?#&=+-_%~()[]{}\"\u201c\u201d$\u20ac|*^!<>`\u00e9\u0301\u03b1\u65e5\U0001F600\u00bd";
  // The seed is fixed and the standard defines the sequence of mt19937, so a failing run can be
  // repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    // Gives a length from 1 to 60, so a run is never empty.
    std::vector<char32_t> chars(1 + rng() % 60);
    for (char32_t& c : chars) c = alphabet[rng() % alphabet.size()];
    for (bool rule_language : {false, true}) {
      auto tokens = rule_language ? lex_tokens(chars) : lex_to_end(chars);
      // Holds the position where the next token must start. Starting at 0 means that the first
      // token may not skip leading characters.
      uint64_t pos = 0;
      for (const Token& t : tokens) {
        ASSERT_EQ(t.span.start, pos);
        // Rejects empty tokens, which would otherwise pass the start check without advancing.
        ASSERT_GT(t.span.end, t.span.start);
        pos = t.span.end;
      }
      // Catches characters left over after the last token, which the loop itself cannot see.
      ASSERT_EQ(pos, chars.size());
    }
  }
}

// Digits and the apostrophe are not word characters here, although "abc123" and "don't" each lex
// as one Word in the table. The lexer must therefore accept them inside a word by a rule of its
// own, and changing this function is not the way to alter that.
TEST(CharClass, WordCharacters) {
  EXPECT_TRUE(is_word_char(U'a'));
  EXPECT_TRUE(is_word_char(0x00E9));  // é
  EXPECT_TRUE(is_word_char(0x00AA));  // ª, Latin
  EXPECT_FALSE(is_word_char(U'1'));
  EXPECT_FALSE(is_word_char(U'\''));
  EXPECT_FALSE(is_word_char(0x03B1));   // Greek alpha
  EXPECT_FALSE(is_word_char(0x0301));   // combining acute
  EXPECT_FALSE(is_word_char(0x1F600));  // emoticon
  EXPECT_FALSE(is_word_char(0x00A0));   // no-break space
  EXPECT_FALSE(is_word_char(0x2164));   // Roman numeral five: Numeric
  EXPECT_TRUE(is_cjk_block_char(0xAC00));
  EXPECT_FALSE(is_cjk_block_char(U'a'));
}

}  // namespace
