// Half-open ranges [start, end) of unsigned 64-bit indices.
//
// `Span` indexes characters (Unicode scalar values) of a document's source;
// `TokenSpan` indexes a token slice (what token patterns return). Both share
// one template so they cannot be mixed up by accident. Invariant: start <= end;
// `span_new` enforces it and every operation that builds a span from two
// positions goes through it. The default span is [0, 0).
#pragma once

#include <cstdint>
#include <span>

#include "common/chars.h"

namespace parsel {

struct CharUnit {};
struct TokenUnit {};

template <class Unit>
struct SpanOf {
  uint64_t start = 0;
  uint64_t end = 0;

  uint64_t len() const { return end - start; }
  bool is_empty() const { return start == end; }
  bool contains(uint64_t i) const { return start <= i && i < end; }
  bool overlaps(const SpanOf& o) const { return start < o.end && o.start < end; }
  friend bool operator==(const SpanOf&, const SpanOf&) = default;
};

using Span = SpanOf<CharUnit>;
using TokenSpan = SpanOf<TokenUnit>;

// Throws FatalError "START > END" (decimal) when start > end.
[[noreturn]] void span_order_failure(uint64_t start, uint64_t end);

template <class Unit = CharUnit>
inline SpanOf<Unit> span_new(uint64_t start, uint64_t end) {
  if (start > end) span_order_failure(start, end);
  return SpanOf<Unit>{start, end};
}

inline TokenSpan token_span_new(uint64_t start, uint64_t end) { return span_new<TokenUnit>(start, end); }

// The characters a span covers. An empty span reads as empty wherever it lies;
// a non-empty span past the end of the characters throws FatalError
// "Failed to get content for span.".
Chars span_content(Span span, Chars chars);

}  // namespace parsel
