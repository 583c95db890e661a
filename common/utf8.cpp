#include "common/utf8.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define PARSEL_CHECK_UTF8_SSSE3 1
#endif

namespace parsel {

#ifdef PARSEL_CHECK_UTF8_SSSE3
namespace {

// UTF-8 checked sixteen bytes at a time: each byte's pair with the byte
// before it is looked up by nibbles in three tables whose bits name the
// faults a pair can show (a lead without its continuation, a stray
// continuation, overlong forms, surrogates, values above U+10FFFF); third
// and fourth bytes of long sequences are checked apart. After the method of
// Keiser and Lemire, "Validating UTF-8 in less than one instruction per byte".
constexpr std::uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                       kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6,
                       kTwoConts = 1 << 7, kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("ssse3"))) inline __m128i utf8_faults(__m128i input, __m128i previous) {
  const auto e = [](std::uint8_t v) { return static_cast<char>(v); };
  const __m128i first_high = _mm_setr_epi8(
      e(kTooLong), e(kTooLong), e(kTooLong), e(kTooLong), e(kTooLong), e(kTooLong), e(kTooLong), e(kTooLong),
      e(kTwoConts), e(kTwoConts), e(kTwoConts), e(kTwoConts), e(kTooShort | kOverlong2), e(kTooShort),
      e(kTooShort | kOverlong3 | kSurrogate), e(kTooShort | kTooLarge | kTooLarge1000 | kOverlong4));
  const std::uint8_t large = kCarry | kTooLarge | kTooLarge1000;
  const __m128i first_low =
      _mm_setr_epi8(e(kCarry | kOverlong3 | kOverlong2 | kOverlong4), e(kCarry | kOverlong2), e(kCarry), e(kCarry),
                    e(kCarry | kTooLarge), e(large), e(large), e(large), e(large), e(large), e(large), e(large),
                    e(large), e(large | kSurrogate), e(large), e(large));
  const std::uint8_t cont = kTooLong | kOverlong2 | kTwoConts;
  const __m128i second_high =
      _mm_setr_epi8(e(kTooShort), e(kTooShort), e(kTooShort), e(kTooShort), e(kTooShort), e(kTooShort), e(kTooShort),
                    e(kTooShort), e(cont | kOverlong3 | kTooLarge1000 | kOverlong4), e(cont | kOverlong3 | kTooLarge),
                    e(cont | kSurrogate | kTooLarge), e(cont | kSurrogate | kTooLarge), e(kTooShort), e(kTooShort),
                    e(kTooShort), e(kTooShort));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i prev1 = _mm_alignr_epi8(input, previous, 15);
  const __m128i special =
      _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(first_high, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble)),
                                  _mm_shuffle_epi8(first_low, _mm_and_si128(prev1, nibble))),
                    _mm_shuffle_epi8(second_high, _mm_and_si128(_mm_srli_epi16(input, 4), nibble)));
  const __m128i prev2 = _mm_alignr_epi8(input, previous, 14);
  const __m128i prev3 = _mm_alignr_epi8(input, previous, 13);
  // A byte two after a lead of three or more, or three after a lead of
  // four, must be a continuation: bit 7 where one is due.
  const __m128i due = _mm_and_si128(_mm_or_si128(_mm_subs_epu8(prev2, _mm_set1_epi8(e(0xE0 - 0x80))),
                                                 _mm_subs_epu8(prev3, _mm_set1_epi8(e(0xF0 - 0x80)))),
                                    _mm_set1_epi8(e(0x80)));
  return _mm_xor_si128(due, special);
}

__attribute__((target("ssse3"))) bool valid_utf8_ssse3(const unsigned char* s, std::size_t n) {
  __m128i faults = _mm_setzero_si128();
  __m128i previous = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i input = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // An ASCII block after a sequence cut off still gives TOO_SHORT.
    faults = _mm_or_si128(faults, utf8_faults(input, previous));
    previous = input;
  }
  // The rest, then zeros (ASCII), which end any sequence still open.
  alignas(16) unsigned char tail[32] = {};
  std::memcpy(tail, s + i, n - i);
  for (int k = 0; k < 2; ++k) {
    const __m128i input = _mm_load_si128(reinterpret_cast<const __m128i*>(tail + 16 * k));
    faults = _mm_or_si128(faults, utf8_faults(input, previous));
    previous = input;
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(faults, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace
#endif

Utf8Sequence utf8_sequence_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {1, true, b0};
  std::size_t need;
  char32_t value;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false, 0xFFFD};
  }
  std::size_t k = 1;
  for (; k < need && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
    value = (value << 6) | (b & 0x3F);
  }
  if (k != need) return {k, false, 0xFFFD};
  return {need, true, value};
}

std::optional<Utf8Problem> find_utf8_problem(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence seq = utf8_sequence_at(s, i);
    if (!seq.valid) {
      const auto lead = static_cast<unsigned char>(s[i]);
      if (lead >= 0xC2 && lead <= 0xF4 && i + seq.length == s.size())
        return Utf8Problem{i, std::nullopt};  // cut off by the end of the text
      return Utf8Problem{i, seq.length};
    }
    i += seq.length;
  }
  return std::nullopt;
}

// The same answer as !find_utf8_problem, sixteen bytes at a time where the
// processor allows: search reads every document through it.
bool is_valid_utf8(std::string_view bytes) {
#ifdef PARSEL_CHECK_UTF8_SSSE3
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return valid_utf8_ssse3(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
#endif
  return !find_utf8_problem(bytes);
}

std::string utf8_replace_invalid(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // Runs of ASCII go in one append.
    std::size_t run = i;
    while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80) ++run;
    out.append(s.data() + i, run - i);
    i = run;
    if (i == s.size()) break;
    const Utf8Sequence seq = utf8_sequence_at(s, i);
    if (seq.valid)
      out.append(s.data() + i, seq.length);
    else
      out.append("\xEF\xBF\xBD");
    i += seq.length;
  }
  return out;
}

char32_t next_scalar(std::string_view t, std::size_t& i) {
  const auto c = static_cast<unsigned char>(t[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  const std::size_t width = utf8_lead_length(c);
  char32_t value = c & (width == 2 ? 0x1F : width == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < width; ++k) value = (value << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
  i += width;
  return value;
}

std::size_t count_scalars(std::string_view s) {
  std::size_t count = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::uint64_t utf16_length(std::string_view s) {
  std::uint64_t units = 0;
  for (const unsigned char b : s) {
    if ((b & 0xC0) == 0x80) continue;
    units += (b >= 0xF0 && b <= 0xF4) ? 2 : 1;
  }
  return units;
}

void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace parsel
