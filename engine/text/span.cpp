/*
 * Holds the failure path for reversed spans and the checked slicing of characters, which tests for
 * emptiness before bounds.
 */
#include "engine/text/span.h"

#include <string>

#include "engine/base/fatal_error.h"

namespace parsel {

void span_order_failure(uint64_t start, uint64_t end) { fatal(std::to_string(start) + " > " + std::to_string(end)); }

Chars span_content(Span span, Chars chars) {
  if (span.start == span.end) return Chars();
  if (span.end > chars.size() || span.end < span.start) fatal("Failed to get content for span.");
  return chars.subspan(span.start, span.end - span.start);
}

}  // namespace parsel
