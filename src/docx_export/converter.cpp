/*
 * Converts Markdown into WordprocessingML by parsing it with cmark-gfm and walking the tree.
 * Inline nodes add runs to a pending paragraph, and block boundaries flush it with a format chosen
 * from the open heading, list, quote or footnote. Finished blocks go to the sink when there is
 * one, otherwise into the returned vector. List numbers, drawing ids, media, footnotes and the
 * word count live in the DocxConverter and carry on from one document to the next, while the
 * parsing state starts afresh for each. Documents must therefore be converted in reading order on
 * the same converter.
 */
#include "docx_export/converter.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include "docx_export/xml_text.h"
#include "common/utf8.h"
#include "lib/storage/utf8.h"

namespace mq::docx {
namespace {

struct ParserFree {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeFree {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct IterFree {
  void operator()(cmark_iter* i) const { cmark_iter_free(i); }
};

// Returns a tree the caller owns; the parser itself is freed on return. The footnote option is
// what makes the parser produce the footnote nodes handled below.
std::unique_ptr<cmark_node, NodeFree> parse(std::string_view text) {
  static std::once_flag registered;
  // Registration is global to the library, so it is done once even when several threads convert at
  // the same time.
  std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
  std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(CMARK_OPT_FOOTNOTES | CMARK_OPT_SOURCEPOS));
  for (const char* name : {"table", "strikethrough", "tasklist"}) {
    // An extension that is not found is skipped, and its syntax then stays ordinary text.
    if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
      cmark_parser_attach_syntax_extension(parser.get(), ext);
  }
  cmark_parser_feed(parser.get(), text.data(), text.size());
  return std::unique_ptr<cmark_node, NodeFree>(cmark_parser_finish(parser.get()));
}

// A node without a literal gives an empty view. The view points into the node, so it must not
// outlive the tree.
std::string_view literal_of(cmark_node* node) {
  const char* s = cmark_node_get_literal(node);
  return s ? std::string_view(s) : std::string_view();
}

void strip_line_feeds(std::string& text) { std::erase(text, '\n'); }

const std::string kPackageLimitMessage = "The Word document exceeds the 128 MiB export limit";

}  // namespace

// Expects text that xml_safe_text has already treated; only the escaping is done here. The
// properties are written in the order the WordprocessingML schema sets, so a new one must go in
// its proper place.
std::string text_run_xml(std::string_view safe_text, bool bold, bool italic, bool strike, bool code) {
  std::string out = "<w:r>";
  if (bold || italic || strike || code) {
    out += "<w:rPr>";
    if (code)
      out +=
          "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:eastAsia=\"Courier New\" "
          "w:cs=\"Courier New\"/>";
    if (bold) out += "<w:b/><w:bCs/>";
    if (italic) out += "<w:i/><w:iCs/>";
    if (strike) out += "<w:strike/><w:dstrike w:val=\"0\"/>";
    out += "</w:rPr>";
  }
  // Without the preserve attribute a reader may drop spaces at the ends of a run, which would join
  // words where bold or italic text begins.
  out += "<w:t xml:space=\"preserve\">";
  append_escaped(out, safe_text);
  out += "</w:t></w:r>";
  return out;
}

// Builds one paragraph around finished run XML. The children of w:pPr also follow the schema's
// order, with the section properties last. Indents are in twentieths of a point, so 720 is half an
// inch, and a line value of 240 is single spacing.
std::string paragraph_xml(const ParagraphFormat& p, std::string_view runs) {
  std::string out = "<w:p><w:pPr>";
  if (p.keep_next) out += "<w:keepNext/>";
  if (p.page_break_before) out += "<w:pageBreakBefore/>";
  if (p.numbering)
    out += "<w:numPr><w:ilvl w:val=\"" + std::to_string(p.numbering->second) + "\"/><w:numId w:val=\"" +
           std::to_string(p.numbering->first) + "\"/></w:numPr>";
  if (p.right_tab)
    out += "<w:tabs><w:tab w:val=\"right\" w:leader=\"none\" w:pos=\"" + std::to_string(*p.right_tab) + "\"/></w:tabs>";
  out += "<w:spacing w:before=\"" + std::to_string(p.before) + "\" w:after=\"0\" w:line=\"" + std::to_string(p.line) +
         "\" w:lineRule=\"auto\"/>";
  // These tests ask whether a value is set, not whether it is nonzero: an indent of 0 is still
  // written out.
  if (p.indent_left || p.indent_right || p.first_line || p.hanging) {
    out += "<w:ind";
    if (p.indent_left) out += " w:left=\"" + std::to_string(*p.indent_left) + "\"";
    if (p.indent_right) out += " w:right=\"" + std::to_string(*p.indent_right) + "\"";
    // A hanging and a first-line indent exclude each other, so hanging wins when both are set.
    if (p.hanging)
      out += " w:hanging=\"" + std::to_string(*p.hanging) + "\"";
    else if (p.first_line)
      out += " w:firstLine=\"" + std::to_string(*p.first_line) + "\"";
    out += "/>";
  }
  if (p.justify == 1) out += "<w:jc w:val=\"center\"/>";
  if (p.justify == 2) out += "<w:jc w:val=\"right\"/>";
  if (p.outline_level) out += "<w:outlineLvl w:val=\"" + std::to_string(*p.outline_level) + "\"/>";
  out += p.section_xml;
  out += "</w:pPr>";
  out.append(runs);
  out += "</w:p>";
  return out;
}

// A running total over all documents of this converter. A total exactly at the limit passes, and
// the first byte beyond it throws.
void DocxConverter::count_bytes(std::uint64_t n) {
  bytes_made_ += n;
  if (bytes_made_ > kPackageByteLimit) throw std::runtime_error(kPackageLimitMessage);
}

void DocxConverter::count_footnote_bytes(std::uint64_t n) {
  // The footnotes part is rewritten as one text after the package is made,
  // so it is held whole; one note referenced over and over must not grow it
  // without bound.
  footnote_bytes_ += n;
  if (footnote_bytes_ > kPackageByteLimit) throw std::runtime_error(kPackageLimitMessage);
}

// The walker for one document. It borrows the converter and the source text, so both must outlive
// it.
struct DocxConverter::Impl {
  // Cells gather in current until their row ends, then the row moves to rows. Each cell is stored
  // as run XML without a paragraph around it.
  struct Table {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> current;
  };
  // Everything that depends on the place in the tree. It is one struct so that a footnote can set
  // it aside whole and begin with a clean one.
  struct State {
    std::optional<int> heading_level;
    std::vector<DocxBlock> blocks;
    // Runs of the open paragraph. They have no paragraph format yet, since that is chosen when the
    // paragraph is flushed.
    std::string pending_runs;
    std::size_t pending_count = 0;
    // Numbering ids of the open lists, outermost first. Its size gives the nesting level.
    std::vector<int> list_stack;
    std::string image_destination;
    // Being set is the signal: while one of these holds a value, even an empty one, text is
    // gathered there instead of becoming a run.
    std::optional<std::string> code_text, html_text, alt_text;
    std::optional<Table> table;
    // Counters, because the same markup can nest: leaving an inner quote must not end the outer
    // one.
    unsigned italic_depth = 0, bold_depth = 0, strike_depth = 0, quote_depth = 0;
    bool item_start = false, no_indent_next = false, page_break_pending = false, footnote_mode = false, in_word = false;
  };

