// The one UTF-8 reader: well-formedness, the first problem, and repair that
// gives the same string whichever way the text is decoded.
#include <gtest/gtest.h>

#include <string>

#include "common/chars.h"
#include "common/utf8.h"

using namespace parsel;

namespace {

TEST(Utf8, IllFormedPartsBecomeOneReplacementEachAndTheFirstIsReported) {
  const std::string R = "\xEF\xBF\xBD";
  const struct {
    const char* what;
    std::string bytes;
    std::string repaired;
    std::size_t valid_up_to;  // SIZE_MAX: well formed
    std::optional<std::size_t> error_len;
  } cases[] = {
      {"ascii and every width", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       SIZE_MAX, std::nullopt},
      {"stray continuation", "a\x80z", "a" + R + "z", 1, 1},
      {"invalid lead", "\xFFz", R + "z", 0, 1},
      {"overlong two bytes", "\xC0\xAFz", R + R + "z", 0, 1},
      {"overlong three bytes", "\xE0\x80\x80", R + R + R, 0, 1},
      {"surrogate", "\xED\xA0\x80", R + R + R, 0, 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R, 0, 1},
      {"cut mid-sequence, text goes on", "\xE2\x82z", R + "z", 0, 2},
      {"cut by the end of the text", "ab\xE2\x82", "ab" + R, 2, std::nullopt},
      {"lead byte last", "ab\xF0", "ab" + R, 2, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_replace_invalid(c.bytes), c.repaired) << c.what;
    EXPECT_EQ(chars_to_utf8(utf8_to_chars(c.bytes)), c.repaired) << c.what;
    const std::optional<Utf8Problem> problem = find_utf8_problem(c.bytes);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid_up_to == SIZE_MAX) << c.what;
    // The check goes sixteen bytes at a time: the same answer wherever the
    // bytes fall against a block's edge, with ASCII around them.
    for (std::size_t pad = 1; pad <= 33; ++pad) {
      EXPECT_EQ(is_valid_utf8(std::string(pad, 'x') + c.bytes), c.valid_up_to == SIZE_MAX) << c.what << " " << pad;
      EXPECT_EQ(is_valid_utf8(std::string(pad, 'x') + c.bytes + std::string(pad, 'y')), c.valid_up_to == SIZE_MAX)
          << c.what << " " << pad;
    }
    if (c.valid_up_to == SIZE_MAX) {
      EXPECT_FALSE(problem) << c.what;
      continue;
    }
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->valid_up_to, c.valid_up_to) << c.what;
    EXPECT_EQ(problem->error_len, c.error_len) << c.what;
  }
}

TEST(Utf8, ScalarsOfWellFormedText) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::size_t i = 0;
  std::u32string got;
  while (i < text.size()) got.push_back(next_scalar(text, i));
  EXPECT_EQ(got, U"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(count_scalars(text), 4u);
  std::string back;
  for (char32_t c : got) append_utf8(back, c);
  EXPECT_EQ(back, text);
}

TEST(Utf8, Utf16LengthCountsTwoForScalarsAboveFFFFAndOneForEachByteThatCannotLead) {
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t units;
  } cases[] = {
      {"empty", "", 0},
      {"every width", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 5},
      {"highest scalar", "\xF4\x8F\xBF\xBF", 2},
      // F5..FF never lead: each is one U+FFFD, not the start of a pair.
      {"byte F5", "\xF5z", 2},
      {"byte F8", "\xF8", 1},
      {"byte FF", "a\xFF", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16_length(c.bytes), c.units) << c.what;
}

TEST(Chars, HexDigitValuesOfBothCasesAndNothingAround) {
  const struct {
    char32_t c;
    int value;
  } cases[] = {{U'0', 0},  {U'9', 9},  {U'a', 10}, {U'f', 15}, {U'A', 10}, {U'F', 15},   {U'/', -1},
               {U':', -1}, {U'@', -1}, {U'G', -1}, {U'`', -1}, {U'g', -1}, {0xFF21, -1}, {0x141, -1}};
  for (const auto& c : cases) EXPECT_EQ(hex_digit_value(c.c), c.value) << static_cast<uint32_t>(c.c);
  // A byte above 0x7F in a signed char is no digit either.
  EXPECT_EQ(hex_digit_value(static_cast<char32_t>(static_cast<char>('\xC1'))), -1);
  EXPECT_EQ(ascii_lower(std::string_view("ReadMe.MD \xC3\x89")), "readme.md \xC3\x89");
}

}  // namespace
