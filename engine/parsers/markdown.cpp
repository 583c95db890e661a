#include "engine/parsers/markdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/fatal_error.h"
#include "engine/lexing/lexer.h"
#include "engine/lexing/char_class.h"
#include "engine/parsers/markdown_align.h"
#include "engine/parsers/markdown_arena.h"
#include "engine/parsers/markdown_extensions.h"
#include "engine/parsers/markdown_masks.h"
#include "engine/parsers/wiki_links.h"

namespace parsel {

namespace {

enum class El {
  Document,
  Paragraph,
  Heading,
  BlockQuote,
  CodeBlock,
  HtmlBlock,
  List,
  Item,
  FootnoteDefinition,
  DefinitionList,
  DefinitionTitle,
  Definition,
  Table,
  TableHead,
  TableRow,
  TableCell,
  Emphasis,
  Strong,
  Strikethrough,
  Link,
  Image,
  Other,
};

struct ParserDeleter {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct IterDeleter {
  void operator()(cmark_iter* i) const { cmark_iter_free(i); }
};

std::unique_ptr<cmark_node, NodeDeleter> parse_with_extensions(std::string_view text, MarkdownArena& arena) {
  static std::once_flag registered;
  std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
  std::unique_ptr<cmark_parser, ParserDeleter> parser(
      cmark_parser_new_with_mem(CMARK_OPT_SOURCEPOS | CMARK_OPT_FOOTNOTES, arena.mem()));
  if (!parser) fatal("The Markdown parser could not be created.");
  for (const char* name : {"table", "strikethrough", "tasklist"}) {
    cmark_syntax_extension* ext = cmark_find_syntax_extension(name);
    if (!ext) fatal("The Markdown parser lacks an extension it needs.");
    cmark_parser_attach_syntax_extension(parser.get(), ext);
  }
  cmark_parser_feed(parser.get(), text.data(), text.size());
  std::unique_ptr<cmark_node, NodeDeleter> doc(cmark_parser_finish(parser.get()));
  if (!doc) fatal("The Markdown parser returned no document.");
  return doc;
}

// Byte offset -> character index, as `byte_to_char_offsets` would give, from
// a checkpoint every 64 bytes (a full table would cost eight bytes per byte).
class ByteToChar {
 public:
  explicit ByteToChar(std::string_view utf8) : s_(utf8) {
    checkpoints_.reserve(utf8.size() / kStep + 2);
    uint64_t chars = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
      if (i % kStep == 0) checkpoints_.push_back(chars);
      if (!is_continuation(utf8[i])) ++chars;
    }
    checkpoints_.push_back(chars);
    total_ = chars;
  }
  uint64_t size() const { return s_.size(); }
  uint64_t total() const { return total_; }
  uint64_t operator[](uint64_t b) const {
    if (b >= s_.size()) return total_;
    uint64_t base = (b / kStep) * kStep;
    uint64_t before = checkpoints_[b / kStep];
    for (uint64_t k = base; k < b; ++k)
      if (!is_continuation(s_[k])) ++before;
    return is_continuation(s_[b]) ? before - 1 : before;
  }

 private:
  static constexpr uint64_t kStep = 64;
  static bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
  std::string_view s_;
  std::vector<uint64_t> checkpoints_;
  uint64_t total_ = 0;
};

// Text the parser cannot see through: math becomes one Unlintable token,
// superscript and subscript are dropped.
struct TextMark {
  uint64_t start = 0;
  uint64_t end = 0;
  bool unlintable = true;
};

class Walker {
 public:
  Walker(const MarkdownOptions& options, Chars chars, std::string_view src, const ByteToChar& b2c,
         const std::vector<TextMark>& math, const std::vector<uint64_t>& definition_markers,
         const std::vector<WideTable>& wide_tables, std::vector<Token>& out, std::vector<ByteRange>* code_ranges)
      : opt_(options),
        chars_(chars),
        src_(src),
        b2c_(b2c),
        math_(math),
        definition_markers_(definition_markers),
        wide_tables_(wide_tables),
        out_(out),
        code_ranges_(code_ranges) {
    line_starts_.push_back(0);
    for (size_t i = 0; i < src.size(); ++i) {
      if (src[i] == '\n' || (src[i] == '\r' && (i + 1 >= src.size() || src[i + 1] != '\n')))
        line_starts_.push_back(i + 1);
    }
  }

  // The number of lines before the one starting at byte `line_start`.
  int line_index_of(uint64_t line_start) const {
    auto it = std::lower_bound(line_starts_.begin(), line_starts_.end(), line_start);
    return static_cast<int>(it - line_starts_.begin());
  }