  DocxConverter& c;
  State s;
  std::string_view source;
  // Byte offset of the start of each line; the first entry is 0.
  std::vector<std::size_t> line_starts;
  // The document's footnote definitions in the parser's numbering order
  // (the order of first reference); the parser keeps the first of a label.
  std::vector<cmark_node*> footnote_definitions;

  // Bytes of the source from line:column to line:end_column (1-based, inclusive).
  std::string_view source_span(int line, int column, int end_column) const {
    // For a line that starts at byte 10, columns 3 to 5 give bytes 12 up to but not including 15.
    // A position outside the source gives an empty view.
    if (line < 1 || static_cast<std::size_t>(line) > line_starts.size() || column < 1 || end_column < column) return {};
    const std::size_t begin = line_starts[line - 1] + column - 1;
    const std::size_t end = line_starts[line - 1] + end_column;
    if (end > source.size()) return {};
    return source.substr(begin, end - begin);
  }

  // The label a reference was written with ("[^label]"), or nothing.
  std::optional<std::string_view> reference_label(cmark_node* node) const {
    // A reference whose recorded position spans lines cannot be cut out with one line number.
    if (cmark_node_get_start_line(node) != cmark_node_get_end_line(node)) return std::nullopt;
    const std::string_view text = source_span(cmark_node_get_start_line(node), cmark_node_get_start_column(node),
                                              cmark_node_get_end_column(node));
    // Four bytes is the shortest form, "[^a]". For "[^note]" the length is 7 and the label is the
    // 4 bytes from offset 2.
    if (text.size() < 4 || text.substr(0, 2) != "[^" || text.back() != ']') return std::nullopt;
    return text.substr(2, text.size() - 3);
  }

