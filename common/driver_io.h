// Reading input and finishing output for the command-line drivers, so that
// a file that cannot be read (a folder, a read error part way) or output
// that could not be written (a full disk, a closed pipe) ends the program
// with a failure instead of a result for an empty or cut-off text.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace parsel {

// The whole file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::string& path);

// The whole stream's bytes, or nothing when a read fails.
std::optional<std::string> read_whole_stream(std::istream& in);

// Flushes `out`; false when anything written to it was lost, after saying so
// on stderr under the name `program`.
bool output_written(std::ostream& out, std::string_view program);

}  // namespace parsel
