/*
 * Undoes percent-escapes in one pass and gives up on the whole text at the first bad one; both
 * public functions share that pass and differ only in the extra refusals for request paths.
 */
#include "lib/base/percent_decode.h"

#include "common/chars.h"
#include "common/utf8.h"

namespace mq {
namespace {

// Decodes into `out`; with `keep_separators`, an encoded separator is refused.
bool decode_into(std::string_view text, bool keep_separators, std::string& out) {
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // The count includes the '%', so "a%4" has 2 left and is refused before text[i + 2] is read.
    if (text.size() - i < 3) return false;
    const int hi = parsel::hex_digit_value(text[i + 1]);
    const int lo = parsel::hex_digit_value(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char byte = static_cast<char>(hi * 16 + lo);
    if (byte == '\0' || (keep_separators && (byte == '/' || byte == '\\'))) return false;
    out.push_back(byte);
    i += 2;
  }
  // Checked on the finished text, since one character may span escapes ("%C3%A9") and an unescaped
  // NUL skips the test above.
  return out.find('\0') == std::string::npos && parsel::is_valid_utf8(out);
}

bool has_dot_segment(std::string_view path) {
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (segment == "." || segment == "..") return true;
    if (slash == std::string_view::npos) return false;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  if (!decode_into(text, false, out)) return std::nullopt;
  return out;
}

std::optional<std::string> percent_decode_request_path(std::string_view text) {
  std::string out;
  // Looks at the decoded text, so "%2e%2e" is caught as "..".
  if (!decode_into(text, true, out) || has_dot_segment(out)) return std::nullopt;
  return out;
}

}  // namespace mq
