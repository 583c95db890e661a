/*
 * Unpacks the embedded rule sources into a table of views, once, at the first request for it. No
 * text is copied, so the pack has to outlive the entries; the embedded array lives as long as the
 * program.
 */
#include "engine/wendle/source_table.h"

#include <charconv>
#include <vector>

#include "engine/base/fatal_error.h"

extern "C" const unsigned char mq_wendle_sources[];
extern "C" const unsigned long long mq_wendle_sources_size;

namespace parsel {

std::vector<WendleSource> unpack_sources(std::string_view all, std::string_view what) {
  const std::string damaged = "The embedded " + std::string(what) + " are damaged.";
  std::vector<WendleSource> out;
  size_t at = 0;
  while (at < all.size()) {
    const size_t line_end = all.find('\n', at);
    if (line_end == std::string_view::npos) fatal(damaged);
    const std::string_view header = all.substr(at, line_end - at);
    const size_t tab1 = header.find('\t');
    const size_t tab2 = header.find('\t', tab1 + 1);
    // With no first tab the search above wraps round to position 0, which does no harm as both
    // results are tested here.
    if (tab1 == std::string_view::npos || tab2 == std::string_view::npos) fatal(damaged);
    size_t bytes = 0;
    const std::string_view count = header.substr(tab2 + 1);
    if (std::from_chars(count.data(), count.data() + count.size(), bytes).ec != std::errc()) fatal(damaged);
    at = line_end + 1;
    // Comparing with what is left, not with at + bytes, keeps a huge count from overflowing.
    if (bytes > all.size() - at) fatal(damaged);
    out.push_back({header.substr(0, tab1), header.substr(tab1 + 1, tab2 - tab1 - 1), all.substr(at, bytes)});
    // A 6-byte header line with count 3 puts the text at 6 to 8 and the next header at 9.
    at += bytes;
  }
  return out;
}

std::span<const WendleSource> wendle_sources() {
  static const std::vector<WendleSource> table = unpack_sources(
      std::string_view(reinterpret_cast<const char*>(mq_wendle_sources), mq_wendle_sources_size), "rule sources");
  return table;
}

}  // namespace parsel