  // The label of a definition, read from "[^label]:" before its content.
  std::optional<std::string_view> definition_label(cmark_node* node) const {
    const int line = cmark_node_get_start_line(node);
    // Takes the text on the line in front of the node's start. With "[^n1]: Text" and a start at
    // column 8 that is "[^n1]: ", where the close is at 4, the open at 0 and the label is the 2
    // bytes between them.
    const std::string_view before = source_span(line, 1, cmark_node_get_start_column(node) - 1);
    const std::size_t close = before.rfind("]:");
    if (close == std::string_view::npos) return std::nullopt;
    const std::size_t open = before.rfind("[^", close);
    if (open == std::string_view::npos) return std::nullopt;
    return before.substr(open + 2, close - open - 2);
  }

  // Footnotes are single spaced and the main text double spaced.
  int line() const { return s.footnote_mode ? 240 : 480; }

  // Stops at zero, since an unsigned counter would wrap to a huge depth and leave the style on for
  // the rest of the document.
  static void dec(unsigned& v) {
    if (v) --v;
  }

  void add_run(std::string xml) {
    s.pending_runs += xml;
    ++s.pending_count;
  }

  // Turns text into a run in the current style and counts its words. Footnote text is not counted.
  // Text that is given straight to add_run or push_block, such as code block lines and image
  // placeholders, is not counted either.
  void push_text_run(std::string_view text, bool code) {
    if (!s.footnote_mode) {
      for (std::size_t i = 0; i < text.size();) {
        const char32_t ch = parsel::next_scalar(text, i);
        if (storage::is_unicode_white_space(ch)) {
          // in_word lasts from one run to the next, so "un**do**" counts as one word although it
          // makes two runs.
          s.in_word = false;
        } else if (!s.in_word) {
          s.in_word = true;
          ++c.word_count_;
        }
      }
    }
    std::string safe = xml_safe_text(text);
    strip_line_feeds(safe);
    add_run(text_run_xml(safe, s.bold_depth > 0 || s.heading_level.has_value(), s.italic_depth > 0, s.strike_depth > 0,
                         code));
  }

  // The first block after a page break was requested carries the break, and the flag is cleared so
  // that later blocks do not repeat it.
  void push_block(ParagraphFormat format, std::string_view runs) {
    if (s.page_break_pending) {
      format.page_break_before = true;
      s.page_break_pending = false;
    }
    emit(DocxBlock{false, paragraph_xml(format, runs)});
  }

  // A finished block of the main text goes to the sink at once, so that the
  // body is never held whole; a footnote's blocks are gathered for it.
  void emit(DocxBlock block) {
    if (c.sink_ && !s.footnote_mode)
      c.sink_(block.xml);
    else
      s.blocks.push_back(std::move(block));
  }

