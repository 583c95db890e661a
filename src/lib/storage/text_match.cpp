#include "lib/storage/text_match.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <tuple>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "common/case_mapping.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

// The lower-case mapping of every BMP character, read from
// parsel::char_to_lower_full once, so folding costs a table read instead of
// a call into ICU per character. kAskIcu (a surrogate, which no character
// lowers to) marks the characters whose mapping is not one BMP character.
constexpr std::uint16_t kAskIcu = 0xD800;

struct BmpLower {
  std::uint16_t lower[0x10000];
  BmpLower() {
    for (char32_t c = 0; c < 0x10000; ++c) {
      lower[c] = kAskIcu;
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const parsel::CaseMapped m = parsel::char_to_lower_full(c);
      if (m.size == 1 && m.chars[0] < 0x10000 && (m.chars[0] < 0xD800 || m.chars[0] > 0xDFFF))
        lower[c] = static_cast<std::uint16_t>(m.chars[0]);
    }
  }
};

const BmpLower& bmp_lower() {
  static const BmpLower table;
  return table;
}

// Beyond the BMP few blocks of 256 characters hold cased letters; each block
// is asked about once (0 not yet known, 1 no character changes, 2 some do).
std::atomic<std::uint8_t> astral_blocks[(0x110000 - 0x10000) >> 8];

bool astral_lowers_to_itself(char32_t c) {
  std::atomic<std::uint8_t>& block = astral_blocks[(c - 0x10000) >> 8];
  std::uint8_t known = block.load(std::memory_order_relaxed);
  if (known == 0) {
    known = 1;
    const char32_t first = c & ~char32_t{0xFF};
    for (char32_t k = first; k < first + 0x100; ++k) {
      const parsel::CaseMapped m = parsel::char_to_lower_full(k);
      if (m.size != 1 || m.chars[0] != k) {
        known = 2;
        break;
      }
    }
    block.store(known, std::memory_order_relaxed);
  }
  return known == 1 || parsel::char_to_lower_full(c).chars[0] == c;
}

