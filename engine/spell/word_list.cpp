/*
 * Turns the text of a word list into entries. A cursor shared by successive line reads walks the
 * text: the first line has to parse as a count, and each later line becomes one entry unless it is
 * empty or starts with '#'. The count is never compared with the entries read, so a wrong but
 * well-formed number still parses.
 */
#include "engine/spell/word_list.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>

namespace parsel {

namespace {

// Next line of the text at `pos`, without its LF and a CR right before it.
bool next_line(std::string_view text, std::size_t& pos, std::string_view& line) {
  // A final LF ends the last line and adds no empty one after it.
  if (pos >= text.size()) return false;
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) {
    line = text.substr(pos);
    pos = text.size();
  } else {
    line = text.substr(pos, end - pos);
    pos = end + 1;
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool parse_count(std::string_view line, std::uint64_t& count) {
  if (!line.empty() && line.front() == '+') line.remove_prefix(1);
  if (line.empty()) return false;
  count = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying so the sum cannot wrap: 18446744073709551615 passes, while the
    // same digits ending in 6 are refused.
    if (count > (UINT64_MAX - d) / 10) return false;
    count = count * 10 + d;
  }
  return true;
}

}  // namespace

std::variant<std::vector<WordListEntry>, DictionaryParseError> parse_word_list(std::string_view text) {
  std::size_t pos = 0;
  std::string_view line;
  std::uint64_t count = 0;
  if (!next_line(text, pos, line) || !parse_count(line, count)) {
    DictionaryParseError error;
    error.kind = DictionaryParseError::Kind::MalformedItemCount;
    return error;
  }
  std::vector<WordListEntry> entries;
  // The count is only a sizing hint; cap it so a bad value cannot exhaust memory.
  entries.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, text.size() / 2 + 1)));
  while (next_line(text, pos, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<char32_t> chars = utf8_to_chars(line);
    while (!chars.empty() && u_isUWhiteSpace(static_cast<UChar32>(chars.back()))) chars.pop_back();
    // Only the first slash splits, so "a/b/c" gives word "a" and flags 'b', '/', 'c'.
    auto slash = std::find(chars.begin(), chars.end(), U'/');
    WordListEntry entry;
    entry.word.assign(Chars(chars.data(), static_cast<std::size_t>(slash - chars.begin())));
    if (slash != chars.end()) entry.flags.assign(slash + 1, chars.end());
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace parsel