  // Ends the open paragraph, if there is one. Calling it with nothing pending emits no block,
  // which is why block boundaries can call it freely. The order of the branches is the priority: a
  // heading inside a list is formatted as a heading, and a quote inside a list as list text.
  void flush_paragraph() {
    // Done before the early return, so that the last word of one block and the first of the next
    // are not counted as one.
    s.in_word = false;
    if (s.pending_count == 0) return;
    std::string runs = std::move(s.pending_runs);
    s.pending_runs.clear();
    s.pending_count = 0;
    ParagraphFormat p;
    p.line = line();
    if (s.heading_level) {
      p.justify = 1;
      p.keep_next = true;
      // Outline levels start at 0 in Word, so a level 1 heading is written as 0.
      p.outline_level = *s.heading_level - 1;
      p.indent_left = 0;
      p.first_line = 0;
    } else if (!s.list_stack.empty() && s.item_start) {
      // Word has nine list levels, 0 to 8. Three open lists give level 2, and ten or more stay at
      // 8.
      const int level = std::min<int>(static_cast<int>(s.list_stack.size()) - 1, 8);
      p.numbering = std::make_pair(s.list_stack.back(), level);
      // Cleared so that a second paragraph of the same item takes the next branch and gets an
      // indent but no number of its own.
      s.item_start = false;
    } else if (!s.list_stack.empty()) {
      const int level = std::min<int>(static_cast<int>(s.list_stack.size()) - 1, 8);
      // A further paragraph of an item in a second-level list is indented by 720 * 2 = 1440.
      p.indent_left = 720 * (level + 1);
      p.first_line = 0;
    } else if (s.quote_depth > 0) {
      // The left indent grows with each nested quote while the right one stays at 720.
      p.indent_left = 720 * static_cast<int>(s.quote_depth);
      p.indent_right = 720;
      p.first_line = 0;
    } else if (s.footnote_mode) {
      p.line = 240;
      p.indent_left = 0;
      p.first_line = 0;
    } else {
      p.line = 480;
      p.indent_left = 0;
      // Body paragraphs begin with a half-inch indent, except the one that follows a heading or a
      // scene break.
      p.first_line = s.no_indent_next ? 0 : 720;
      s.no_indent_next = false;
    }
    push_block(std::move(p), runs);
  }

