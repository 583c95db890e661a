#pragma once
// Markdown to WordprocessingML paragraphs and tables, in manuscript layout,
// over cmark-gfm with its table, footnote, strikethrough and task-list
// extensions. Blocks are written as XML text as soon as they are complete and
// handed to a sink (the compressed document part), so that the body is never
// held whole; what lands in the package as it is (compressed text, images)
// counts against the package limit as it is made.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docx_export/images.h"
#include "docx_export/word_document.h"

namespace mq::docx {

struct ListInstance {
  std::optional<std::uint64_t> start;
  int num_id = 0;
  int level = 0;
};

struct DocxBlock {
  bool table = false;
  std::string xml;
};

struct MediaPart {
  std::string name;  // "image1.png"
  std::string rel_id;
  std::string png;
};

class DocxConverter {
 public:
  explicit DocxConverter(std::optional<ImageBudget> budget) : budget_(std::move(budget)) {}

  // The blocks of one document: handed to the sink when one is set (and then
  // none are returned), else returned. Throws the package-limit message when
  // the bytes counted so far pass it.
  std::vector<DocxBlock> convert_document(std::string_view markdown, bool first);
  void set_block_sink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

  std::uint64_t word_count() const { return word_count_; }
  std::uint64_t footnote_count() const { return footnote_count_; }
  const std::vector<ListInstance>& list_registry() const { return list_registry_; }
  const std::optional<ImageBudget>& budget() const { return budget_; }
  // The footnotes as the writer emits them: <w:footnote w:id="N"> elements.
  std::string& footnotes_xml() { return footnotes_xml_; }
  std::vector<MediaPart>& media() { return media_; }
  // Bytes counted against the package limit so far.
  std::uint64_t bytes_made() const { return bytes_made_; }
  // Counts bytes that the package will hold as they are (compressed text,
  // images) against the limit.
  void count_bytes(std::uint64_t n);
  // Counts footnote XML, held whole until the package is made, against the
  // same limit.
  void count_footnote_bytes(std::uint64_t n);

  struct Impl;

 private:
  friend struct Impl;
  std::optional<ImageBudget> budget_;
  std::vector<ListInstance> list_registry_;
  std::uint64_t word_count_ = 0;
  std::uint64_t footnote_count_ = 0;
  std::uint64_t bytes_made_ = 0;
  std::uint64_t footnote_bytes_ = 0;
  std::function<void(std::string_view)> sink_;
  std::uint64_t next_drawing_id_ = 1;
  std::string footnotes_xml_;
  std::vector<MediaPart> media_;
};

// The paragraph properties and runs of one paragraph, written as <w:p>.
struct ParagraphFormat {
  int justify = 0;  // 0 none, 1 centre, 2 right
  int before = 0;   // twips of space before
  int line = 480;
  bool keep_next = false;
  std::optional<int> outline_level;
  std::optional<int> indent_left, indent_right, first_line, hanging;
  std::optional<std::pair<int, int>> numbering;  // (num id, level)
  bool page_break_before = false;
  std::optional<int> right_tab;
  std::string section_xml;  // a <w:sectPr> closing a section, or empty
};
std::string paragraph_xml(const ParagraphFormat& format, std::string_view runs);
// A plain run holding text (escaped here), or a code run.
std::string text_run_xml(std::string_view safe_text, bool bold = false, bool italic = false, bool strike = false,
                         bool code = false);

}  // namespace mq::docx