  // Walks the tree of the text, or of one piece of it that starts on line
  // `line_base` + 1 (the tree's line numbers count from the piece).
  void walk(cmark_node* doc, int line_base) {
    line_base_ = line_base;
    definition_kinds_.clear();
    loose_definitions_.clear();
    // The parser moves footnote definitions to the end of the document; put
    // them back by their start line so tokens stay in source order. Other
    // blocks keep the parser's order (some report no position at all).
    std::vector<cmark_node*> blocks, notes;
    for (cmark_node* c = cmark_node_first_child(doc); c; c = cmark_node_next(c))
      (cmark_node_get_type(c) == CMARK_NODE_FOOTNOTE_DEFINITION ? notes : blocks).push_back(c);
    std::stable_sort(notes.begin(), notes.end(), [](cmark_node* a, cmark_node* b) {
      return cmark_node_get_start_line(a) < cmark_node_get_start_line(b);
    });
    // A paragraph split off before a table reports no position; it starts
    // where the table claims to start.
    std::vector<int> line(blocks.size(), 0);
    int next = INT32_MAX;
    for (size_t b = blocks.size(); b-- > 0;) {
      int l = start_line(blocks[b]);
      if (l > 0) next = l;
      line[b] = l > 0 ? l : next;
    }
    notes_ = std::move(notes);
    next_note_ = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
      walk_wide_tables_before(line[b]);
      walk_notes_before(line[b]);
      walk_block(blocks[b]);
    }
    walk_notes_before(INT32_MAX);
    flush_run();
  }

  // Walks what is left once every piece is walked.
  void finish() {
    walk_wide_tables_before(INT32_MAX);
    flush_run();
  }

 private:
  // The parser never sees a wide table (its lines are blanked); its rows are
  // read here band by band, each band of at most kTableBandCells cells
  // parsed as a table of its own, so every cell reads as it would in the
  // whole table, and cells come out in source order. A row with fewer cells
  // than the header gets empty ones, and cells past the header's are not
  // read, as in any table.
  static constexpr size_t kTableBandCells = 256;

 public:
  static size_t table_band_cells() { return kTableBandCells; }

 private:
  void walk_wide_tables_before(int line) {
    while (!in_band_ && next_table_ < wide_tables_.size() &&
           line_index_of(wide_tables_[next_table_].begin) + 1 < line) {
      const WideTable& table = wide_tables_[next_table_++];
      walk_notes_before(line_index_of(table.begin) + 1);
      walk_wide_table(table);
    }
  }

  void walk_wide_table(const WideTable& table) {
    flush_run();
    std::vector<El> saved = std::move(stack_);
    stack_.clear();
    const int base = line_base_;
    const uint64_t cursor = cursor_, limit = limit_;
    in_band_ = true;
    for (const WideTableRow& row : table.rows) {
      const size_t cells = std::min(row.cells.size(), table.columns);
      for (size_t b = 0; b < cells; b += kTableBandCells) {
        const size_t e = std::min(cells, b + kTableBandCells);
        std::string band = "|";
        for (size_t k = b; k < e; ++k) {
          band.append(src_.substr(row.cells[k].start, row.cells[k].end - row.cells[k].start));
          band += '|';
        }
        band += "\n|";
        for (size_t k = b; k < e; ++k) band += "-|";
        band += '\n';
        MarkdownArena arena;  // outlives the tree, which is freed first
        auto doc = parse_with_extensions(band, arena);
        line_base_ = line_index_of(row.line_start);
        // The band's first cell begins at its column 2, after the pipe.
        col_base_ = static_cast<int64_t>(row.cells[b].start - row.line_start) - 1;
        walk_block(doc.get());
        flush_run();
      }
      for (size_t k = cells; k < table.columns; ++k) paragraph_break();
    }
    col_base_ = 0;
    in_band_ = false;
    line_base_ = base;
    stack_ = std::move(saved);
    cursor_ = std::max(cursor, consumed_);
    limit_ = std::max(limit, cursor_);
  }

  // Walks the footnote definitions that start before the line, each in a
  // fresh top-level context (they may come from inside a list item).
  void walk_notes_before(int line) {
    while (next_note_ < notes_.size() && start_line(notes_[next_note_]) < line) {
      cmark_node* note = notes_[next_note_++];
      std::vector<El> saved = std::move(stack_);
      stack_.clear();
      uint64_t cursor = cursor_, limit = limit_;
      walk_block(note);
      stack_ = std::move(saved);
      cursor_ = std::max(cursor, consumed_);
      limit_ = std::max(limit, cursor_);
    }
  }