  // Writes each line of code as a paragraph of its own. An empty block still gives one empty
  // paragraph.
  void end_code_block() {
    std::string text = s.code_text.value_or("");
    s.code_text.reset();
    // The literal ends with a line feed, which would add a blank paragraph. "a\n\nb\n" gives three
    // paragraphs: a, an empty one and b.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::size_t at = 0;
    for (;;) {
      const std::size_t nl = text.find('\n', at);
      std::string_view piece = std::string_view(text).substr(at, nl == std::string::npos ? std::string::npos : nl - at);
      while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
      ParagraphFormat p;
      p.line = 240;
      p.indent_left = 0;
      p.first_line = 0;
      push_block(std::move(p), text_run_xml(xml_safe_text(piece), false, false, false, true));
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
  }

  // Keeps the text of an HTML block and drops tags and comments. "<p>Hi &amp; bye</p>" becomes the
  // paragraph "Hi & bye", and a block with nothing but tags makes no paragraph.
  void end_html_block() {
    const std::string html = s.html_text.value_or("");
    s.html_text.reset();
    std::string kept;
    std::size_t at = 0;
    for (;;) {
      const std::size_t lt = html.find('<', at);
      if (lt == std::string::npos) {
        kept.append(html, at, std::string::npos);
        break;
      }
      kept.append(html, at, lt - at);
      std::size_t end;
      // A comment runs to "-->", so a ">" inside it does not end it early.
      if (html.compare(lt, 4, "<!--") == 0) {
        end = html.find("-->", lt + 4);
        if (end != std::string::npos) end += 3;
      } else {
        end = html.find('>', lt + 1);
        if (end != std::string::npos) end += 1;
      }
      // A tag or comment that is not closed takes the rest of the block with it; the text before
      // it is kept.
      if (end == std::string::npos) break;
      at = end;
    }
    // References are decoded only now, after the tags are gone, so an
    // escaped "&lt;b&gt;" stays text instead of becoming a tag.
    const std::string decoded = decode_character_references(kept);
    const std::string_view text = trim_white_space(decoded);
    if (text.empty()) return;
    push_text_run(text, false);
    flush_paragraph();
  }

  void end_table() {
    if (!s.table) return;
    Table table = std::move(*s.table);
    s.table.reset();
    // Starts at 1, so the width below is not divided by zero when a table has no cells.
    std::size_t columns = 1;
    for (const auto& row : table.rows) columns = std::max(columns, row.size());
    // A page break is a paragraph property and a table has no place for it, so an empty paragraph
    // in front of the table carries it.
    if (s.page_break_pending) {
      s.page_break_pending = false;
      ParagraphFormat p;
      p.line = 240;
      p.page_break_before = true;
      emit(DocxBlock{false, paragraph_xml(p, "")});
    }
    // The full width is 9360, or 6.5 inches, shared evenly: three columns get 3120 each.
    const std::uint64_t width = columns > 9360 ? 0 : 9360 / columns;
    const std::string w = std::to_string(width);
    std::string xml = "<w:tbl><w:tblPr><w:tblW w:w=\"9360\" w:type=\"dxa\"/></w:tblPr><w:tblGrid>";
    for (std::size_t i = 0; i < columns; ++i) xml += "<w:gridCol w:w=\"" + w + "\"/>";
    xml += "</w:tblGrid>";
    if (table.rows.empty()) table.rows.emplace_back();
    ParagraphFormat cell_paragraph;
    cell_paragraph.line = 240;
    // In the main text a long table goes to the sink row by row.
    const bool streamed = c.sink_ && !s.footnote_mode;
    for (auto& row : table.rows) {
      // Short rows are filled with empty cells up to the widest row. Each cell gets a paragraph
      // even when it is empty, because Word requires one.
      row.resize(columns);
      xml += "<w:tr>";
      for (const std::string& runs : row) {
        xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + w + "\" w:type=\"dxa\"/></w:tcPr>";
        xml += paragraph_xml(cell_paragraph, runs);
        xml += "</w:tc>";
      }
      xml += "</w:tr>";
      // Releases the row's memory at once, while the rest of the table is still being written.
      std::vector<std::string>().swap(row);
      if (streamed) {
        // The first piece also holds the opening of the table, and the closing tag follows the
        // last row through emit. A piece is therefore not complete XML by itself, and the sink
        // must join the pieces in order.
        c.sink_(xml);
        xml.clear();
      }
    }
    xml += "</w:tbl>";
    emit(DocxBlock{true, std::move(xml)});
    s.no_indent_next = false;
  }

  // Runs when the image node closes, after its alt text has been gathered. An image that
  // load_image does not return is replaced by placeholder text, so the reader still sees that one
  // stood here.
  void end_image() {
    std::string alt = s.alt_text.value_or("");
    s.alt_text.reset();
    alt = xml_safe_text(alt);
    const std::string destination = std::move(s.image_destination);
    s.image_destination.clear();
    ImageBudget* budget = c.budget_ ? &*c.budget_ : nullptr;
    std::optional<EmbeddedImage> image = load_image(s.footnote_mode, budget, destination);
    if (!image) {
      std::string text = image_placeholder_text(alt);
      strip_line_feeds(text);
      add_run(text_run_xml(text));
      return;
    }
    // One number serves the file name, the relationship id and the drawing id. The counter belongs
    // to the converter, so images of different documents do not collide.
    const std::uint64_t id = c.next_drawing_id_++;
    const std::string n = std::to_string(id);
    const std::string name = "image" + n + ".png";
    const std::string rel = "rIdImg" + n;
    const std::string cx = std::to_string(image->extent.cx), cy = std::to_string(image->extent.cy);
    // Counted before the image is stored, so the limit throws before media_ grows past it.
    c.count_bytes(image->png.size());
    c.media_.push_back(MediaPart{name, rel, std::move(image->png)});
    // Added as a run, so a paragraph that holds nothing but an image still counts as pending and
    // is flushed.
    add_run("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx +
            "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + n + "\" name=\"Picture " + n +
            "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"" +
            name +
            "\"/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"" +
            rel +
            "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
            "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
            cx + "\" cy=\"" + cy +
            "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
            "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>");
  }

  // Converts the definition in place and leaves a reference mark in the open paragraph. Each
  // reference makes a footnote of its own, even when two of them name the same definition.
  void footnote_reference(cmark_node* node) {
    // The parser numbers references by definition and matches labels
    // without regard to case; a footnote is made only for the exact label.
    const std::string_view number = literal_of(node);
    std::size_t index = 0;
    // Reads the decimal number, so "12" selects definition 12 at index 11. The bound keeps the
    // multiplication from overflowing, and a result of 0 selects nothing.
    for (char ch : number) index = ch >= '0' && ch <= '9' && index < 1000000000 ? index * 10 + (ch - '0') : 0;
    cmark_node* definition =
        index >= 1 && index <= footnote_definitions.size() ? footnote_definitions[index - 1] : nullptr;
    const std::optional<std::string_view> written = reference_label(node);
    const std::optional<std::string_view> defined = definition ? definition_label(definition) : std::nullopt;
    // The labels are compared only when both could be read from the source; otherwise the parser's
    // match stands. "[^Note]" against "[^note]:" does not match and stays text.
    const bool exact = definition && (!written || !defined || *written == *defined);
    // A reference inside a footnote becomes plain text, which also stops a note that refers to
    // itself from being converted without end.
    if (s.footnote_mode || !exact) {
      push_text_run("[^" + std::string(written.value_or(defined.value_or(number))) + "]", false);
      return;
    }
    // The outer paragraph is only half built here. Setting the state aside keeps its runs, styles
    // and pending page break, and the clean state keeps the note from inheriting bold text or a
    // list.
    State saved = std::move(s);
    s = State{};
    s.footnote_mode = true;
    walk(definition, true);
    flush_paragraph();
    std::vector<DocxBlock> made = std::move(s.blocks);
    s = std::move(saved);

    // Raised before use, so ids start at 1 and run on through all documents of the converter.
    const std::uint64_t id = ++c.footnote_count_;
    std::string xml = "<w:footnote w:id=\"" + std::to_string(id) + "\">";
    ParagraphFormat plain;
    plain.line = 240;
    if (made.empty()) xml += paragraph_xml(plain, "");
    // A table inside a note is replaced by the text "[Table]"; other blocks are taken over
    // unchanged.
    for (const DocxBlock& block : made) xml += block.table ? paragraph_xml(plain, text_run_xml("[Table]")) : block.xml;
    xml += "</w:footnote>";
    c.count_footnote_bytes(xml.size());
    c.footnotes_xml_ += xml;
    // Must come after the state is restored, or the mark would land in the note instead of the
    // main paragraph.
    add_run("<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteReference w:id=\"" +
            std::to_string(id) + "\"/></w:r>");
  }

  // Chooses where text goes. Inside an image it joins the alt text, so it does not also appear as
  // a run in the paragraph.
  void text_event(std::string_view text) {
    if (s.code_text)
      s.code_text->append(text);
    else if (s.html_text)
      s.html_text->append(text);
    else if (s.alt_text)
      s.alt_text->append(text);
    else
      push_text_run(text, false);
  }

  // Handles the opening of a node. Leaf nodes such as text, code and breaks get no exit event from
  // cmark, so they are dealt with completely here.
  void enter(cmark_node* node) {
    const cmark_node_type type = cmark_node_get_type(node);
    switch (type) {
      // No flush here: the "[x] " marker of a task item is already pending and must share the
      // item's first paragraph.
      case CMARK_NODE_PARAGRAPH: return;
      case CMARK_NODE_HEADING:
        flush_paragraph();
        s.heading_level = cmark_node_get_heading_level(node);
        return;
      case CMARK_NODE_BLOCK_QUOTE:
        flush_paragraph();
        ++s.quote_depth;
        return;
      case CMARK_NODE_CODE_BLOCK:
        flush_paragraph();
        s.code_text = std::string(literal_of(node));
        end_code_block();
        return;
      case CMARK_NODE_HTML_BLOCK:
        flush_paragraph();
        s.html_text = std::string(literal_of(node));
        end_html_block();
        return;
      case CMARK_NODE_LIST: {
        // The text of the outer item must go out before the new list is pushed, or it would be
        // numbered as part of the inner list.
        flush_paragraph();
        ListInstance list;
        if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST)
          list.start = static_cast<std::uint64_t>(std::max(0, cmark_node_get_list_start(node)));
        // The first list gets 2, the next 3, and so on across all documents and footnotes, so no
        // two lists share a number.
        list.num_id = static_cast<int>(c.list_registry_.size()) + 2;
        list.level = std::min<int>(static_cast<int>(s.list_stack.size()), 8);
        c.list_registry_.push_back(list);
        s.list_stack.push_back(list.num_id);
        return;
      }
      case CMARK_NODE_ITEM:
        flush_paragraph();
        s.item_start = true;
        if (std::string_view(cmark_node_get_type_string(node)) == "tasklist")
          push_text_run(cmark_gfm_extensions_get_tasklist_item_checked(node) ? "[x] " : "[ ] ", false);
        return;
      case CMARK_NODE_EMPH: ++s.italic_depth; return;
      case CMARK_NODE_STRONG: ++s.bold_depth; return;
      case CMARK_NODE_IMAGE: {
        const char* url = cmark_node_get_url(node);
        s.image_destination = url ? url : "";
        // Setting an empty string switches text_event over to gathering alt text until end_image
        // resets it.
        s.alt_text = std::string();
        return;
      }
      case CMARK_NODE_TEXT: text_event(literal_of(node)); return;
      case CMARK_NODE_CODE:
        if (s.alt_text)
          s.alt_text->append(literal_of(node));
        else
          push_text_run(literal_of(node), true);
        return;
      // Inline tags are dropped, but the text between them arrives as separate text nodes and is
      // kept.
      case CMARK_NODE_HTML_INLINE: return;
      // A line end within a paragraph becomes a space, which also separates the words for the
      // count.
      case CMARK_NODE_SOFTBREAK: text_event(" "); return;
      case CMARK_NODE_LINEBREAK:
        if (s.alt_text) return;
        // The break adds no white space to the text, so the word has to be ended by hand.
        s.in_word = false;
        add_run("<w:r><w:br w:type=\"textWrapping\"/></w:r>");
        return;
      // A thematic break becomes a centred "#" and the paragraph after it starts without an
      // indent. The sign does not pass through push_text_run, so it is not counted as a word.
      case CMARK_NODE_THEMATIC_BREAK: {
        flush_paragraph();
        ParagraphFormat p;
        p.justify = 1;
        p.line = line();
        p.indent_left = 0;
        p.first_line = 0;
        push_block(std::move(p), text_run_xml("#"));
        s.no_indent_next = true;
        return;
      }
      case CMARK_NODE_FOOTNOTE_REFERENCE: footnote_reference(node); return;
      default: break;
    }
    // The extensions get their node types at run time, so they cannot be case labels and are told
    // apart by name.
    const std::string_view name = cmark_node_get_type_string(node);
    if (name == "table") {
      flush_paragraph();
      s.table = Table{};
    } else if (name == "table_header") {
      // Header cells become bold through the ordinary depth counter, which exit lowers again at
      // the end of the header.
      ++s.bold_depth;
    } else if (name == "strikethrough") {
      ++s.strike_depth;
    }
  }

