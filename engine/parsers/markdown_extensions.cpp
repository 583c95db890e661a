/*
 * Finds Markdown syntax that has to be rewritten before parsing and applies the rewrites in place.
 * Lines are held as offsets into the whole text, so results are absolute byte positions.
 * find_block_extensions and find_script_candidates yield the positions that mask_extensions
 * overwrites, so they run first, on text with the same byte layout as the masked string.
 * find_wide_tables stands apart and hands its tables straight to the caller. No state outlives a
 * call.
 */
#include "engine/parsers/markdown_extensions.h"

#include <algorithm>
#include <array>

namespace parsel {

namespace {

struct Line {
  size_t start = 0;
  size_t end = 0;  // before its '\r' and '\n'
};

bool is_blank_byte(char c) { return c == ' ' || c == '\t'; }

bool is_blank(std::string_view s, Line l) {
  for (size_t k = l.start; k < l.end; ++k)
    if (!is_blank_byte(s[k])) return false;
  return true;
}

// Past up to three spaces of indentation; `l.end` when the line is indented
// further (indented code) or blank.
size_t first_nonspace(std::string_view s, Line l, size_t from) {
  size_t k = from, n = 0;
  while (k < l.end && s[k] == ' ' && n < 4) ++k, ++n;
  // A tab after zero to three spaces reaches the fourth column, so it counts as deep indentation
  // too. Callers can then test `k >= l.end` once for blank and indented lines alike.
  if (n >= 4 || (k < l.end && s[k] == '\t')) return l.end;
  return k;
}

// End of the line's content: trailing spaces, tabs and '\r' left out.
size_t content_end(std::string_view s, Line l, size_t from) {
  size_t e = l.end;
  while (e > from && (is_blank_byte(s[e - 1]) || s[e - 1] == '\r')) --e;
  return e;
}

// `k` must not exceed `end`, because the unsigned subtraction would wrap. `end` keeps a match from
// running into the next line.
bool starts_with_at(std::string_view s, size_t k, size_t end, std::string_view what) {
  return end - k >= what.size() && s.compare(k, what.size(), what) == 0;
}

// The opening or closing fence of fenced code: its character and length.
struct Fence {
  char ch = 0;
  size_t length = 0;
};
// A result with `ch` 0 means no fence. What follows the run is not examined, so an opening fence
// may carry an info string; callers check for themselves that a closing one stands alone.
Fence fence_at(std::string_view s, Line l) {
  size_t k = first_nonspace(s, l, l.start);
  if (k >= l.end || (s[k] != '`' && s[k] != '~')) return {};
  size_t e = k;
  while (e < l.end && s[e] == s[k]) ++e;
  if (e - k < 3) return {};
  return Fence{s[k], e - k};
}

// A thematic break: three or more of one of "-*_", spaces between.
bool is_thematic_break(std::string_view s, Line l, size_t k) {
  // Reads s[k] unchecked, so callers rule out `k` at the line's end first.
  const char c = s[k];
  if (c != '-' && c != '*' && c != '_') return false;
  size_t count = 0;
  for (size_t p = k; p < l.end; ++p) {
    if (s[p] == c)
      ++count;
    else if (!is_blank_byte(s[p]) && s[p] != '\r')
      return false;
  }
  return count >= 3;
}

// True when the line begins some block other than a paragraph, so it can be
// neither a definition's term nor a setext heading's text.
bool begins_other_block(std::string_view s, Line l) {
  const size_t k = first_nonspace(s, l, l.start);
  if (k >= l.end) return true;  // blank or indented code
  const char c = s[k];
  // A marker that ends its line is treated as if a blank followed, so a lone "-" counts as an
  // empty list item.
  const char next = k + 1 < l.end ? s[k + 1] : ' ';
  if (c == '#' || c == '>' || c == '<' || c == '|') return true;
  if ((c == '-' || c == '*' || c == '+' || c == ':') && (is_blank_byte(next) || next == '\r')) return true;
  if (is_thematic_break(s, l, k) || fence_at(s, l).ch) return true;
  // A list number has at most nine digits. With ten, the scan stops on the tenth digit, which is
  // neither "." nor ")", and the line stays ordinary text.
  size_t d = k;
  while (d < l.end && d - k < 9 && s[d] >= '0' && s[d] <= '9') ++d;
  if (d > k && d < l.end && (s[d] == '.' || s[d] == ')') && (d + 1 >= l.end || is_blank_byte(s[d + 1]))) return true;
  return false;
}

bool is_ident_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ':' || c == '.' || u >= 0x80;
}

// "#id", ".class" and "key=value" items (a value may be quoted), at least one.
bool is_attribute_list(std::string_view a) {
  size_t k = 0, items = 0;
  // Each turn skips blanks and takes one item, which has to end at a blank or at the end of the
  // list. An empty list leaves with no items and fails, so "{}" stays in the heading's text.
  while (true) {
    while (k < a.size() && is_blank_byte(a[k])) ++k;
    if (k >= a.size()) return items > 0;
    if (a[k] == '#' || a[k] == '.') {
      size_t e = k + 1;
      while (e < a.size() && is_ident_byte(a[e])) ++e;
      if (e == k + 1 || (e < a.size() && !is_blank_byte(a[e]))) return false;
      k = e;
    } else {
      const char c = a[k];
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
      size_t e = k + 1;
      while (e < a.size() && is_ident_byte(a[e])) ++e;
      // A bare word has no "=", so braces around plain words, as in "{draft}", are not taken for
      // attributes.
      if (e >= a.size() || a[e] != '=') return false;
      ++e;
      if (e < a.size() && (a[e] == '"' || a[e] == '\'')) {
        const size_t close = a.find(a[e], e + 1);
        if (close == std::string_view::npos) return false;
        e = close + 1;
      } else {
        const size_t v = e;
        while (e < a.size() && !is_blank_byte(a[e]) && a[e] != '"' && a[e] != '\'') ++e;
        if (e == v) return false;
      }
      if (e < a.size() && !is_blank_byte(a[e])) return false;
      k = e;
    }
    ++items;
  }
}

// The attributes at the end of a heading's text, with the white space before
// them; `text_start` is where the heading's text begins.
void find_heading_attributes(std::string_view s, Line l, size_t text_start, std::vector<ByteRange>& out) {
  const size_t e = content_end(s, l, text_start);
  if (e <= text_start || s[e - 1] != '}') return;
  // Walks back to the nearest brace of either kind, so nested braces fail. In "# T {#a}" the text
  // starts at 1 and ends at 8; the "{" is found at 4, "#a" is checked, and the blank at 3 joins
  // the range, giving 3 to 8.
  size_t open = e - 1;
  while (open > text_start && s[open - 1] != '{' && s[open - 1] != '}') --open;
  if (open <= text_start || s[open - 1] != '{') return;
  --open;  // at the '{'
  if (!is_attribute_list(s.substr(open + 1, e - 1 - (open + 1)))) return;
  size_t from = open;
  while (from > text_start && is_blank_byte(s[from - 1])) --from;
  if (from == open && from > text_start) return;  // "word{#id}" is no attribute list
  out.push_back(ByteRange{from, e});
}

// The text start of an ATX heading on the line (after any block-quote
// markers), or npos.
size_t atx_text_start(std::string_view s, Line l) {
  size_t k = first_nonspace(s, l, l.start);
  // Indentation is measured afresh after each marker and its optional blank, so "> > # T" takes
  // two turns. Deep indentation gives `l.end` and stops the loop.
  while (k < l.end && s[k] == '>') {
    ++k;
    if (k < l.end && is_blank_byte(s[k])) ++k;
    k = first_nonspace(s, l, k);
  }
  if (k >= l.end || s[k] != '#') return std::string_view::npos;
  size_t e = k;
  while (e < l.end && s[e] == '#') ++e;
  // Rejects seven or more "#" and words like "#tag"; a lone "#" passes as an empty heading.
  if (e - k > 6 || (e < l.end && !is_blank_byte(s[e]) && s[e] != '\r')) return std::string_view::npos;
  return e;
}

// One character is enough, but a gap as in "== =" fails. The caller has to make sure the line
// above can be heading text, since "---" could also be a thematic break.
bool is_setext_underline(std::string_view s, Line l) {
  const size_t k = first_nonspace(s, l, l.start);
  if (k >= l.end || (s[k] != '=' && s[k] != '-')) return false;
  size_t e = k;
  while (e < l.end && s[e] == s[k]) ++e;
  return content_end(s, l, e) == e;
}

// "> [!NOTE]" alone on its line: the range of the tag.
bool find_kind_tag(std::string_view s, Line l, std::vector<ByteRange>& out) {
  size_t k = first_nonspace(s, l, l.start);
  if (k >= l.end || s[k] != '>') return false;
  ++k;
  if (k < l.end && is_blank_byte(s[k])) ++k;
  if (!starts_with_at(s, k, l.end, "[!")) return false;
  // Only the end of the text is cut off, so the index found is still absolute and a "]" on a later
  // line is out of reach.
  const size_t close = s.substr(0, l.end).find(']', k);
  if (close == std::string_view::npos || content_end(s, l, close + 1) != close + 1) return false;
  std::string kind(s.substr(k + 2, close - (k + 2)));
  for (char& c : kind)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static constexpr std::array<std::string_view, 5> kKinds = {"NOTE", "TIP", "IMPORTANT", "WARNING", "CAUTION"};
  for (std::string_view name : kKinds)
    if (kind == name) {
      // The range starts at "[", so the ">" survives and the parser still sees a block quote.
      out.push_back(ByteRange{k, close + 1});
      return true;
    }
  return false;
}

// ": text" (up to three spaces before the colon).
bool is_definition_marker(std::string_view s, Line l, size_t& marker) {
  const size_t k = first_nonspace(s, l, l.start);
  if (k + 1 >= l.end || s[k] != ':' || !is_blank_byte(s[k + 1])) return false;
  if (content_end(s, l, k + 1) == k + 1) return false;  // nothing after the marker
  marker = k;
  return true;
}

bool is_indented(std::string_view s, Line l) { return l.start < l.end && is_blank_byte(s[l.start]); }

}  // namespace

