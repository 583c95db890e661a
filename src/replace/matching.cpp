// The matching rules plan and apply share, and the size-capped reader.
#include <algorithm>
#include <sys/stat.h>

#include "common/utf8.h"
#include "replace/replace.h"
#include "replace/word_chars.h"
#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/text_match.h"

namespace mq::replace {

namespace st = mq::storage;

// The limit counts Unicode scalars, not bytes, so "é" as one scalar counts once although it takes
// two bytes.
void validate_find_text(std::string_view find) {
  if (find.empty()) st::fail("Type the text to find");
  if (parsel::count_scalars(find) > kMaxFindChars)
    st::fail("The text to find exceeds the " + std::to_string(kMaxFindChars) + " character limit");
}

// Looks only at the character on either side of the range; the start and the end of the text count
// as borders.
bool is_whole_word(std::string_view text, std::size_t start, std::size_t end) {
  if (start > 0 && is_word_character(scalar_before(text, start))) return false;
  if (end >= text.size()) return true;
  return !is_word_character(scalar_at(text, end));
}

namespace {

std::size_t char_length_at(std::string_view text, std::size_t at) {
  // At least 1, so that a byte that cannot lead a character still moves the search forward instead
  // of looping on the spot.
  return std::max<std::size_t>(1, parsel::utf8_lead_length(static_cast<unsigned char>(text[at])));
}

}  // namespace

// Returns byte ranges in the original text, end exclusive, ascending and never overlapping: "aa"
// in "aaaa" gives (0,2) and (2,4).
std::vector<std::pair<std::size_t, std::size_t>> find_replace_matches(std::string_view text, std::string_view find,
                                                                      bool match_case, bool whole_word) {
  std::vector<std::pair<std::size_t, std::size_t>> matches;
  if (find.empty()) return matches;
  if (match_case) {
    std::size_t from = 0;
    while (true) {
      const std::size_t s = text.find(find, from);
      if (s == std::string_view::npos) break;
      const std::size_t e = s + find.size();
      if (whole_word && !is_whole_word(text, s, e)) {
        // A refused candidate moves the search on by one character, not past its end, so a whole
        // word that overlaps it is still found.
        from = s + char_length_at(text, s);
        continue;
      }
      matches.emplace_back(s, e);
      from = e;
    }
    return matches;
  }

  std::string folded_find;
  st::fold_case_into(find, folded_find);
  // Most documents hold no match: the plain folded copy decides before the
  // offset maps are built.
  std::string folded_only;
  st::fold_case_into(text, folded_only);
  if (folded_only.find(folded_find) == std::string::npos) return matches;
  const st::FoldedText folded = st::fold_case_with_offsets(text);
  const std::string_view copy = folded.folded;
  // from counts bytes of the folded copy but last_end bytes of the original; the two can drift
  // apart when folding changes a character's length, so they must not be mixed.
  std::size_t from = 0;
  std::size_t last_end = 0;
  while (true) {
    const std::size_t fs = copy.find(folded_find, from);
    if (fs == std::string_view::npos) break;
    const std::size_t fe = fs + folded_find.size();
    const std::uint32_t s = folded.byte_start[fs];
    const std::uint32_t e = folded.byte_end[fe];
    // A candidate that starts inside the character that ended the match
    // before it (one character lower-cased to several) would overlap it:
    // it is passed over.
    const bool usable = s != st::kNoBoundary && e != st::kNoBoundary && s >= last_end;
    // The word test runs on the original text with the mapped offsets, while the step forward is
    // measured in the copy.
    if (!usable || (whole_word && !is_whole_word(text, s, e))) {
      from = fs + char_length_at(copy, fs);
      continue;
    }
    matches.emplace_back(s, e);
    last_end = e;
    from = fe;
  }
  return matches;
}

std::string read_replace_source(const std::filesystem::path& path, struct stat* attributes) {
  struct stat own;
  struct stat& info = attributes ? *attributes : own;
  auto fd = st::open_regular_file(path, info, false);
  if (static_cast<std::uint64_t>(info.st_size) > kMaxDocumentBytes) st::fail("larger than 2 MiB");
  // The file may grow after its size was taken, so the bytes read are checked too. Reading one
  // byte beyond the limit is what tells a file that is too large from one exactly at it.
  std::string bytes = st::read_to_end(fd->get(), kMaxDocumentBytes + 1, static_cast<std::size_t>(info.st_size));
  if (bytes.size() > kMaxDocumentBytes) st::fail("larger than 2 MiB");
  return bytes;
}

// The spans must be ascending and free of overlap, as find_replace_matches returns them; otherwise
// s - copied would wrap. For "a cat", the span (2,5) and "dog", it copies "a ", adds "dog" and
// ends with an empty rest. No spans give back the text unchanged.
std::string with_replacements(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                              std::string_view replace) {
  std::string out;
  out.reserve(text.size() + spans.size() * replace.size());
  std::size_t copied = 0;
  for (const auto& [s, e] : spans) {
    out.append(text.substr(copied, s - copied));
    out.append(replace);
    copied = e;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace mq::replace