  El kind_of(cmark_node* n) {
    if (!definition_kinds_.empty()) {
      auto d = definition_kinds_.find(n);
      if (d != definition_kinds_.end()) return d->second;
    }
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_DOCUMENT: return El::Document;
      case CMARK_NODE_BLOCK_QUOTE: return El::BlockQuote;
      case CMARK_NODE_LIST: return El::List;
      case CMARK_NODE_ITEM: return El::Item;
      case CMARK_NODE_CODE_BLOCK: return El::CodeBlock;
      case CMARK_NODE_HTML_BLOCK: return El::HtmlBlock;
      case CMARK_NODE_PARAGRAPH: return El::Paragraph;
      case CMARK_NODE_HEADING: return El::Heading;
      case CMARK_NODE_FOOTNOTE_DEFINITION: return El::FootnoteDefinition;
      case CMARK_NODE_EMPH: return El::Emphasis;
      case CMARK_NODE_STRONG: return El::Strong;
      case CMARK_NODE_LINK: return El::Link;
      case CMARK_NODE_IMAGE: return El::Image;
      default: break;
    }
    int t = static_cast<int>(cmark_node_get_type(n));
    auto it = ext_kinds_.find(t);
    if (it != ext_kinds_.end()) return it->second;
    std::string_view name = cmark_node_get_type_string(n);
    El k = El::Other;
    if (name == "table")
      k = El::Table;
    else if (name == "table_header")
      k = El::TableHead;
    else if (name == "table_row")
      k = El::TableRow;
    else if (name == "table_cell")
      k = El::TableCell;
    else if (name == "strikethrough")
      k = El::Strikethrough;
    ext_kinds_.emplace(t, k);
    return k;
  }

  // Line numbers in the whole text; 0 (no position) stays 0.
  int start_line(cmark_node* n) const {
    int l = cmark_node_get_start_line(n);
    return l > 0 ? l + line_base_ : l;
  }
  int end_line(cmark_node* n) const {
    int l = cmark_node_get_end_line(n);
    return l > 0 ? l + line_base_ : l;
  }

  uint64_t offset_of(int line, int col) const {
    if (line <= 0) return cursor_;
    size_t li = std::min<size_t>(static_cast<size_t>(line - 1), line_starts_.size() - 1);
    const int64_t in_line = std::max<int64_t>(0, std::max(col, 1) - 1 + col_base_);
    uint64_t off = line_starts_[li] + static_cast<uint64_t>(in_line);
    return std::min<uint64_t>(off, src_.size());
  }
  // The end of the line (its line-ending byte or the text's end).
  uint64_t line_end_of(int line) const {
    if (line <= 0) return src_.size();
    size_t li = static_cast<size_t>(line);
    uint64_t e = li < line_starts_.size() ? line_starts_[li] : src_.size();
    while (e > 0 && e > line_starts_[std::min<size_t>(li - 1, line_starts_.size() - 1)] &&
           (src_[e - 1] == '\n' || src_[e - 1] == '\r'))
      --e;
    return e;
  }
  uint64_t ch(uint64_t byte) const {
    if (byte > b2c_.size())
      fatal("A Markdown byte offset " + std::to_string(byte) + " lies outside a text of " +
            std::to_string(b2c_.size()) + " bytes.");
    return b2c_[byte];
  }
  uint64_t last_end() const { return out_.empty() ? 0 : out_.back().span.end; }

  // Appends a token, keeping tokens in order and never overlapping.
  void push(TokenKind kind, uint64_t start, uint64_t end) {
    flush_run();
    uint64_t le = last_end();
    if (start < le) {
      if (end <= le && !(start == end && start == le)) return;
      start = std::max(start, le);
      if (end < start) end = start;
    }
    out_.push_back(Token{std::move(kind), span_new(start, end)});
  }

  void paragraph_break() {
    flush_run();
    uint64_t p = last_end();
    out_.push_back(Token{TokenKind::paragraph_break(), Span{p, p}});
  }

  El innermost() const { return stack_.empty() ? El::Document : stack_.back(); }

  bool is_transparent_paragraph(cmark_node* n) {
    // Tight list items and definitions hold their text directly, as the
    // writer sees them.
    cmark_node* parent = cmark_node_parent(n);
    if (!parent || cmark_node_get_type(parent) != CMARK_NODE_ITEM) return false;
    cmark_node* list = cmark_node_parent(parent);
    if (!list) return false;
    if (kind_of(list) == El::DefinitionList) return !loose_definitions_.count(list);
    return cmark_node_get_list_tight(list);
  }

  // A bullet list whose first marker was a definition's ":" (the pre-pass
  // made it "+").
  bool is_definition_list(cmark_node* n) const {
    if (!n || cmark_node_get_type(n) != CMARK_NODE_LIST || definition_markers_.empty()) return false;
    const int line = start_line(n);
    if (line <= 0) return false;
    const uint64_t from = offset_of(line, 1), to = line_end_of(line);
    auto it = std::lower_bound(definition_markers_.begin(), definition_markers_.end(), from);
    return it != definition_markers_.end() && *it < to;
  }

  // The paragraph right above a definition list, on one line, is its term.
  bool is_term(cmark_node* n) const {
    cmark_node* next = cmark_node_next(n);
    if (!is_definition_list(next)) return false;
    const int first = start_line(n), last = end_line(n), list = start_line(next);
    return first > 0 && first == last && (list == last + 1 || list == last + 2);
  }

