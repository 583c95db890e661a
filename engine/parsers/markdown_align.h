// Aligns the parser's rendered inline literals to the source bytes they came
// from. cmark-gfm's inline positions are hints only (they drift on
// continuation lines and in some extensions), and its literals differ from
// the source where escapes, entities or NUL bytes were decoded. Aligning each
// literal against the block's bytes gives every token an exact span.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace parsel {

// When the literal can be read from the source starting at `pos` (reading
// backslash escapes, entity and numeric character references and NUL as the
// parser does), the end of the source bytes it covers; `limit` bounds the read.
std::optional<uint64_t> align_literal_at(std::string_view source, uint64_t pos, uint64_t limit,
                                         std::string_view literal);

// The first position in [from, limit) at which the literal aligns, looking at
// most `window` bytes ahead; the hint is tried first when it lies in range.
struct AlignedRange {
  uint64_t start = 0;
  uint64_t end = 0;
};
std::optional<AlignedRange> align_literal(std::string_view source, uint64_t hint, uint64_t from, uint64_t limit,
                                          std::string_view literal, uint64_t window = 1 << 16);

}  // namespace parsel
