// Lower-casing shared by the rules, the tagger's lexicon and the native
// side's search, sorting and image names.
#include <gtest/gtest.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <string>

#include "common/case_mapping.h"

using namespace parsel;

namespace {

TEST(CaseMapping, MatchesIcuFullLowercaseForEveryCharacter) {
  std::string ours;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, c);
    UChar lowered[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strToLower(lowered, 8, source, length, "", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    char utf8[32];
    int32_t utf8_length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8, sizeof utf8, &utf8_length, lowered, n, &status);
    ours.clear();
    append_full_lowercase(ours, static_cast<char32_t>(c));
    ASSERT_EQ(ours, std::string(utf8, static_cast<std::size_t>(utf8_length))) << "U+" << std::hex << c;
  }
}

// Text is lowered character by character (offsets map one to one in search);
// a tagger word keeps the context rules its lexicon keys were made with.
TEST(CaseMapping, TextAndWordLowerCasingKeepTheirOwnRules) {
  struct Case {
    const char* what;
    std::string input, text, word;
  };
  const Case cases[] = {
      {"ASCII", "The CAT", "the cat", "the cat"},
      {"a lone capital sigma", "\xCE\xA3", "\xCF\x83", "\xCF\x83"},
      {"a word-final sigma", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83",
       "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},
      {"dotted capital I", "\xC4\xB0", "i\xCC\x87", "i\xCC\x87"},
      {"sharp s stays",
       "Stra\xC3\x9F"
       "e",
       "stra\xC3\x9F"
       "e",
       "stra\xC3\x9F"
       "e"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_full_lowercase(c.input), c.text) << c.what;
    EXPECT_EQ(lowercase_word(c.input), c.word) << c.what;
  }
}

}  // namespace