  void enter_definition_list(cmark_node* list) {
    definition_kinds_[list] = El::DefinitionList;
    for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item))
      definition_kinds_[item] = El::Definition;
    // Loose like a list, or with a blank line between the term and the
    // definitions: the definitions' text is paragraphs.
    cmark_node* term = cmark_node_previous(list);
    const bool spaced = term && definition_kinds_.count(term) && start_line(list) == end_line(term) + 2;
    if (!cmark_node_get_list_tight(list) || spaced) loose_definitions_.insert(list);
  }

  void walk_block(cmark_node* root) {
    std::unique_ptr<cmark_iter, IterDeleter> it(cmark_iter_new(root));
    cmark_event_type ev;
    while ((ev = cmark_iter_next(it.get())) != CMARK_EVENT_DONE) {
      cmark_node* n = cmark_iter_get_node(it.get());
      if (ev == CMARK_EVENT_ENTER)
        enter(n);
      else
        exit(n);
    }
  }

  void begin_inline_block(cmark_node* n) {
    // Never move back over text already aligned: block positions from the
    // table extension can start before the preceding paragraph's end.
    // Table cells report columns that drift with the row's indentation, so
    // their text is looked for from the end of the text before them.
    cursor_ = kind_of(n) == El::TableCell
                  ? consumed_
                  : std::max(offset_of(start_line(n), cmark_node_get_start_column(n)), consumed_);
    int last_line = end_line(n);
    // Table cells may report only their first line; bound them by the table.
    for (cmark_node* a = cmark_node_parent(n); a; a = cmark_node_parent(a))
      if (kind_of(a) == El::Table) last_line = std::max(last_line, end_line(a));
    limit_ = last_line > 0 ? line_end_of(last_line) : src_.size();
    if (limit_ <= cursor_) limit_ = src_.size();
  }

  void enter(cmark_node* n) {
    if ((cmark_node_get_type(n) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK && !in_band_ &&
        (next_note_ < notes_.size() || next_table_ < wide_tables_.size())) {
      int line = start_line(n);
      if (line > 0) {
        walk_wide_tables_before(line);
        walk_notes_before(line);
      }
    }
    if (cmark_node_get_type(n) != CMARK_NODE_TEXT) flush_run();
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_TEXT: return text(n);
      case CMARK_NODE_CODE: return inline_code(n);
      case CMARK_NODE_HTML_INLINE: return inline_html(n);
      case CMARK_NODE_SOFTBREAK: return line_break(false);
      case CMARK_NODE_LINEBREAK: return line_break(true);
      case CMARK_NODE_CODE_BLOCK: return code_block(n);
      case CMARK_NODE_HTML_BLOCK: return html_block(n);
      case CMARK_NODE_THEMATIC_BREAK:
      case CMARK_NODE_FOOTNOTE_REFERENCE: return;
      default: break;
    }
    if (cmark_node_get_type(n) == CMARK_NODE_PARAGRAPH && is_term(n)) definition_kinds_[n] = El::DefinitionTitle;
    if (is_definition_list(n)) enter_definition_list(n);
    El k = kind_of(n);
    uint64_t j = ch(offset_of(start_line(n), cmark_node_get_start_column(n)));
    if (k == El::Paragraph && is_transparent_paragraph(n)) {
      begin_inline_block(n);
      return;
    }
    if (k == El::List) push(TokenKind::newline(2), j, j);
    if (k == El::Heading) push(TokenKind::heading_start(), j, j);
    if (k == El::Paragraph || k == El::Heading || k == El::TableCell || k == El::DefinitionTitle) begin_inline_block(n);
    if (k == El::Document) return;
    stack_.push_back(k);
  }

  void exit(cmark_node* n) {
    flush_run();
    El k = kind_of(n);
    if (k == El::Document) return;
    if (k == El::Paragraph && is_transparent_paragraph(n)) return;
    if (k == El::Paragraph || k == El::Heading || k == El::Item || k == El::TableCell) paragraph_break();
    if (!stack_.empty()) stack_.pop_back();
  }

  uint64_t hint_of(cmark_node* n) const {
    int line = start_line(n);
    return line > 0 ? offset_of(line, cmark_node_get_start_column(n)) : cursor_;
  }

  // Aligns within the block, then (lazy continuation lines can lie past the
  // block's reported end) anywhere after the cursor.
  std::optional<AlignedRange> align(cmark_node* n, std::string_view lit) {
    if (auto r = align_literal(src_, hint_of(n), cursor_, limit_, lit)) return r;
    if (limit_ < src_.size()) return align_literal(src_, hint_of(n), cursor_, src_.size(), lit);
    return std::nullopt;
  }

  void text(cmark_node* n) {
    const char* lit_c = cmark_node_get_literal(n);
    std::string_view lit = lit_c ? lit_c : "";
    if (lit.empty()) return;
    uint64_t bs, be;
    if (auto r = align(n, lit)) {
      bs = r->start;
      be = r->end;
    } else {
      bs = std::max(hint_of(n), cursor_);
      bs = std::min<uint64_t>(bs, limit_);
      be = std::min<uint64_t>(bs + lit.size(), limit_);
    }
    cursor_ = be;
    consumed_ = std::max(consumed_, be);
    emit_text(bs, be);
  }

  bool lexable(El k) const {
    switch (k) {
      case El::Paragraph:
      case El::Heading:
      case El::Item:
      case El::TableCell:
      case El::Emphasis:
      case El::Strong:
      case El::Strikethrough:
      case El::Document:
      case El::Link: return true;
      default: return false;
    }
  }

  void emit_plain(uint64_t bs, uint64_t be) {
    if (bs >= be) return;
    El k = innermost();
    uint64_t j = ch(bs), kk = ch(be);
    if (k == El::Link && opt_.link_text_unlintable) return push(TokenKind::unlintable(), j, kk);
    if (!lexable(k)) return;
    // The parser hands text over in pieces (brackets apart, for one); pieces
    // that touch are lexed as one run, so "[a-z]" is one character class.
    if (run_open_ && run_end_ == j && j < kk) {
      run_end_ = kk;
      return;
    }
    flush_run();
    if (j < last_end()) j = last_end();
    // "`assert`ed", "`#ifdef`s": letters joined to the closing backtick of
    // code are its ending, code too; no word of their own.
    if (!out_.empty() && out_.back().kind.is_unlintable() && out_.back().span.end == j && j > 0 &&
        chars_[j - 1] == U'`') {
      uint64_t k = j;
      while (k < kk && is_ascii_letter(chars_[k])) ++k;
      if (k > j && (k == kk || !is_alphanumeric(chars_[k]))) {
        out_.back().span.end = k;
        j = k;
      }
    }
    if (j >= kk) return;
    run_open_ = true;
    run_start_ = j;
    run_end_ = kk;
  }

  // Lexes the pending run. "[[" and "]]" are lexed apart from the text
  // around them, so a wiki link keeps its bracket tokens for the pass that
  // strips them ("[[Target]]" is no character class).
  void flush_run() {
    if (!run_open_) return;
    run_open_ = false;
    uint64_t seg = run_start_;
    const auto lex = [&](uint64_t from, uint64_t to) {
      if (from < to) lex_append(chars_.subspan(from, to - from), from, true, out_);
    };
    for (uint64_t p = run_start_; p + 1 < run_end_; ++p) {
      const char32_t c = chars_[p];
      if ((c == U'[' || c == U']') && chars_[p + 1] == c) {
        lex(seg, p);
        lex(p, p + 1);
        lex(p + 1, p + 2);
        seg = p + 2;
        ++p;
      }
    }
    lex(seg, run_end_);
  }

  // Text with any math inside it: the math becomes one Unlintable per span.
  void emit_text(uint64_t bs, uint64_t be) {
    while (math_i_ < math_.size() && math_[math_i_].end <= bs) ++math_i_;
    uint64_t pos = bs;
    for (size_t m = math_i_; m < math_.size() && math_[m].start < be; ++m) {
      emit_plain(pos, std::max(pos, math_[m].start));
      if (math_done_ < math_[m].end && math_[m].unlintable) {
        push(TokenKind::unlintable(), ch(math_[m].start), ch(math_[m].end));
        math_done_ = math_[m].end;
      }
      pos = std::max(pos, std::min(be, math_[m].end));
    }
    emit_plain(pos, be);
  }

  bool inside_done_math(uint64_t b) const {
    return b < math_done_ && math_i_ < math_.size() && b >= math_[math_i_].start;
  }

  // The span of a code node whose backtick run opens at `open`: the run, the
  // content and the closing run of the same length; nullopt when no run
  // opens there or none closes it within the block.
  std::optional<AlignedRange> code_span_at(uint64_t open) const {
    uint64_t run_end = open;
    while (run_end < limit_ && src_[run_end] == '`') ++run_end;
    const uint64_t run = run_end - open;
    if (run == 0) return std::nullopt;
    for (uint64_t p = run_end; p < limit_;) {
      if (src_[p] != '`') {
        ++p;
        continue;
      }
      uint64_t q = p;
      while (q < limit_ && src_[q] == '`') ++q;
      if (q - p == run) return AlignedRange{open, q};
      p = q;
    }
    return std::nullopt;
  }

  // Whether the span's content is the node's literal. The parser folds line
  // ends into spaces, trims a space at each end and drops the indentation
  // and quote markers of continuation lines, so only the other characters
  // are compared.
  bool code_span_holds(AlignedRange span, std::string_view lit) const {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    uint64_t s = span.start, e = span.end;
    while (s < e && src_[s] == '`') ++s;
    while (e > s && src_[e - 1] == '`') --e;
    size_t l = 0;
    bool line_start = false;
    for (; s < e; ++s) {
      const char c = src_[s];
      if (c == '\n' || c == '\r') line_start = true;
      if (blank(c)) continue;
      while (l < lit.size() && blank(lit[l])) ++l;
      if (l < lit.size() && lit[l] == c) {
        ++l;
        line_start = false;
        continue;
      }
      if (!(line_start && c == '>')) return false;
    }
    while (l < lit.size() && blank(lit[l])) ++l;
    return l == lit.size();
  }

  void inline_code(cmark_node* n) {
    const char* lit_c = cmark_node_get_literal(n);
    const std::string_view lit = lit_c ? lit_c : "";
    // The first backtick run after the text before it, unless its content
    // is not this code's; then the run the node's column points at. Columns
    // drift on continuation lines (lazy ones, or indented past the item's
    // content), so a column alone can land on the run that closes the code.
    uint64_t first = cursor_;
    while (first < limit_ && src_[first] != '`') ++first;
    uint64_t open = first;
    const uint64_t hint = hint_of(n);
    const std::optional<AlignedRange> scanned = code_span_at(first);
    if (!(scanned && code_span_holds(*scanned, lit)) && hint > cursor_ && hint <= limit_ && src_[hint - 1] == '`') {
      open = hint - 1;
      while (open > cursor_ && src_[open - 1] == '`') --open;
    }
    const std::optional<AlignedRange> span = code_span_at(open);
    uint64_t close_end = span ? span->end : 0;
    if (!span) {
      uint64_t run = 0;
      while (open + run < limit_ && src_[open + run] == '`') ++run;
      close_end = std::min<uint64_t>(limit_, open + run * 2 + lit.size());
      // Drifting columns on lazy quote lines can leave the cursor past the
      // block's end; the span then shrinks to nothing instead of running
      // backwards.
      close_end = std::max(close_end, open);
    }
    cursor_ = close_end;
    consumed_ = std::max(consumed_, close_end);
    record_code(open, close_end);
    push(TokenKind::unlintable(), ch(open), ch(close_end));
  }

  void inline_html(cmark_node* n) {
    const char* lit_c = cmark_node_get_literal(n);
    std::string_view lit = lit_c ? lit_c : "";
    uint64_t bs = cursor_, be = cursor_;
    if (auto r = align(n, lit)) {
      bs = r->start;
      be = r->end;
    } else {
      bs = std::min<uint64_t>(std::max(hint_of(n), cursor_), limit_);
      be = std::min<uint64_t>(bs + lit.size(), limit_);
    }
    cursor_ = be;
    consumed_ = std::max(consumed_, be);
    record_code(bs, be);
    if (be > bs) push(TokenKind::unlintable(), ch(bs), ch(be));
  }

  void line_break(bool hard) {
    uint64_t e = cursor_;
    while (e < src_.size() && src_[e] != '\n' && src_[e] != '\r') ++e;
    uint64_t j = e;
    if (hard) {
      if (e > cursor_ && src_[e - 1] == '\\') {
        j = e - 1;
      } else {
        while (j > cursor_ && (src_[j - 1] == ' ' || src_[j - 1] == '\t')) --j;
      }
    }
    uint64_t next = e;
    if (next < src_.size() && src_[next] == '\r') ++next;
    if (next < src_.size() && src_[next] == '\n') ++next;
    cursor_ = next;
    consumed_ = std::max(consumed_, next);
    if (j >= src_.size()) return;
    if (inside_done_math(j)) return;
    uint64_t cj = ch(j);
    push(TokenKind::newline(hard ? 2 : 1), cj, cj + 1);
  }

  void code_block(cmark_node* n) {
    const int first_line = start_line(n);
    const int last_line = end_line(n);
    uint64_t block_start = offset_of(first_line, cmark_node_get_start_column(n));
    record_code(block_start, line_end_of(last_line));
    int fence_length = 0, fence_offset = 0;
    char fence_char = 0;
    int first = cmark_node_get_fenced(n, &fence_length, &fence_offset, &fence_char) ? first_line + 1 : first_line;
    const char* lit_c = cmark_node_get_literal(n);
    std::string_view lit = lit_c ? lit_c : "";
    int line = first;
    size_t pos = 0;
    while (pos < lit.size() && line <= last_line && static_cast<size_t>(line) <= line_starts_.size()) {
      size_t nl = lit.find('\n', pos);
      std::string_view text = lit.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      pos = nl == std::string_view::npos ? lit.size() : nl + 1;
      uint64_t ls = line_starts_[line - 1];
      uint64_t le = line_end_of(line);
      uint64_t start = ls;
      if (le - ls >= text.size() && src_.compare(le - text.size(), text.size(), text) == 0) start = le - text.size();
      uint64_t end = le;
      if (end < src_.size() && src_[end] == '\r') ++end;
      if (end < src_.size() && src_[end] == '\n') ++end;
      if (end > start) push(TokenKind::unlintable(), ch(start), ch(end));
      ++line;
    }
    paragraph_break();
  }

  void html_block(cmark_node* n) {
    uint64_t bs = offset_of(start_line(n), cmark_node_get_start_column(n));
    uint64_t be = line_end_of(end_line(n));
    if (be < bs) be = bs;
    record_code(bs, be);
    if (be > bs) push(TokenKind::unlintable(), ch(bs), ch(be));
  }

  void record_code(uint64_t bs, uint64_t be) {
    if (code_ranges_ && be > bs) code_ranges_->push_back(ByteRange{bs, be});
  }

  const MarkdownOptions& opt_;
  Chars chars_;
  std::string_view src_;
  const ByteToChar& b2c_;
  const std::vector<TextMark>& math_;
  const std::vector<uint64_t>& definition_markers_;
  const std::vector<WideTable>& wide_tables_;
  size_t next_table_ = 0;
  bool in_band_ = false;  // walking a band of a wide table
  int64_t col_base_ = 0;  // the band's column 1 in its source line, less 1
  std::vector<Token>& out_;
  std::vector<ByteRange>* code_ranges_;
  std::vector<uint64_t> line_starts_;
  int line_base_ = 0;
  std::vector<El> stack_;
  std::vector<cmark_node*> notes_;
  size_t next_note_ = 0;
  std::unordered_map<int, El> ext_kinds_;
  std::unordered_map<cmark_node*, El> definition_kinds_;  // the nodes of definition lists
  std::unordered_set<cmark_node*> loose_definitions_;
  uint64_t cursor_ = 0;
  uint64_t consumed_ = 0;  // byte high-water mark of aligned inline text
  // Prose text waiting to be lexed: pieces that touch join it (flush_run).
  bool run_open_ = false;
  uint64_t run_start_ = 0, run_end_ = 0;
  uint64_t limit_ = 0;
  size_t math_i_ = 0;
  uint64_t math_done_ = 0;
};

