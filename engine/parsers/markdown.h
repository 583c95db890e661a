// engine/parsers: the Markdown front end and its helpers.
//
// The Markdown front end: Markdown text -> tokens in character positions.
//
// Runs cmark-gfm (tables, strikethrough, task lists, footnotes)
// with a thin layer of our own: front matter ("---" or "+++" blocks at the
// top) and math ($...$, $$...$$) are masked before parsing so offsets stay
// the same (front matter gives no tokens, math becomes Unlintable); heading
// attributes, block-quote kind tags, superscript, subscript and definition
// lists are rewritten in place the same way (markdown_extensions.h); tables
// too wide for the parser are read in bands of cells; and each text literal
// is aligned to the block's source bytes so every span is exact.
// Only prose text is lexed (from the source characters as typed); code, math
// and HTML become Unlintable; block ends give zero-width ParagraphBreaks;
// headings a zero-width HeadingStart; lists a zero-width Newline(2) at their
// start; soft breaks Newline(1), hard breaks Newline(2). Wiki links
// "[[target|label]]" keep only the label's tokens, "[[target]]" the target's.
#pragma once

#include <string_view>
#include <vector>

#include "common/chars.h"
#include "engine/text/token.h"

namespace parsel {

struct MarkdownOptions {
  // When true, a link's text becomes one Unlintable token. The grammar check
  // passes false.
  bool link_text_unlintable = false;
};

std::vector<Token> markdown_parse(const MarkdownOptions& options, Chars chars);

// For each byte offset 0..byte length of the UTF-8 text, the index of the
// character containing it; the last entry is the number of characters.
std::vector<uint64_t> byte_to_char_offsets(std::string_view utf8);

}  // namespace parsel