MarkdownBlockExtensions find_block_extensions(std::string_view s, uint64_t from) {
  MarkdownBlockExtensions out;
  std::vector<Line> lines;
  for (size_t i = from; i < s.size();) {
    size_t nl = s.find('\n', i);
    if (nl == std::string_view::npos) nl = s.size();
    size_t e = nl;
    if (e > i && s[e - 1] == '\r') --e;
    lines.push_back(Line{i, e});
    i = nl + 1;
  }
  Fence fence;
  bool in_quote = false;    // the lines above belong to a block quote
  bool in_group = false;    // the lines above belong to a definition list
  bool term_above = false;  // the last non-blank line may be a term
  // Starts at 1 so that the first line can be a term, as if a blank line stood above it.
  size_t blanks_above = 1;  // blank lines since the last non-blank one
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line l = lines[i];
    if (fence.ch) {
      const Fence f = fence_at(s, l);
      // A closing fence uses the same character, is at least as long as the opening one and has
      // nothing but white space after it. An unclosed fence hides the rest of the text.
      if (f.ch == fence.ch && f.length >= fence.length &&
          content_end(s, l, first_nonspace(s, l, l.start) + f.length) == first_nonspace(s, l, l.start) + f.length)
        fence = {};
      continue;
    }
    if (is_blank(s, l)) {
      in_quote = false;
      ++blanks_above;
      continue;
    }
    const size_t k = first_nonspace(s, l, l.start);
    const bool quote_line = k < l.end && s[k] == '>';
    // find_kind_tag has already recorded the range when it succeeds, so this branch just skips the
    // heading checks. `in_quote` still describes the lines above at this point; updating it
    // earlier would reject a tag on the quote's first line.
    if (!in_quote && find_kind_tag(s, l, out.blanked)) {
    } else if (const size_t atx = atx_text_start(s, l); atx != std::string_view::npos) {
      find_heading_attributes(s, l, atx, out.blanked);
    } else if (i + 1 < lines.size() && !begins_other_block(s, l) && is_setext_underline(s, lines[i + 1])) {
      find_heading_attributes(s, l, k, out.blanked);
    }
    in_quote = in_quote || quote_line;
    if (const Fence f = fence_at(s, l); f.ch) {
      fence = f;
      in_group = term_above = false;
      // Stays 0 throughout the code, so a line directly below the closing fence cannot become a
      // term.
      blanks_above = 0;
      continue;
    }
    size_t marker = 0;
    // A first marker needs a term directly above or one blank line away; later markers need only
    // the open group. In "Term", ": one", ": two", the second line opens the group and the third
    // joins it.
    if (is_definition_marker(s, l, marker) && (in_group || (term_above && blanks_above <= 1))) {
      out.definition_markers.push_back(marker);
      in_group = true;
      term_above = false;
    } else if (in_group && (is_indented(s, l) || blanks_above == 0)) {
      term_above = false;  // the definition goes on
    } else {
      in_group = false;
      // A term is a single line below a blank one: a paragraph's second line finds `blanks_above`
      // at 0 and clears the flag.
      term_above = blanks_above > 0 && !begins_other_block(s, l) && !quote_line;
    }
    blanks_above = 0;
  }
  return out;
}

