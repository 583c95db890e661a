/*
 * Implements the shared token operations: reading characters, covering spans, cutting slices into
 * sentences or chunks, and removing tokens. The reading and slicing functions return views into
 * the caller's tokens or source, so those have to outlive the result; token_text and token_to_fat
 * copy instead. Both piece iterators run through one stepping function and differ only in the
 * terminator predicate they carry.
 */
#include "engine/text/token.h"

#include <string>

#include "engine/base/fatal_error.h"

namespace parsel {

Chars token_chars(const Token& token, Chars source) { return span_content(token.span, source); }

std::string token_text(const Token& token, Chars source) {
  const Span s = token.span;
  // The same test as in span_content, made earlier so that the error can name the positions and
  // the source length.
  if (s.start != s.end && (s.end > source.size() || s.end < s.start))
    fatal("Could not get position [" + std::to_string(s.start) + ", " + std::to_string(s.end) + ") from a source of " +
          std::to_string(source.size()) + " characters.");
  return chars_to_utf8(span_content(s, source));
}

FatToken token_to_fat(const Token& token, Chars source) {
  Chars c = token_chars(token, source);
  return FatToken{token.kind, std::vector<char32_t>(c.begin(), c.end())};
}

Span token_range_to_span(TokenSpan range, Tokens tokens) {
  if (range.start == range.end) return Span{};
  if (range.end > tokens.size() || range.start > range.end)
    fatal("Token range [" + std::to_string(range.start) + ", " + std::to_string(range.end) + ") lies outside " +
          std::to_string(tokens.size()) + " tokens.");
  // Reads only the two end tokens, so it relies on source order: range [1, 3) over spans [0, 2),
  // [2, 3), [3, 7) gives [2, 7).
  return span_new(tokens[range.start].span.start, tokens[range.end - 1].span.end);
}

std::optional<Span> token_span_bounds(Tokens tokens) {
  if (tokens.empty()) return std::nullopt;
  // Scans every token for the extremes, so the result does not depend on their order.
  uint64_t lo = tokens[0].span.start, hi = tokens[0].span.end;
  for (const Token& t : tokens) {
    if (t.span.start < lo) lo = t.span.start;
    if (t.span.end > hi) hi = t.span.end;
  }
  return Span{lo, hi};
}

std::optional<Chars> span_get_content(Tokens tokens, Chars source) {
  auto b = token_span_bounds(tokens);
  if (!b) return std::nullopt;
  return span_content(span_new(b->start, b->end), source);
}

Tokens span_tokens(TokenSpan span, Tokens tokens) {
  if (span.start == span.end) return Tokens();
  if (span.end < span.start || span.end > tokens.size()) fatal("Failed to get content for span.");
  return tokens.subspan(span.start, span.end - span.start);
}

bool is_sentence_terminator(const Token& token) {
  if (token.kind.is_paragraph_break()) return true;
  const Punctuation* p = token.kind.punctuation();
  if (!p) return false;
  return p->kind == PunctuationKind::Period || p->kind == PunctuationKind::Exclamation ||
         p->kind == PunctuationKind::Question;
}

bool is_chunk_terminator(const Token& token) {
  if (is_sentence_terminator(token)) return true;
  const Punctuation* p = token.kind.punctuation();
  if (!p) return false;
  return p->kind == PunctuationKind::Colon || p->kind == PunctuationKind::Semicolon ||
         p->kind == PunctuationKind::Comma || p->kind == PunctuationKind::Quote;
}

std::optional<std::pair<Tokens, Tokens>> next_sentence(Tokens tokens) {
  if (tokens.empty()) return std::nullopt;
  size_t i = 0;
  while (i < tokens.size() && !is_sentence_terminator(tokens[i])) ++i;
  // Steps past the terminator to keep it in the sentence; without one, the whole slice is the
  // sentence and the rest is empty.
  size_t n = i < tokens.size() ? i + 1 : tokens.size();
  return std::make_pair(tokens.first(n), tokens.subspan(n));
}

PieceIter chunk_iter(Tokens tokens) { return PieceIter{tokens, tokens.empty(), &is_chunk_terminator}; }
PieceIter sentence_iter(Tokens tokens) { return PieceIter{tokens, tokens.empty(), &is_sentence_terminator}; }

std::optional<Tokens> piece_iter_next(PieceIter& it) {
  if (it.finished || it.rest.empty()) {
    it.finished = true;
    return std::nullopt;
  }
  size_t i = 0;
  while (i < it.rest.size() && !it.terminator(it.rest[i])) ++i;
  Tokens piece;
  if (i < it.rest.size()) {
    piece = it.rest.first(i + 1);
    it.rest = it.rest.subspan(i + 1);
    // A terminator that closes the slice also ends the iteration, so no empty piece follows it.
    if (it.rest.empty()) it.finished = true;
  } else {
    piece = it.rest;
    it.rest = Tokens();
    it.finished = true;
  }
  return piece;
}

std::optional<Tokens> chunk_iter_next(PieceIter& it) { return piece_iter_next(it); }

namespace {

// Shifts kept tokens left over the removed ones in a single pass, pulling indices from next_index
// as it reaches them. With tokens A B C D E and indices 1, 3, writing starts at 1, C moves there,
// D is skipped, E moves to 2, and the size becomes 3.
template <class Next>
void compact(std::vector<Token>& tokens, Next next_index) {
  std::optional<size_t> first = next_index();
  // With no first index, or one out of range, the tokens stay untouched.
  if (!first || *first >= tokens.size()) return;
  size_t write = *first;
  size_t last = *first;
  std::optional<size_t> pending = next_index();
  bool stopped = false;
  // Once an index is out of range or fails to ascend, the remaining tokens are all kept: indices
  // 2, 1 remove only token 2.
  if (pending && (*pending >= tokens.size() || *pending <= last)) stopped = true;
  for (size_t read = *first + 1; read < tokens.size(); ++read) {
    if (!stopped && pending && read == *pending) {
      last = *pending;
      pending = next_index();
      if (pending && (*pending >= tokens.size() || *pending <= last)) stopped = true;
      continue;
    }
    // At least one token has been dropped by now, so write is below read and no token is moved
    // onto itself.
    tokens[write++] = std::move(tokens[read]);
  }
  tokens.resize(write);
}

}  // namespace

void remove_marked_tokens(std::vector<Token>& tokens, std::deque<size_t>& queue) {
  compact(tokens, [&]() -> std::optional<size_t> {
    if (queue.empty()) return std::nullopt;
    size_t v = queue.front();
    queue.pop_front();
    return v;
  });
  // Removal can stop early with entries still queued; clearing them keeps stale indices out of the
  // next pass.
  queue.clear();
}

// Walks the indices with a local position, leaving the caller's vector unchanged.
void remove_marked_tokens(std::vector<Token>& tokens, const std::vector<size_t>& indices) {
  size_t i = 0;
  compact(tokens, [&]() -> std::optional<size_t> {
    if (i >= indices.size()) return std::nullopt;
    return indices[i++];
  });
}

}  // namespace parsel
