#pragma once
// Case-insensitive matching with offset maps back into the source text, and
// the cutting of a hit's context. Shared by search, workspace intelligence
// and replace.
#include <cstdint>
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

// line: text without its line feed; start, end: byte offsets (end may lie beyond the line).
std::string cut_snippet(std::string_view line, std::size_t start, std::size_t end);

}  // namespace mq::storage
