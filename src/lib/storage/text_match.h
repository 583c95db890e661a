#pragma once
// Case-insensitive matching with offset maps back into the source text, and
// the cutting of a hit's context. Shared by search, workspace intelligence
// and replace.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::storage {

inline constexpr std::uint32_t kNoBoundary = 0xFFFFFFFFu;

struct FoldedText {
  std::string folded;
  // Indexed by byte offsets of folded (size m + 1); kNoBoundary where no
  // folded character starts (start maps) or ends (end maps).
  std::vector<std::uint32_t> utf16_start;
  std::vector<std::uint32_t> utf16_end;
  std::vector<std::uint32_t> byte_start;
  std::vector<std::uint32_t> byte_end;
};

// text must be valid UTF-8.
FoldedText fold_case_with_offsets(std::string_view text);
// The folded form alone, without maps (for a quick "any match?" test).
void fold_case_into(std::string_view text, std::string& out);
// The same, checking on the way that text is UTF-8: false (out empty) when
// it is not. out's old contents are replaced.
bool fold_case_checked(std::string_view text, std::string& out);

// Where a match of a folded text lies in its source, as the maps of
// fold_case_with_offsets give it.
struct FoldedMatch {
  std::uint32_t utf16_start, utf16_end, byte_start, byte_end;
};

// The matches of a folded query (non-empty) in the fold of valid UTF-8
// text, left to right without overlaps, as found in
// fold_case_with_offsets(text).folded, leaving out those whose ends hold the
// no-boundary marker; found returns false to stop. The fold is walked
// alongside instead of building the maps.
void for_each_folded_match(std::string_view text, std::string_view folded_query,
                           const std::function<bool(const FoldedMatch&)>& found);

// Tells whether the folded form of a text holds a folded query, as
// fold_case_into(text).find(query) would, without folding the whole text:
// it looks for the characters whose lower-case form holds the query's first
// character and folds onwards only from there.
class FoldedFinder {
 public:
  explicit FoldedFinder(std::string folded_query);
  // text must be valid UTF-8.
  bool found_in(std::string_view text) const;

 private:
  struct Start {
    std::uint8_t first, second;  // the character's first bytes
    bool two;                    // it has a second byte
  };
  static constexpr std::size_t kMaxStarts = 8;
  bool matches_at(std::string_view text, std::size_t p) const;
  std::string query_;
  std::vector<Start> starts_;
  bool fold_all_ = false;  // too many starts to look for: fold the text
};

// line: text without its line feed; start, end: byte offsets (end may lie beyond the line).
std::string cut_snippet(std::string_view line, std::size_t start, std::size_t end);
// line[begin, stop) without a trailing carriage return, with "..." on each side
// where it was cut from the line.
std::string framed_snippet(std::string_view line, std::size_t begin, std::size_t stop);

}  // namespace mq::storage
