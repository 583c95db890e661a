// What cmark-gfm does not know and we mask before it parses: front matter at
// the top of a document and math ($...$, $$...$$). Masking keeps every byte
// offset: front matter becomes spaces (its line feeds kept), math content
// becomes 'x' (delimiters and line feeds kept), so cmark sees plain text at
// the same positions and the front end knows which byte ranges to treat as
// metadata or math. NUL bytes become U+001A, which the parser does not widen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parsel {

struct ByteRange {
  uint64_t start = 0;
  uint64_t end = 0;
};

// The byte range of a "---" / "+++" front-matter block at the very start,
// through its closing line (a "---" block may also close with "..."); empty
// when the text has none.
ByteRange find_front_matter(std::string_view utf8);

// Candidate math ranges (delimiters included), in order and disjoint. Inline
// math: "$" not followed by white space, closed by the next "$" that is not
// preceded by white space nor followed by a digit, within the paragraph;
// display math "$$ ... $$". Escaped dollars never delimit. Code is not
// excluded here: the caller removes candidates that fall inside code.
std::vector<ByteRange> find_math_candidates(std::string_view utf8, uint64_t from);

// The text with the ranges masked as described above.
std::string mask_ranges(std::string_view utf8, ByteRange front_matter, const std::vector<ByteRange>& math);

}  // namespace parsel