char* put_utf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Writes the full lower-case mapping of c (whose UTF-8 form is the `length`
// bytes at `source`) at out, which has room for kMaxLowerBytes; returns the
// end of what it wrote.
constexpr std::size_t kMaxLowerBytes = 12;

char* put_lower(char* out, char32_t c, const char* source, std::size_t length) {
  if (c < 0x10000) {
    const std::uint16_t d = bmp_lower().lower[c];
    if (d == c) {
      std::memcpy(out, source, length);
      return out + length;
    }
    if (d != kAskIcu) return put_utf8(out, d);
  } else if (astral_lowers_to_itself(c)) {
    std::memcpy(out, source, length);
    return out + length;
  }
  const parsel::CaseMapped m = parsel::char_to_lower_full(c);
  for (std::uint8_t k = 0; k < m.size; ++k) out = put_utf8(out, m.chars[k]);
  return out;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves offset forward by up to count characters; returns the characters moved.
std::size_t step_forward(std::string_view s, std::size_t& offset, std::size_t count) {
  std::size_t moved = 0;
  while (moved < count && offset < s.size()) {
    ++offset;
    while (offset < s.size() && is_continuation(s[offset])) ++offset;
    ++moved;
  }
  return moved;
}

constexpr std::size_t kNoRoom = std::string_view::npos;

// Folds valid UTF-8 into [out, end); the folded length, or kNoRoom when the
// folded form does not fit.
std::size_t fold_valid_into(std::string_view text, char* out, char* end) {
  const std::uint16_t* lower = bmp_lower().lower;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  char* o = out;
  std::size_t i = 0;
  while (i < n) {
    const unsigned b0 = s[i];
    if (b0 < 0x80) {
#ifdef __SSE2__
      // Sixteen bytes at a time: all of them lowered and stored, but only
      // the ASCII ones before the first other byte are taken (the rest are
      // written over next).
      if (n - i >= 16 && end - o >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
        // Signed compares: bytes from 0x80 up count as negative, never upper case.
        const __m128i upper =
            _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('Z' + 1)));
        v = _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
        const std::size_t taken = high ? static_cast<std::size_t>(__builtin_ctz(high)) : 16;
        o += taken;
        i += taken;
        continue;
      }
#endif
      if (o == end) return kNoRoom;
      *o++ = static_cast<char>(b0 >= 'A' && b0 <= 'Z' ? b0 + 32 : b0);
      ++i;
      continue;
    }
    if (static_cast<std::size_t>(end - o) < kMaxLowerBytes) return kNoRoom;
    const std::size_t width = parsel::utf8_lead_length(static_cast<unsigned char>(b0));
    if (width == 2) {
      // Latin with accents, Greek, Cyrillic: two bytes, which mostly lower
      // to two bytes.
      const char32_t c = ((b0 & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
      const char32_t d = lower[c];
      if (d == c) {
        o[0] = static_cast<char>(s[i]);
        o[1] = static_cast<char>(s[i + 1]);
        o += 2;
      } else if (d >= 0x80 && d < 0x800) {
        o[0] = static_cast<char>(0xC0 | (d >> 6));
        o[1] = static_cast<char>(0x80 | (d & 0x3F));
        o += 2;
      } else {
        o = put_lower(o, c, text.data() + i, 2);
      }
      i += 2;
      continue;
    }
    if (width == 3) {
      // Three bytes (CJK, most symbols), which mostly lower to themselves.
      const char32_t c = ((b0 & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      if (lower[c] == c) {
        std::memcpy(o, s + i, 3);
        o += 3;
      } else {
        o = put_lower(o, c, text.data() + i, 3);
      }
      i += 3;
      continue;
    }
    const std::size_t before = i;
    const char32_t c = parsel::next_scalar(text, i);
    o = put_lower(o, c, text.data() + before, i - before);
  }
  return static_cast<std::size_t>(o - out);
}

// Every astral block's answer, asked for all at once: a search for a
// character must know every character that lowers to it.
void know_all_astral_blocks() {
  static const bool known = [] {
    for (char32_t c = 0x10000; c < 0x110000; c += 0x100) astral_lowers_to_itself(c);
    return true;
  }();
  (void)known;
}

// The lower-case mapping of c as UTF-8 into out (kMaxLowerBytes); its length.
std::size_t lower_bytes(char32_t c, const char* source, std::size_t length, char* out) {
  return static_cast<std::size_t>(put_lower(out, c, source, length) - out);
}

}  // namespace

bool fold_case_checked(std::string_view text, std::string& out) {
  if (!parsel::is_valid_utf8(text)) {
    out.clear();
    return false;
  }
  // Lower-case forms are seldom longer than their source (U+0130 and U+023A
  // take 2 bytes and lower to 3), so this room almost always does.
  std::size_t room = text.size() + text.size() / 2 + 2 * kMaxLowerBytes;
  for (;;) {
    if (out.size() < room) out.resize(room);
    const std::size_t length = fold_valid_into(text, out.data(), out.data() + out.size());
    if (length != kNoRoom) {
      out.resize(length);
      return true;
    }
    room = text.size() * kMaxLowerBytes + kMaxLowerBytes;
  }
}

void fold_case_into(std::string_view text, std::string& out) {
  if (fold_case_checked(text, out)) return;
  // Not UTF-8 (callers promise it is): read it as the engine reads it, each
  // ill-formed part one U+FFFD, which keeps every read inside the text.
  fold_case_checked(parsel::utf8_replace_invalid(text), out);
}

FoldedText fold_case_with_offsets(std::string_view text) {
  FoldedText result;
  // Sized for the longest folded form, every entry written once, then cut
  // to the folded length.
  std::size_t room = text.size() + text.size() / 2 + kMaxLowerBytes;
  for (;;) {
    result.folded.resize(room);
    for (auto* map : {&result.utf16_start, &result.utf16_end, &result.byte_start, &result.byte_end})
      map->resize(room + 1);
    char* folded = result.folded.data();
    std::uint32_t* u_start = result.utf16_start.data();
    std::uint32_t* u_end = result.utf16_end.data();
    std::uint32_t* b_start = result.byte_start.data();
    std::uint32_t* b_end = result.byte_end.data();
    u_end[0] = 0;
    b_end[0] = 0;
    std::size_t n = 0;  // the folded length so far
    std::uint32_t utf16 = 0;
    std::uint32_t byte = 0;
    bool fits = true;
    for (std::size_t i = 0; i < text.size();) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (n == room) {
        fits = false;
        break;
      }
      if (b < 0x80) {
        folded[n] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        u_start[n] = utf16;
        b_start[n] = byte;
        ++utf16;
        ++byte;
        ++n;
        u_end[n] = utf16;
        b_end[n] = byte;
        ++i;
        continue;
      }
      if (room - n < kMaxLowerBytes) {
        fits = false;
        break;
      }
      const std::size_t before = i;
      const char32_t c = parsel::next_scalar(text, i);
      const auto length = static_cast<std::uint32_t>(i - before);
      const std::uint32_t units = parsel::utf16_units(c);
      char* const lowered = folded + n;
      const std::size_t lowered_size =
          static_cast<std::size_t>(put_lower(lowered, c, text.data() + before, length) - lowered);
      for (std::size_t k = 0; k < lowered_size;) {
        std::size_t next = k + 1;
        while (next < lowered_size && is_continuation(lowered[next])) ++next;
        // The folded character's first byte maps to the source character's
        // start, its last to its end, the bytes inside to neither.
        u_start[n + k] = utf16;
        b_start[n + k] = byte;
        for (std::size_t inside = k + 1; inside < next; ++inside) {
          u_start[n + inside] = kNoBoundary;
          b_start[n + inside] = kNoBoundary;
          u_end[n + inside] = kNoBoundary;
          b_end[n + inside] = kNoBoundary;
        }
        u_end[n + next] = utf16 + units;
        b_end[n + next] = byte + length;
        k = next;
      }
      n += lowered_size;
      utf16 += units;
      byte += length;
    }
    if (!fits) {
      room = text.size() * kMaxLowerBytes + kMaxLowerBytes;
      continue;
    }
    u_start[n] = kNoBoundary;
    b_start[n] = kNoBoundary;
    if (n == 0) u_start[0] = b_start[0] = 0;
    result.folded.resize(n);
    for (auto* map : {&result.utf16_start, &result.utf16_end, &result.byte_start, &result.byte_end}) map->resize(n + 1);
    return result;
  }
}

std::string cut_snippet(std::string_view line, std::size_t start, std::size_t end) {
  std::size_t s = std::min(start, line.size());
  while (s > 0 && s < line.size() && is_continuation(line[s])) --s;
  // Step back at most 80 characters.
  std::size_t begin = s;
  std::size_t back = 0;
  while (begin > 0 && back < 80) {
    --begin;
    while (begin > 0 && is_continuation(line[begin])) --begin;
    ++back;
  }
  std::size_t stop = begin;
  const std::size_t remaining = [&] {
    std::size_t probe = begin;
    return step_forward(line, probe, 401);
  }();
  if (remaining > 400) {
    step_forward(line, stop, 400);
    std::size_t hit_end = std::min(end, line.size());
    while (hit_end < line.size() && is_continuation(line[hit_end])) ++hit_end;
    stop = std::max(stop, hit_end);
  } else {
    stop = line.size();
  }
  return framed_snippet(line, begin, stop);
}

std::string framed_snippet(std::string_view line, std::size_t begin, std::size_t stop) {
  const bool prefix = begin > 0;
  const bool suffix = stop < line.size();
  std::string_view body = line.substr(begin, stop - begin);
  while (!body.empty() && body.back() == '\r') body.remove_suffix(1);
  std::string out;
  out.reserve(body.size() + 6);
  if (prefix) out += "...";
  out.append(body);
  if (suffix) out += "...";
  return out;
}

FoldedFinder::FoldedFinder(std::string folded_query) : query_(std::move(folded_query)) {
  if (query_.empty() || !parsel::is_valid_utf8(query_)) {
    fold_all_ = true;
    return;
  }
  std::size_t at = 0;
  const char32_t first = parsel::next_scalar(query_, at);
  const std::string_view first_bytes(query_.data(), at);
  // Every character whose lower-case form holds `first`: the matches of the
  // query start at one of them.
  know_all_astral_blocks();
  auto consider = [&](char32_t c) {
    std::string source;
    parsel::append_utf8(source, c);
    char lowered[kMaxLowerBytes];
    const std::size_t size = lower_bytes(c, source.data(), source.size(), lowered);
    if (std::string_view(lowered, size).find(first_bytes) == std::string_view::npos) return;
    if (starts_.size() == kMaxStarts) {
      fold_all_ = true;
      return;
    }
    starts_.push_back(Start{static_cast<unsigned char>(source[0]),
                            source.size() > 1 ? static_cast<unsigned char>(source[1]) : std::uint8_t{0},
                            source.size() > 1});
  };
  const BmpLower& table = bmp_lower();
  for (char32_t c = 0; c < 0x10000 && !fold_all_; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::uint16_t d = table.lower[c];
    if (d == first || (d == kAskIcu && first != 0) || c == first) consider(c);
  }
  for (char32_t block = 0x10000; block < 0x110000 && !fold_all_; block += 0x100) {
    if (astral_blocks[(block - 0x10000) >> 8].load(std::memory_order_relaxed) == 1) {
      if (first >= block && first < block + 0x100) consider(first);
      continue;
    }
    for (char32_t c = block; c < block + 0x100; ++c) consider(c);
  }
  // The same start found twice (a character that lowers to itself and is
  // asked for again) is kept once.
  std::sort(starts_.begin(), starts_.end(), [](const Start& a, const Start& b) {
    return std::tie(a.first, a.second, a.two) < std::tie(b.first, b.second, b.two);
  });
  starts_.erase(std::unique(starts_.begin(), starts_.end(),
                            [](const Start& a, const Start& b) {
                              return a.first == b.first && a.second == b.second && a.two == b.two;
                            }),
                starts_.end());
}

// Whether the folded text from the character at p (valid UTF-8) holds the
// query at one of the places where the query's first character lies in
// that character's lower-case form.
bool FoldedFinder::matches_at(std::string_view text, std::size_t p) const {
  std::size_t next = p;
  const char32_t c = parsel::next_scalar(text, next);
  char lowered[kMaxLowerBytes];
  const std::size_t size = lower_bytes(c, text.data() + p, next - p, lowered);
  const std::string_view head(lowered, size);
  for (std::size_t from = head.find(query_[0]); from != std::string_view::npos; from = head.find(query_[0], from + 1)) {
    // The query's first byte is a lead byte or ASCII, so `from` starts a character.
    std::string_view rest = head.substr(from);
    std::string_view want = query_;
    if (rest.size() >= want.size()) {
      if (rest.substr(0, want.size()) == want) return true;
      continue;
    }
    if (want.substr(0, rest.size()) != rest) continue;
    want.remove_prefix(rest.size());
    std::size_t at = next;
    bool matched = true;
    while (!want.empty()) {
      if (at >= text.size()) {
        matched = false;
        break;
      }
      const std::size_t before = at;
      const char32_t d = parsel::next_scalar(text, at);
      char more[kMaxLowerBytes];
      const std::size_t more_size = lower_bytes(d, text.data() + before, at - before, more);
      const std::size_t compare = std::min(more_size, want.size());
      if (std::memcmp(more, want.data(), compare) != 0) {
        matched = false;
        break;
      }
      want.remove_prefix(compare);
    }
    if (matched) return true;
  }
  return false;
}

bool FoldedFinder::found_in(std::string_view text) const {
  if (fold_all_) {
    std::string folded;
    fold_case_into(text, folded);
    return folded.find(query_) != std::string::npos;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
#ifdef __SSE2__
  // Sixteen places at a time, matched against the first one or two bytes of
  // every start.
  for (; i + 17 <= n; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
    __m128i hit = _mm_setzero_si128();
    for (const Start& start : starts_) {
      __m128i m = _mm_cmpeq_epi8(here, _mm_set1_epi8(static_cast<char>(start.first)));
      if (start.two) m = _mm_and_si128(m, _mm_cmpeq_epi8(after, _mm_set1_epi8(static_cast<char>(start.second))));
      hit = _mm_or_si128(hit, m);
    }
    for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit)); bits != 0; bits &= bits - 1)
      if (matches_at(text, i + static_cast<std::size_t>(__builtin_ctz(bits)))) return true;
  }
#endif
  for (; i < n; ++i) {
    for (const Start& start : starts_) {
      if (s[i] == start.first && (!start.two || (i + 1 < n && s[i + 1] == start.second))) {
        if (matches_at(text, i)) return true;
        break;
      }
    }
  }
  return false;
}

