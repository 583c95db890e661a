#include "lib/storage/text_match.h"

#include "engine/case_mapping.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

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

}  // namespace

void fold_case_into(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      ++i;
      continue;
    }
    parsel::append_full_lowercase(out, parsel::next_scalar(text, i));
  }
}

FoldedText fold_case_with_offsets(std::string_view text) {
  FoldedText result;
  result.folded.reserve(text.size());
  for (auto* map : {&result.utf16_start, &result.utf16_end, &result.byte_start, &result.byte_end}) {
    map->reserve(text.size() + 1);
    map->push_back(0);
  }
  std::uint32_t utf16 = 0;
  std::uint32_t byte = 0;
  std::string lowered;
  for (std::size_t i = 0; i < text.size();) {
    // ASCII folds to one byte: the maps grow by one entry each, with the
    // character's start set on the entry its predecessor's end left.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      const std::size_t n = result.folded.size();
      result.folded.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
      result.utf16_start[n] = utf16;
      result.byte_start[n] = byte;
      result.utf16_start.push_back(kNoBoundary);
      result.byte_start.push_back(kNoBoundary);
      result.utf16_end.push_back(utf16 + 1);
      result.byte_end.push_back(byte + 1);
      ++utf16;
      ++byte;
      ++i;
      continue;
    }
    const std::size_t before = i;
    const char32_t c = parsel::next_scalar(text, i);
    const auto length = static_cast<std::uint32_t>(i - before);
    const std::uint32_t units = c >= 0x10000 ? 2 : 1;
    lowered.clear();
    parsel::append_full_lowercase(lowered, c);
    for (std::size_t k = 0; k < lowered.size();) {
      std::size_t next = k + 1;
      while (next < lowered.size() && is_continuation(lowered[next])) ++next;
      const std::size_t n = result.folded.size();
      result.folded.append(lowered, k, next - k);
      const std::size_t e = result.folded.size();
      for (auto* map : {&result.utf16_start, &result.utf16_end, &result.byte_start, &result.byte_end})
        map->resize(e + 1, kNoBoundary);
      result.utf16_start[n] = utf16;
      result.utf16_end[e] = utf16 + units;
      result.byte_start[n] = byte;
      result.byte_end[e] = byte + length;
      k = next;
    }
    utf16 += units;
    byte += length;
  }
  return result;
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
  const bool prefix = begin > 0;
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

}  // namespace mq::storage