  // Closes what enter opened. Where a block is flushed, this comes before the state is undone,
  // because flush_paragraph reads the heading level, quote depth and list stack to choose the
  // format.
  void exit(cmark_node* node) {
    const cmark_node_type type = cmark_node_get_type(node);
    switch (type) {
      case CMARK_NODE_PARAGRAPH: flush_paragraph(); return;
      case CMARK_NODE_HEADING:
        flush_paragraph();
        s.heading_level.reset();
        s.no_indent_next = true;
        return;
      case CMARK_NODE_BLOCK_QUOTE:
        flush_paragraph();
        dec(s.quote_depth);
        return;
      case CMARK_NODE_LIST:
        flush_paragraph();
        if (!s.list_stack.empty()) s.list_stack.pop_back();
        return;
      case CMARK_NODE_ITEM: flush_paragraph(); return;
      case CMARK_NODE_EMPH: dec(s.italic_depth); return;
      case CMARK_NODE_STRONG: dec(s.bold_depth); return;
      case CMARK_NODE_IMAGE: end_image(); return;
      default: break;
    }
    const std::string_view name = cmark_node_get_type_string(node);
    if (name == "table") {
      end_table();
    } else if (name == "table_header" || name == "table_row") {
      if (name == "table_header") dec(s.bold_depth);
      if (s.table) {
        // The header row is stored like any other row, so it comes first in the table.
        s.table->rows.push_back(std::move(s.table->current));
        s.table->current.clear();
      }
    } else if (name == "table_cell") {
      // The runs are taken directly instead of flushed, since a flush would emit them as a
      // paragraph ahead of the table.
      std::string runs = std::move(s.pending_runs);
      s.pending_runs.clear();
      s.pending_count = 0;
      s.in_word = false;
      if (s.table) s.table->current.push_back(std::move(runs));
    } else if (name == "strikethrough") {
      dec(s.strike_depth);
    }
  }

