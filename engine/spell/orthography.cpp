/*
 * Classifies a word's spelling in one pass over its characters, gathering facts about case,
 * spaces, hyphens and apostrophes, and turns them into flags at the end. The Roman numeral test
 * takes the whole word separately: it first settles that the letters are ASCII numeral letters of
 * one case, then reads thousands, hundreds, tens and units in that order. Nothing is kept between
 * calls.
 */
#include "engine/spell/orthography.h"

#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

// Reads one decimal group (one, five, ten) from position i.
std::size_t read_group(Chars w, std::size_t i, char32_t one, char32_t five, char32_t ten) {
  // Past the end this yields 0, which matches no numeral letter, so looking ahead needs no bounds
  // check.
  auto at = [&](std::size_t k) { return k < w.size() ? ascii_lower(w[k]) : char32_t(0); };
  if (at(i) == one) {
    ++i;
    if (at(i) == ten || at(i) == five) return i + 1;
    for (int n = 0; n < 2 && at(i) == one; ++n) ++i;
    return i;
  }
  if (at(i) == five) {
    ++i;
    for (int n = 0; n < 3 && at(i) == one; ++n) ++i;
  }
  return i;
}

bool is_roman_letter(char32_t lower) {
  switch (lower) {
    case U'i':
    case U'v':
    case U'x':
    case U'l':
    case U'c':
    case U'd':
    case U'm': return true;
    default: return false;
  }
}

}  // namespace

bool is_roman_numeral(Chars w) {
  if (w.empty() || w[0] > 0x7F) return false;
  bool capital = w[0] >= U'A' && w[0] <= U'Z';
  for (char32_t c : w) {
    if (c > 0x7F) return false;
    bool cap = c >= U'A' && c <= U'Z';
    if (cap != capital || !is_roman_letter(ascii_lower(c))) return false;
  }
  std::size_t i = 0;
  while (i < w.size() && i < 4 && ascii_lower(w[i]) == U'm') ++i;
  i = read_group(w, i, U'c', U'd', U'm');
  i = read_group(w, i, U'x', U'l', U'c');
  i = read_group(w, i, U'i', U'v', U'x');
  // Letters that no group could take leave i short of the end: in "iix" the units group stops
  // after "ii", at 2 of 3.
  return i == w.size();
}

OrthographyFlags orthography_flags_of(Chars word) {
  using O = OrthographyFlags;
  O flags{};
  if (word.empty()) return flags;
  std::size_t letters = 0;
  bool all_lower = true, all_upper = true;
  bool first_lower = false, first_upper = false;
  bool lower_after = false, upper_after = false;
  for (char32_t c : word) {
    if (c == U' ') {
      flags |= O::MULTIWORD;
      continue;
    }
    if (c == U'-') {
      flags |= O::HYPHENATED;
      continue;
    }
    if (is_apostrophe_form(c)) {
      flags |= O::APOSTROPHE;
      continue;
    }
    // A letter as the lexer counts it in a word.
    if (!is_word_char(c)) continue;
    bool first = letters == 0;
    if (is_lowercase(c)) {
      all_upper = false;
      (first ? first_lower : lower_after) = true;
    } else if (is_upper_letter(c)) {
      all_lower = false;
      (first ? first_upper : upper_after) = true;
    } else {
      // A caseless word character anywhere in the word rules out the title and camel flags, which
      // all need the first letter's case.
      first_lower = first_upper = false;
    }
    ++letters;
  }
  if (letters > 0) {
    if (all_lower) flags |= O::LOWERCASE;
    if (all_upper) flags |= O::ALLCAPS;
    if (first_upper && !upper_after && letters > 1) flags |= O::TITLECASE;
    if (first_lower && upper_after) flags |= O::LOWER_CAMEL;
    if (first_upper && upper_after && lower_after) flags |= O::UPPER_CAMEL;
  }
  // Independent of the case flags: "mix" is both LOWERCASE and a numeral (m, then ix).
  if (is_roman_numeral(word)) flags |= O::ROMAN_NUMERALS;
  return flags;
}

}  // namespace parsel