// The parser's tree is many times the size of its text. Built for a whole
// manuscript and walked afterwards it no longer fits in the cache, and every
// step through it waits on memory, so the time per word grows with the text.
// A long text is therefore parsed and walked piece by piece, each piece of
// about this many bytes, while its tree is still in the cache.
constexpr size_t kPieceBytes = 16 * 1024;

// Pieces parse as the whole text does only when nothing in one piece refers
// to another: link reference and footnote definitions ("[x]: ...") apply to
// the whole text, so a text holding "]:" anywhere is parsed in one go.
bool parses_in_pieces(std::string_view src) {
  return src.size() > kPieceBytes && src.find("]:") == std::string_view::npos;
}

// The first place at or after `from` where a piece may end: the start of a
// line that begins with an ASCII letter right after an empty line. Such a line
// continues no paragraph, block quote, list item, table or indented code; the
// blocks it could still continue (fenced code, HTML) are checked for by
// `ends_cleanly` once the piece is parsed.
size_t next_cut(std::string_view src, size_t from) {
  for (size_t p = src.find('\n', from); p != std::string_view::npos; p = src.find('\n', p + 1)) {
    const size_t e = p + 1;
    if (e >= src.size()) break;
    const char c = src[e];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
    if (p >= 1 && src[p - 1] == '\n') return e;
    if (p >= 3 && src.compare(p - 3, 4, "\r\n\r\n") == 0) return e;
  }
  return src.size();
}