  // Walks the subtree under root (root itself excluded when skip_root),
  // leaving footnote definitions out.
  void walk(cmark_node* root, bool skip_root) {
    std::unique_ptr<cmark_iter, IterFree> iter(cmark_iter_new(root));
    cmark_event_type ev;
    while ((ev = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
      cmark_node* node = cmark_iter_get_node(iter.get());
      // For a footnote the root is its definition, which the test below would otherwise treat as
      // one to leave out.
      if (skip_root && node == root) continue;
      if (cmark_node_get_type(node) == CMARK_NODE_FOOTNOTE_DEFINITION) {
        // Lifted out of the stream; a nested one stays with its outer definition.
        if (ev == CMARK_EVENT_ENTER && node != root) cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT);
        continue;
      }
      if (ev == CMARK_EVENT_ENTER)
        enter(node);
      else if (ev == CMARK_EVENT_EXIT)
        exit(node);
    }
  }
};

// Converts one document and returns its main-text blocks. With a sink the blocks have already been
// handed over, so the returned vector is empty. first is false for every later document, which
// then begins on a new page.
std::vector<DocxBlock> DocxConverter::convert_document(std::string_view markdown, bool first) {
  Impl impl{*this, {}, markdown, {0}, {}};
  // Lines end as the parser ends them: at LF, CR LF or a lone CR.
  for (std::size_t i = 0; i < markdown.size(); ++i)
    if (markdown[i] == '\n' || (markdown[i] == '\r' && (i + 1 == markdown.size() || markdown[i + 1] != '\n')))
      impl.line_starts.push_back(i + 1);
  auto doc = parse(markdown);
  // The pointers belong to doc, which therefore has to live until the walk is done.
  for (cmark_node* n = cmark_node_first_child(doc.get()); n; n = cmark_node_next(n))
    if (cmark_node_get_type(n) == CMARK_NODE_FOOTNOTE_DEFINITION) impl.footnote_definitions.push_back(n);
  impl.s.page_break_pending = !first;
  impl.walk(doc.get(), true);
  // Sends out runs that no closing block has flushed.
  impl.flush_paragraph();
  // Still pending means that the document produced no block at all. An empty paragraph carries the
  // break, so an empty document still starts its own page.
  if (impl.s.page_break_pending) {
    ParagraphFormat p;
    p.line = 480;
    p.indent_left = 0;
    p.hanging = 0;
    p.page_break_before = true;
    impl.s.page_break_pending = false;
    impl.emit(DocxBlock{false, paragraph_xml(p, "")});
  }
  return std::move(impl.s.blocks);
}

}  // namespace mq::docx
