// Word identities, spelling-shape flags and the text form of flag sets.

#include <gtest/gtest.h>

#include "engine/base/char_string.h"
#include "engine/spell/flag_text.h"
#include "engine/spell/orthography.h"
#include "engine/text/word_id.h"

using namespace parsel;

namespace {

std::vector<char32_t> u32(std::string_view s) { return utf8_to_chars(s); }

// Literal hashes pin the algorithm itself, which comparing two computed identities could not do.
// The three spellings of "abc" share one value because case is folded before hashing.
TEST(WordId, WorkedValues) {
  EXPECT_EQ(word_id_of_str("").hash, 0x5FDF1327D2D8911FULL);
  EXPECT_EQ(word_id_of_str("abc").hash, 0x97C08084F965B729ULL);
  EXPECT_EQ(word_id_of_str("ABC").hash, 0x97C08084F965B729ULL);
  EXPECT_EQ(word_id_of_str("aBc").hash, 0x97C08084F965B729ULL);
}

// Curly and modifier apostrophes, curly double quotes and several dashes are folded to their ASCII
// forms. The folding is a chosen set, not every lookalike: the low quote U+201A and the hyphen
// U+2010 keep identities of their own.
TEST(WordId, TypographicVariantsShareAnIdentity) {
  EXPECT_EQ(word_id_of_str("it\u2019s"), word_id_of_str("IT'S"));
  EXPECT_EQ(word_id_of_str("it's"), word_id_of_str("It\u02BCs"));
  EXPECT_NE(word_id_of_str("it\u201As"), word_id_of_str("it's"));
  for (const char* dash : {"\u2013", "\u2014", "\u2212", "\uFF0D"})
    EXPECT_EQ(word_id_of_str(dash), word_id_of_str("-"));
  EXPECT_NE(word_id_of_str("\u2010"), word_id_of_str("-"));
  EXPECT_EQ(word_id_of_str("\u201Cx\u201D"), word_id_of_str("\"x\""));
}

TEST(WordId, EntryPointsAgreeAcrossFoldBoundaries) {
  // 1, 2, 3 and 7 characters: no fold, one full buffer, one and two folds.
  for (const char* w : {"a", "ab", "abc", "abcdefg", "mother-in-law", "don't", "x9"}) {
    std::vector<char32_t> chars = u32(w);
    // UTF-8 text, decoded characters and CharString each have their own entry point; a word stored
    // through one must be found through another.
    EXPECT_EQ(word_id_of_chars(chars), word_id_of_str(w)) << w;
    EXPECT_EQ(word_id_of_char_string(CharString(w)), word_id_of_str(w)) << w;
  }
  EXPECT_NE(word_id_of_str("ab"), word_id_of_str("ba"));
  // Only the seventh character differs, so a hash that lost the tail of a longer word would fail
  // here.
  EXPECT_NE(word_id_of_str("abcdefg"), word_id_of_str("abcdefh"));
}

TEST(WordId, FullLowerCaseMapping) {
  // U+0130 lower-cases to "i" and U+0307: one character longer.
  EXPECT_EQ(word_id_of_str("\u0130x"), word_id_of_str("i\u0307x"));
  EXPECT_EQ(lowercase_chars_copy(u32("\u0130")).size(), 2u);
  EXPECT_EQ(word_id_of_str("\u00C9T\u00C9"), word_id_of_str("\u00e9t\u00e9"));
  // A lone capital sigma maps to the ordinary small sigma, not to the word-final form U+03C2.
  EXPECT_EQ(word_id_of_str("\u03A3"), word_id_of_str("\u03C3"));
  EXPECT_TRUE(chars_are_lowercase(u32("caf\u00e9")));
  // False does not mean that lower-casing would change the text: the hyphen and the digit are not
  // lower-case letters, and that alone fails the test.
  EXPECT_FALSE(chars_are_lowercase(u32("x-1")));
}

TEST(Orthography, ShapesOfWords) {
  using O = OrthographyFlags;
  struct Case {
    const char* word;
    // The complete set expected, compared bit for bit, so an extra flag fails as well. Digits do
    // not affect the letter case: "3D" counts as all capitals, while "42" has no letters and gets
    // no flags. A single capital is ALLCAPS, not TITLECASE.
    O flags;
  } cases[] = {
      {"hello", O::LOWERCASE},
      {"Hello", O::TITLECASE},
      {"HELLO", O::ALLCAPS},
      {"iPhone", O::LOWER_CAMEL},
      {"McDonald", O::UPPER_CAMEL},
      {"A", O::ALLCAPS},
      {"don't", O::LOWERCASE | O::APOSTROPHE},
      {"don\u2019t", O::LOWERCASE | O::APOSTROPHE},
      {"New York", O::MULTIWORD | O::UPPER_CAMEL},
      {"mother-in-law", O::LOWERCASE | O::HYPHENATED},
      {"3D", O::ALLCAPS},
      {"42", O{}},
      {"", O{}},
      {"X", O::ALLCAPS | O::ROMAN_NUMERALS},
      {"XIV", O::ALLCAPS | O::ROMAN_NUMERALS},
      {"mcmxcix", O::LOWERCASE | O::ROMAN_NUMERALS},
      {"\u00c9t\u00e9", O::TITLECASE},
  };
  for (const Case& c : cases) EXPECT_EQ(flag_bits(orthography_flags_of(u32(c.word))), flag_bits(c.flags)) << c.word;
}

// Numerals must be in canonical form and in one case throughout. "mcmxcix" reads m, cm, xc, ix, or
// 1000 + 900 + 90 + 9 = 1999. Up to four Ms are accepted, but only three of the smaller repeatable
// letters. "mix" (1009) and "dix" (509) pass although they are also words; "civil" uses only
// numeral letters but in an impossible order.
TEST(Orthography, RomanNumerals) {
  for (const char* yes : {"XIV", "mcmxcix", "i", "MMMM", "mix", "dix", "iv", "XL", "CM"})
    EXPECT_TRUE(is_roman_numeral(u32(yes))) << yes;
  for (const char* no : {"MMMMM", "IIII", "VIIII", "IM", "XiV", "civil", "dim", "mid", "", "VV"})
    EXPECT_FALSE(is_roman_numeral(u32(no))) << no;
}

// An empty first set means no restriction; otherwise the dialect asked for must be among its
// flags.
TEST(Orthography, DialectTest) {
  EXPECT_TRUE(dialect_flags_allow(DialectFlags{}, DialectFlags::AMERICAN));
  EXPECT_FALSE(dialect_flags_allow(DialectFlags::BRITISH, DialectFlags::AMERICAN));
  EXPECT_TRUE(dialect_flags_allow(DialectFlags::BRITISH, DialectFlags::BRITISH));
  EXPECT_TRUE(dialect_flags_allow(DialectFlags::AMERICAN | DialectFlags::CANADIAN, DialectFlags::CANADIAN));
}

// Gives the parsed bits, or nothing on an error, so that a failed parse can never equal an
// expected number, not even 0.
template <class F>
std::optional<unsigned> bits(const FlagParseResult<F>& r) {
  if (auto* f = std::get_if<F>(&r)) return static_cast<unsigned>(flag_bits(*f));
  return std::nullopt;
}
// The counterpart of bits: a successful parse gives nothing and so matches no expected error.
template <class F>
std::optional<FlagParseError> error(const FlagParseResult<F>& r) {
  if (auto* e = std::get_if<FlagParseError>(&r)) return *e;
  return std::nullopt;
}

TEST(FlagText, ParsesNamesAndHexNumbers) {
  EXPECT_EQ(bits(parse_dialect_flags("")), 0u);
  EXPECT_EQ(bits(parse_dialect_flags("   ")), 0u);
  EXPECT_EQ(bits(parse_verb_form_flags("LEMMA")), 1u);
  // Names are trimmed and their bits combined with OR. Likewise BRITISH (8) and AMERICAN (1) give
  // 9 below, and 0x80 with AMERICAN gives 128 + 1 = 129.
  EXPECT_EQ(bits(parse_verb_form_flags(" PAST | PRETERITE ")), 6u);
  EXPECT_EQ(bits(parse_dialect_flags("BRITISH|AMERICAN")), 9u);
  EXPECT_EQ(bits(parse_dialect_flags("0x3")), 3u);
  EXPECT_EQ(bits(parse_dialect_flags("0x40")), 64u);
  EXPECT_EQ(bits(parse_dialect_flags("0x80 | AMERICAN")), 129u);
  // A plus sign after the prefix is accepted, and the digits are still hexadecimal, giving 16.
  EXPECT_EQ(bits(parse_dialect_flags("0x+10")), 16u);
  EXPECT_EQ(bits(parse_orthography_flags("0x1FF")), 0x1FFu);
  EXPECT_EQ(bits(parse_verb_form_flags("0xFFFFFFFF")), 0xFFFFFFFFu);
}

TEST(FlagText, Errors) {
  EXPECT_EQ(error(parse_dialect_flags("american")), FlagParseError::InvalidNamedFlag);
  // The prefix must be a lower-case "0x"; with "0X" the text is looked up as a name and fails as
  // one.
  EXPECT_EQ(error(parse_dialect_flags("0X10")), FlagParseError::InvalidNamedFlag);
  EXPECT_EQ(error(parse_dialect_flags("0x1FF")), FlagParseError::InvalidHexFlag);
  // Hex values must fit the flag type. Dialects stop at 0xFF, so 0x100 is refused, while verb
  // forms take 32 bits and refuse 0x100000000.
  EXPECT_EQ(error(parse_dialect_flags("0x100")), FlagParseError::InvalidHexFlag);
  EXPECT_EQ(error(parse_dialect_flags("0x")), FlagParseError::InvalidHexFlag);
  EXPECT_EQ(error(parse_dialect_flags("0x-1")), FlagParseError::InvalidHexFlag);
  // An empty piece beside a bar is an error, although wholly blank text parses as no flags.
  EXPECT_EQ(error(parse_dialect_flags("AMERICAN|")), FlagParseError::EmptyFlag);
  EXPECT_EQ(error(parse_dialect_flags("AMERICAN||BRITISH")), FlagParseError::EmptyFlag);
  EXPECT_EQ(error(parse_verb_form_flags("0x100000000")), FlagParseError::InvalidHexFlag);
  EXPECT_EQ(flag_parse_error_text(FlagParseError::EmptyFlag), "encountered empty flag");
}

TEST(FlagText, NameLookups) {
  EXPECT_EQ(dialect_flag_from_name("INDIAN"), DialectFlags::INDIAN);
  EXPECT_EQ(verb_form_flag_from_name("THIRD_PERSON_SINGULAR"), VerbFormFlags::THIRD_PERSON_SINGULAR);
  EXPECT_EQ(orth_flag_from_name("ROMAN_NUMERALS"), OrthographyFlags::ROMAN_NUMERALS);
  // Unlike word lookups, flag names are case-sensitive.
  EXPECT_FALSE(orth_flag_from_name("Lowercase").has_value());
}

}  // namespace

namespace {
TEST(WordId, LowercaseCharsCopiesOnlyWhenNeeded) {
  std::vector<char32_t> lower = utf8_to_chars("caf\u00e9");
  LowercaseChars same = lowercase_chars(lower);
  // Text already in lower case is borrowed, not copied, so the input must outlive the result.
  EXPECT_EQ(same.chars.data(), lower.data());
  std::vector<char32_t> mixed = utf8_to_chars("Caf\u00c9-1");
  LowercaseChars copy = lowercase_chars(mixed);
  EXPECT_EQ(chars_to_utf8(copy.chars), "caf\u00e9-1");
  // Once a copy is needed, the view must refer to the result's own buffer.
  EXPECT_EQ(copy.chars.data(), copy.owned.data());
}
}  // namespace