void for_each_folded_match(std::string_view text, std::string_view folded_query,
                           const std::function<bool(const FoldedMatch&)>& found) {
  if (folded_query.empty()) return;
  std::string folded;
  fold_case_into(text, folded);
  // The source character at `at`, whose fold starts at folded offset `fold`.
  std::size_t at = 0, length = 0, fold = 0;
  std::uint32_t utf16 = 0, units = 0;
  char lowered[kMaxLowerBytes];
  std::size_t lowered_size = 0;
  auto load = [&] {
    if (at >= text.size()) {
      length = lowered_size = 0;
      return;
    }
    std::size_t next = at;
    const char32_t c = parsel::next_scalar(text, next);
    length = next - at;
    units = parsel::utf16_units(c);
    lowered_size = lower_bytes(c, text.data() + at, length, lowered);
  };
  auto step = [&] {
    fold += lowered_size;
    utf16 += units;
    at += length;
    load();
  };
  load();
  for (std::size_t from = 0;;) {
    const std::size_t a = folded.find(folded_query, from);
    if (a == std::string::npos) return;
    const std::size_t b = a + folded_query.size();
    from = b;
    while (fold + lowered_size <= a) step();
    // A folded character must start at a and end at b.
    const bool starts = !is_continuation(lowered[a - fold]);
    FoldedMatch match{utf16, 0, static_cast<std::uint32_t>(at), 0};
    while (fold + lowered_size < b) step();
    const bool ends = b - fold == lowered_size || !is_continuation(lowered[b - fold]);
    match.utf16_end = utf16 + units;
    match.byte_end = static_cast<std::uint32_t>(at + length);
    if (starts && ends && !found(match)) return;
  }
}

}  // namespace mq::storage
