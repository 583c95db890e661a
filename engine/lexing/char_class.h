// Character classes of the lexer, from ICU's Unicode data.
//
// `is_word_char`: Latin-script letters (not white space, digits or other
// numerics, not the emoji/symbol blocks, not control or zero-width characters,
// not punctuation, not CJK/Hangul/Hiragana). Greek, Cyrillic and other scripts
// never form Word tokens. Also named `char_class_of`.
#pragma once

namespace parsel {

bool is_word_char(char32_t c);
inline bool char_class_of(char32_t c) { return is_word_char(c); }

// True in the CJK, Hangul and Hiragana blocks listed for word characters.
// Also named `char_unicode_block`.
bool is_cjk_block_char(char32_t c);
inline bool char_unicode_block(char32_t c) { return is_cjk_block_char(c); }

// Unicode properties used across the engine (ASCII fast paths inside).
bool is_alphabetic(char32_t c);
bool is_numeric(char32_t c);       // Numeric_Type other than None
bool is_alphanumeric(char32_t c);  // Alphabetic or Numeric
bool is_white_space(char32_t c);
bool is_lowercase(char32_t c);
bool is_uppercase(char32_t c);
// A-Z, or a character Unicode calls upper case (none lies below U+00C0).
inline bool is_upper_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_uppercase(c)); }
// Display width 0: combining marks (Mn, Me), format characters (Cf),
// Hangul medial/final jamo and U+200B; only asked from U+00A0 on.
bool is_zero_width(char32_t c);

}  // namespace parsel
