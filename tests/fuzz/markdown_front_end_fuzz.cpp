// libFuzzer target: any bytes as a Markdown document. The front end must
// never crash, and every token's span must lie inside the text, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/chars.h"
#include "engine/parsers/markdown.h"

using namespace parsel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the options, the rest is the document.
  const MarkdownOptions options{.link_text_unlintable = (data[0] & 1) != 0};
  const std::vector<char32_t> chars =
      utf8_to_chars(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  uint64_t last_end = 0;
  for (const Token& token : markdown_parse(options, chars)) {
    if (token.span.start > token.span.end || token.span.end > chars.size()) std::abort();
    if (token.span.start < last_end) std::abort();  // tokens come in order and never overlap
    last_end = token.span.end;
  }
  return 0;
}
