/*
 * Turns a word into a 64-bit identity that ignores letter case and typographic variants.
 * Characters are normalized one for one where needed, then lower-cased and hashed as a stream that
 * begins with their count. UTF-8 text and CharString input are turned into characters and take the
 * same path, so equal words get the same identity from each entry point.
 */
#include "engine/text/word_id.h"

#include <unicode/uchar.h>

#include "engine/base/char_string.h"

namespace parsel {

namespace {

constexpr std::uint64_t kInitialAccumulator = 0x082EFA98EC4E6C89ULL;
constexpr std::uint64_t kFoldKey = 0xC0AC29B7C97C50DDULL;

// Xoring the halves of the 128-bit product lets its high bits reach the result too.
inline std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Digits, hyphens and apostrophes are not lower case here, so "it's" takes the mapping path in
// hash_lowered and still gets the same hash.
inline bool counts_as_lower(char32_t c) {
  if (c >= U'a' && c <= U'z') return true;
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

// Hashes the length and then the characters, two per 64-bit half.
struct Hasher {
  std::uint64_t acc = kInitialAccumulator;
  std::uint64_t lo;
  std::uint64_t hi = 0;
  // Bits of the 128-bit block in use; the length has already taken the first 64.
  unsigned used = 64;

  explicit Hasher(std::size_t length) : lo(length) {}

  // A full block is folded only when another character arrives, so finish() still has a block to
  // fold. With three characters, two fill `hi`, and the third folds that block and restarts `lo`
  // with `used` at 32.
  void add(char32_t c) {
    if (used == 128) {
      acc = fold(lo ^ acc, hi ^ kFoldKey);
      lo = c;
      hi = 0;
      used = 32;
      return;
    }
    if (used < 64)
      lo |= static_cast<std::uint64_t>(c) << used;
    else
      hi |= static_cast<std::uint64_t>(c) << (used - 64);
    used += 32;
  }
  std::uint64_t finish() const { return fold(lo ^ acc, hi ^ kFoldKey); }
};

// Appends the full lower-case mapping of one character, without context.
template <class Out>
void lower_into(char32_t c, Out&& out) {
  if (c == 0x0130) {  // the one unconditional mapping to two characters
    out(U'i');
    out(0x0307);
    return;
  }
  out(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
}

WordId hash_lowered(Chars chars) {
  if (chars_are_lowercase(chars)) {
    Hasher h(chars.size());
    for (char32_t c : chars) h.add(c);
    return WordId{h.finish()};
  }
  // Count first so the copy is never materialised.
  std::size_t length = 0;
  for (char32_t c : chars) lower_into(c, [&](char32_t) { ++length; });
  // This is the length after mapping: a lone U+0130 counts as 2, matching the characters added
  // below.
  Hasher h(length);
  for (char32_t c : chars) lower_into(c, [&](char32_t l) { h.add(l); });
  return WordId{h.finish()};
}

}  // namespace

bool chars_are_lowercase(Chars chars) {
  for (char32_t c : chars)
    if (!counts_as_lower(c)) return false;
  return true;
}

std::vector<char32_t> lowercase_chars_copy(Chars chars) {
  std::vector<char32_t> out;
  // Only a lower bound, since U+0130 adds two characters.
  out.reserve(chars.size());
  for (char32_t c : chars) lower_into(c, [&](char32_t l) { out.push_back(l); });
  return out;
}

WordId word_id_of_chars(Chars chars) {
  if (!chars_need_normalizing(chars)) return hash_lowered(chars);
  char32_t small[64];
  // Words of up to 64 characters are normalized on the stack; longer ones need a heap copy.
  if (chars.size() <= 64) {
    for (std::size_t i = 0; i < chars.size(); ++i) small[i] = normalize_typographic_char(chars[i]);
    return hash_lowered(Chars(small, chars.size()));
  }
  std::vector<char32_t> copy(chars.begin(), chars.end());
  for (char32_t& c : copy) c = normalize_typographic_char(c);
  return hash_lowered(copy);
}

WordId word_id_of_char_string(const CharString& word) { return word_id_of_chars(word.view()); }

WordId word_id_of_str(std::string_view text) {
  // The decoded characters must stay alive while the view is hashed.
  CharString chars(text);
  return word_id_of_chars(chars.view());
}

}  // namespace parsel
