#pragma once
// The ZIP container of a Word package, over libzip, in memory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mq::docx {

// A stretch of a part in Deflate form, with the CRC-32 and length of the
// text it stands for.
struct DeflatedPiece {
  std::string data;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};

// Compresses a part as it is written, so that a large part is only ever held
// in its compressed form. Pieces made by separate deflaters follow each other
// in one entry: every piece but the last ends on a byte boundary without
// closing the stream, and the next piece refers back to nothing before it.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void write(std::string_view bytes);
  // Compressed bytes made so far.
  std::uint64_t compressed_size() const;
  DeflatedPiece finish(bool last);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

struct ZipEntry {
  std::string name;
  std::string_view bytes;  // must outlive the call
  bool store = false;      // no compression (already compressed data)
  // When not empty, the entry's content is these pieces in order (they must
  // outlive the call), written as they are; `bytes` is not used.
  std::vector<const DeflatedPiece*> deflated = {};
};

// Throws std::runtime_error with libzip's text.
std::string write_zip(const std::vector<ZipEntry>& entries);

// The footnotes pass: adds the separator footnotes and each footnote's
// reference mark to "word/footnotes.xml" and rebuilds the package, every
// other entry copied in its compressed form. Throws the page's sentence.
std::string add_footnotes_part(const std::string& package);

}  // namespace mq::docx
