#pragma once
// The ZIP container of a Word package, over libzip, in memory.

#include <string>
#include <string_view>
#include <vector>

namespace mq::docx {

struct ZipEntry {
  std::string name;
  std::string_view bytes;  // must outlive the call
  bool store = false;      // no compression (already compressed data)
};

// Throws std::runtime_error with libzip's text.
std::string write_zip(const std::vector<ZipEntry>& entries);

// The footnotes pass: adds the separator footnotes and each footnote's
// reference mark to "word/footnotes.xml" and rebuilds the package, every
// other entry copied in its compressed form. Throws the page's sentence.
std::string add_footnotes_part(const std::string& package);

}  // namespace mq::docx