// True when the blocks still open at the piece's end (its last child, that
// one's last child, ...) are of kinds that the empty line before the cut
// closes or that end the same way at the end of the input as at the next
// line. A fenced code block, an HTML block or a table there may run on into
// the next piece, or end on a different line, so the cut is not taken.
bool ends_cleanly(cmark_node* doc) {
  for (cmark_node* n = cmark_node_last_child(doc); n; n = cmark_node_last_child(n)) {
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_PARAGRAPH:
      case CMARK_NODE_HEADING:
      case CMARK_NODE_LIST:
      case CMARK_NODE_ITEM:
      case CMARK_NODE_BLOCK_QUOTE:
      case CMARK_NODE_THEMATIC_BREAK: break;
      default:
        // Inline children of a paragraph or heading end with their block.
        if ((cmark_node_get_type(n) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE) return true;
        return false;
    }
  }
  return true;
}

void run_walker(const MarkdownOptions& options, Chars chars, std::string_view src, const ByteToChar& b2c,
                const std::vector<TextMark>& math, const std::vector<uint64_t>& definition_markers,
                std::vector<Token>& out, std::vector<ByteRange>* code) {
  // The parser reads the text with its wide tables blanked (line feeds kept);
  // the walker aligns against the text itself, which is the same elsewhere.
  const std::vector<WideTable> tables = find_wide_tables(src, Walker::table_band_cells());
  const std::string_view text = src;
  std::string blanked;
  if (!tables.empty()) {
    blanked.assign(src);
    for (const WideTable& t : tables)
      for (const ByteRange& r : t.blanked)
        for (uint64_t k = r.start; k < r.end; ++k) blanked[k] = ' ';
    src = blanked;
  }
  Walker w(options, chars, text, b2c, math, definition_markers, tables, out, code);
  if (!parses_in_pieces(src)) {
    MarkdownArena arena;  // outlives the tree, which is freed first
    auto doc = parse_with_extensions(src, arena);
    w.walk(doc.get(), 0);
    w.finish();
    return;
  }
  size_t start = 0, reach = kPieceBytes;
  while (start < src.size()) {
    const size_t cut = reach < src.size() - start ? next_cut(src, start + reach) : src.size();
    MarkdownArena arena;  // each piece reuses the memory of the one before
    auto doc = parse_with_extensions(src.substr(start, cut - start), arena);
    if (cut < src.size() && !ends_cleanly(doc.get())) {
      reach *= 2;  // the next try reaches twice as far, so retries stay linear
      continue;
    }
    w.walk(doc.get(), w.line_index_of(start));
    start = cut;
    reach = kPieceBytes;
  }
  w.finish();
}

}  // namespace

