#include "common/driver_io.h"

#include <fstream>
#include <iostream>

namespace parsel {

std::optional<std::string> read_whole_stream(std::istream& in) {
  // Read in blocks: a failed read marks the stream bad, where copying its
  // buffer at once would take the failure for the end of the text.
  std::string text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return read_whole_stream(in);
}

bool output_written(std::ostream& out, std::string_view program) {
  out.flush();
  if (out) return true;
  std::cerr << program << ": the output could not be written\n";
  return false;
}

}  // namespace parsel