std::vector<ByteRange> find_script_candidates(std::string_view s, uint64_t from, const std::vector<ByteRange>& math) {
  std::vector<ByteRange> out;
  if (s.find_first_of("^~", from) == std::string_view::npos) return out;
  // An odd run of backslashes escapes the byte; in an even run they escape each other.
  const auto escaped = [&](size_t i) {
    size_t n = 0;
    while (i > n && s[i - n - 1] == '\\') ++n;
    return n % 2 == 1;
  };
  // Moves only forward along with `i`, which relies on the math ranges being sorted and disjoint.
  size_t mi = 0;
  for (size_t i = from; i < s.size(); ++i) {
    const char d = s[i];
    if (d != '^' && d != '~') continue;
    while (mi < math.size() && math[mi].end <= i) ++mi;
    if (mi < math.size() && math[mi].start <= i) {
      i = math[mi].end - 1;
      continue;
    }
    if (escaped(i)) continue;
    if (d == '~' && ((i > 0 && s[i - 1] == '~') || (i + 1 < s.size() && s[i + 1] == '~'))) continue;
    if (d == '^' && i > 0 && s[i - 1] == '[') continue;
    // Stopping at the next math range keeps a span from overlapping it.
    const uint64_t limit = mi < math.size() ? math[mi].start : s.size();
    size_t j = i + 1;
    bool closed = false;
    while (j < limit) {
      const char c = s[j];
      if (c == d) {
        // Needs at least one byte of content, and a "~" that begins "~~" does not close. In
        // "H~2~O" the opener is at 1 and the closer at 3, giving the range 1 to 4.
        closed = j > i + 1 && !(d == '~' && j + 1 < s.size() && s[j + 1] == '~');
        break;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '[' || c == ']' || c == '`' || c == '<' || c == '>' ||
          c == '*')
        break;
      // Steps over an escaped byte so it cannot close the span. An escaped line break is not
      // skipped, so the next turn still stops there.
      if (c == '\\' && j + 1 < limit && s[j + 1] != '\n' && s[j + 1] != '\r') ++j;
      ++j;
    }
    if (!closed) continue;
    out.push_back(ByteRange{i, j + 1});
    // The loop's increment then passes the closer, which therefore cannot open another span.
    i = j;
  }
  return out;
}