std::vector<uint64_t> byte_to_char_offsets(std::string_view utf8) {
  std::vector<uint64_t> table(utf8.size() + 1);
  uint64_t ci = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (i > 0 && (b & 0xC0) != 0x80) ++ci;  // a lead byte starts the next character
    table[i] = ci;
  }
  table[utf8.size()] = utf8.empty() ? 0 : ci + 1;
  return table;
}

std::vector<Token> markdown_parse(const MarkdownOptions& options, Chars chars) {
  const std::string utf8 = chars_to_utf8(chars);
  const ByteToChar b2c(utf8);
  if (b2c.total() != chars.size()) fatal("The Markdown offset table does not match the text length.");

  const ByteRange fm = find_front_matter(utf8);
  const MarkdownBlockExtensions blocks = find_block_extensions(utf8, fm.end);
  const std::vector<ByteRange> math = find_math_candidates(utf8, fm.end);
  const std::vector<ByteRange> scripts = find_script_candidates(utf8, fm.end, math);
  std::string masked = mask_ranges(utf8, fm, {});
  mask_extensions(masked, blocks, {});
  const std::vector<uint64_t>& markers = blocks.definition_markers;

  std::vector<Token> tokens;
  tokens.reserve(chars.size() / 2 + 64);  // prose runs at about one token per three characters
  if (math.empty() && scripts.empty()) {
    run_walker(options, chars, masked, b2c, {}, markers, tokens, nullptr);
  } else {
    // Dollars, carets and tildes inside code or HTML mark nothing: find
    // those ranges with a first parse, then mask what is left and parse again.
    std::vector<ByteRange> code;
    run_walker(options, chars, masked, b2c, {}, markers, tokens, &code);
    std::sort(code.begin(), code.end(), [](const ByteRange& a, const ByteRange& b) { return a.start < b.start; });
    const auto outside_code = [&](const std::vector<ByteRange>& candidates) {
      std::vector<ByteRange> kept;
      size_t ci = 0;
      for (const ByteRange& m : candidates) {
        while (ci < code.size() && code[ci].end <= m.start) ++ci;
        bool hit = false;
        for (size_t k = ci; k < code.size() && code[k].start < m.end; ++k)
          if (code[k].end > m.start) hit = true;
        if (!hit) kept.push_back(m);
      }
      return kept;
    };
    const std::vector<ByteRange> kept_math = outside_code(math), kept_scripts = outside_code(scripts);
    if (!kept_math.empty() || !kept_scripts.empty()) {
      std::vector<TextMark> marks;
      for (const ByteRange& m : kept_math) marks.push_back(TextMark{m.start, m.end, true});
      for (const ByteRange& m : kept_scripts) marks.push_back(TextMark{m.start, m.end, false});
      std::sort(marks.begin(), marks.end(), [](const TextMark& a, const TextMark& b) { return a.start < b.start; });
      tokens.clear();
      masked = mask_ranges(utf8, fm, kept_math);
      mask_extensions(masked, blocks, kept_scripts);
      run_walker(options, chars, masked, b2c, marks, markers, tokens, nullptr);
    }
  }

  // A text without a final line feed does not end in a break.
  if (!tokens.empty() && (tokens.back().kind.is_paragraph_break() || tokens.back().kind.is_newline()) &&
      (chars.empty() || chars.back() != U'\n'))
    tokens.pop_back();

  strip_wiki_link_brackets(tokens);
  return tokens;
}

}  // namespace parsel
