// Markdown extensions cmark-gfm lacks, found by a pass of our own over the
// text before it parses. Every rewrite keeps each byte where it was:
// - heading attributes ("# Title {#id .class key=val}") and block-quote kind
//   tags ("> [!NOTE]") become spaces, so the parser never sees them;
// - a definition's ":" marker becomes "+", so the parser reads the term as a
//   paragraph and the definitions as a bullet list, which the front end then
//   takes for the definition list it is;
// - superscript ("1^st^") and subscript ("H~2~O") get "^" for their
//   delimiters and "x" for their content (a single "~" would otherwise be
//   strikethrough; "~~x~~" stays strikethrough); their text is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parsers/markdown_masks.h"

namespace parsel {

struct MarkdownBlockExtensions {
  std::vector<ByteRange> blanked;  // attributes and kind tags, to become spaces
  // The byte offset of each definition marker, in order.
  std::vector<uint64_t> definition_markers;
};

// Heading attributes, kind tags and definition markers in the text after
// `from` (the end of any front matter). Lines inside fenced code are skipped.
MarkdownBlockExtensions find_block_extensions(std::string_view utf8, uint64_t from);

// Superscript and subscript spans (delimiters included), in order, disjoint
// and outside the given math ranges: a single "^" or "~", content of at
// least one character with no white space (a backslash escapes the next
// character), the same single delimiter again. A "^" right after "[" opens
// a footnote reference, not a superscript. Code is not excluded here.
std::vector<ByteRange> find_script_candidates(std::string_view utf8, uint64_t from, const std::vector<ByteRange>& math);

// A table with a row of more cells than the parser should read at once
// (cmark-gfm's table extension takes time in the square of a row's cells).
// `begin` is the start of its first line; `blanked` covers its lines after
// any block-quote markers, delimiter row included; `rows` holds the other
// rows, each with the byte ranges of its cells (between the pipes,
// untrimmed) in order; `columns` is the header's number of cells.
struct WideTableRow {
  uint64_t line_start = 0;
  std::vector<ByteRange> cells;
};
struct WideTable {
  uint64_t begin = 0;
  std::vector<ByteRange> blanked;
  size_t columns = 0;
  std::vector<WideTableRow> rows;
};

// The tables (at the top level or in block quotes, outside fenced code) with
// a row of more than `most_cells` cells. A table runs from its header row to
// a blank line or a line that opens another block.
std::vector<WideTable> find_wide_tables(std::string_view utf8, size_t most_cells);

// Applies the rewrites above to the already masked text.
void mask_extensions(std::string& masked, const MarkdownBlockExtensions& blocks, const std::vector<ByteRange>& scripts);

}  // namespace parsel