namespace {

// The cells of a table row: split at unescaped pipes, a leading and a
// trailing pipe opening and closing no cell.
std::vector<ByteRange> row_cells(std::string_view s, Line l) {
  std::vector<ByteRange> cells;
  size_t k = l.start;
  while (k < l.end && is_blank_byte(s[k])) ++k;
  const size_t e = content_end(s, l, k);
  if (k < e && s[k] == '|') ++k;
  size_t cell = k;
  for (size_t p = k; p < e; ++p) {
    if (s[p] == '\\') {
      ++p;
      continue;
    }
    if (s[p] != '|') continue;
    cells.push_back(ByteRange{cell, p});
    cell = p + 1;
  }
  // "| a | b |" gives 1 to 4 and 5 to 8, with nothing left after the last pipe. A row without a
  // cell so far gets one, possibly empty, so the result is never empty.
  if (cell < e || cells.empty()) cells.push_back(ByteRange{cell, e});
  return cells;
}

bool is_delimiter_row(std::string_view s, const std::vector<ByteRange>& cells) {
  for (const ByteRange& c : cells) {
    size_t k = c.start, e = c.end;
    while (k < e && is_blank_byte(s[k])) ++k;
    while (e > k && is_blank_byte(s[e - 1])) --e;
    if (k < e && s[k] == ':') ++k;
    if (e > k && s[e - 1] == ':') --e;
    // One colon may be dropped at either side, but a dash must remain: ":-:" passes and ":" fails.
    if (k >= e) return false;
    for (size_t p = k; p < e; ++p)
      if (s[p] != '-') return false;
  }
  return !cells.empty();
}

}  // namespace

std::vector<WideTable> find_wide_tables(std::string_view s, size_t most_cells) {
  std::vector<WideTable> out;
  std::vector<Line> lines;
  bool any_wide = false;
  for (size_t i = 0; i < s.size();) {
    size_t nl = s.find('\n', i);
    if (nl == std::string_view::npos) nl = s.size();
    size_t pipes = 0;
    for (size_t k = i; k < nl; ++k) pipes += s[k] == '|';
    any_wide = any_wide || pipes > most_cells;
    lines.push_back(Line{i, nl > i && s[nl - 1] == '\r' ? nl - 1 : nl});
    i = nl + 1;
  }
  // The pipe count is a cheap filter that spares most texts the table search. It includes escaped
  // and outer pipes, so the cells are counted properly below.
  if (!any_wide) return out;
  // A line's block-quote markers and what follows them.
  struct Quoted {
    size_t depth = 0;
    Line content;
  };
  // "> > a|b" gives depth 2 with the content starting at offset 4.
  const auto quoted = [&](Line l) {
    Quoted q{0, l};
    for (size_t m = first_nonspace(s, l, l.start); m < l.end && s[m] == '>';
         m = first_nonspace(s, l, q.content.start)) {
      q.content.start = m + 1;
      if (q.content.start < l.end && is_blank_byte(s[q.content.start])) ++q.content.start;
      ++q.depth;
    }
    return q;
  };
  const auto ends_table = [&](Line r) {
    const size_t k = first_nonspace(s, r, r.start);
    return k >= r.end || s[k] == '>' || s[k] == '#' || fence_at(s, r).ch || is_thematic_break(s, r, k);
  };
  Fence fence;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line l = lines[i];
    if (fence.ch) {
      const Fence f = fence_at(s, l);
      const size_t k = first_nonspace(s, l, l.start);
      if (f.ch == fence.ch && f.length >= fence.length && content_end(s, l, k + f.length) == k + f.length) fence = {};
      continue;
    }
    if (const Fence f = fence_at(s, l); f.ch) {
      fence = f;
      continue;
    }
    const Quoted head = quoted(l);
    const Line c = head.content;
    if (i + 1 >= lines.size() || is_blank(s, c) || first_nonspace(s, c, c.start) >= c.end ||
        s.substr(c.start, c.end - c.start).find('|') == std::string_view::npos)
      continue;
    const Quoted next = quoted(lines[i + 1]);
    // Header, delimiter and body rows must share one quote depth; a change of depth ends the
    // table.
    if (next.depth != head.depth) continue;
    const std::vector<ByteRange> header = row_cells(s, c);
    const std::vector<ByteRange> delimiter = row_cells(s, next.content);
    if (delimiter.size() != header.size() || !is_delimiter_row(s, delimiter)) continue;
    WideTable t;
    // Includes the quote markers, whereas the blanked ranges start after them, so blanking keeps
    // the quote's structure.
    t.begin = l.start;
    t.columns = header.size();
    t.blanked = {ByteRange{c.start, c.end}, ByteRange{next.content.start, next.content.end}};
    size_t widest = header.size();
    t.rows.push_back(WideTableRow{l.start, header});
    size_t j = i + 2;
    for (; j < lines.size(); ++j) {
      const Quoted row = quoted(lines[j]);
      if (row.depth != head.depth || is_blank(s, row.content) || ends_table(row.content)) break;
      t.rows.push_back(WideTableRow{lines[j].start, row_cells(s, row.content)});
      t.blanked.push_back(ByteRange{row.content.start, row.content.end});
      widest = std::max(widest, t.rows.back().cells.size());
    }
    if (widest > most_cells) out.push_back(std::move(t));
    // The loop's increment lands on the line that ended the table, which may itself open a fence
    // or another table.
    i = j - 1;
  }
  return out;
}

void mask_extensions(std::string& masked, const MarkdownBlockExtensions& blocks,
                     const std::vector<ByteRange>& scripts) {
  // Each range lies within one line, so no line break is overwritten.
  for (const ByteRange& r : blocks.blanked)
    for (uint64_t k = r.start; k < r.end; ++k) masked[k] = ' ';
  for (uint64_t m : blocks.definition_markers) masked[m] = '+';
  // Both kinds get the same delimiters, so telling them apart later takes the original text.
  // Content is replaced byte for byte: "H~2~O" becomes "H^x^O", and a two-byte character becomes
  // "xx".
  for (const ByteRange& r : scripts) {
    masked[r.start] = '^';
    masked[r.end - 1] = '^';
    for (uint64_t k = r.start + 1; k + 1 < r.end; ++k) masked[k] = 'x';
  }
}

}  // namespace parsel
