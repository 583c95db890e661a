// `Token` {kind, span}: one piece of a document, and the small operations
// every rule calls on tokens: reading their characters, covering spans,
// sentence and chunk ends, and the one way tokens are removed.
//
// Tokens of a document are in source order and never overlap; they need not
// touch (Markdown markup leaves gaps) and markers (ParagraphBreak, HeadingStart,
// a list's opening Newline) are zero-width.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/chars.h"
#include "engine/text/span.h"
#include "engine/text/token_kind.h"

namespace parsel {

struct Token {
  TokenKind kind;
  Span span;
};

using Tokens = std::span<const Token>;

// A token that carries its own copy of its characters, so it no longer needs
// the document's source (rules build phrases from lexed text with it).
struct FatToken {
  TokenKind kind;
  std::vector<char32_t> content;
};

// The characters of the token's span (FatalError "Failed to get content for
// span." when it lies outside the source).
Chars token_chars(const Token& token, Chars source);
// The same as UTF-8. A bad span throws FatalError beginning "Could not get
// position", naming the span and the source length.
std::string token_text(const Token& token, Chars source);
FatToken token_to_fat(const Token& token, Chars source);

// Character span of the token range [a, b): [0, 0) when a == b; otherwise
// [tokens[a].start, tokens[b-1].end). A range outside the slice is fatal.
Span token_range_to_span(TokenSpan range, Tokens tokens);
// (least start, greatest end) over the tokens, none for an empty slice.
std::optional<Span> token_span_bounds(Tokens tokens);
// The characters the covering span reads, none for an empty slice.
std::optional<Chars> span_get_content(Tokens tokens, Chars source);
// The sub-slice [start, end) of a token span; an empty span gives an empty
// slice; a span outside the tokens is fatal ("Failed to get content for span.").
Tokens span_tokens(TokenSpan span, Tokens tokens);

// ParagraphBreak, and Punctuation Period, Exclamation, Question.
bool is_sentence_terminator(const Token& token);
// The above and Punctuation Colon, Semicolon, Comma, Quote (any twin).
bool is_chunk_terminator(const Token& token);

// (sentence, rest): the tokens up to and including the first sentence
// terminator (or all), and what follows. An empty slice gives none.
std::optional<std::pair<Tokens, Tokens>> next_sentence(Tokens tokens);

// Splits a token slice after each token that passes `Terminator`, the
// terminator staying with the piece it ends; no empty piece is produced.
//   for (Tokens sentence : sentences_of(doc.tokens)) ...
//   ChunkIter it{tokens}; while (auto chunk = chunk_iter_next(it)) ...
struct PieceIter {
  Tokens rest;
  bool finished = false;
  bool (*terminator)(const Token&) = nullptr;
};
using ChunkIter = PieceIter;
PieceIter chunk_iter(Tokens tokens);
PieceIter sentence_iter(Tokens tokens);
std::optional<Tokens> piece_iter_next(PieceIter& it);
std::optional<Tokens> chunk_iter_next(PieceIter& it);

// A range for range-for over sentences or chunks of a slice.
class PieceRange {
 public:
  class iterator {
   public:
    using value_type = Tokens;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(PieceIter it) : it_(it) { advance(); }
    Tokens operator*() const { return current_; }
    iterator& operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    bool operator==(const iterator& o) const {
      return done_ == o.done_ && (done_ || current_.data() == o.current_.data());
    }

   private:
    void advance() {
      auto next = piece_iter_next(it_);
      done_ = !next;
      if (next) current_ = *next;
    }
    PieceIter it_{};
    Tokens current_{};
    bool done_ = true;
  };
  explicit PieceRange(PieceIter it) : it_(it) {}
  iterator begin() const { return iterator(it_); }
  iterator end() const { return iterator(); }

 private:
  PieceIter it_;
};
inline PieceRange sentences_of(Tokens tokens) { return PieceRange(sentence_iter(tokens)); }
inline PieceRange chunks_of(Tokens tokens) { return PieceRange(chunk_iter(tokens)); }

// Removes the tokens at the queued indices in one compaction pass, keeping the
// order of the others. The queue must ascend without duplicates; an index out
// of range, or one not above the one before it, ends the removals (later
// entries are ignored). The queue is consumed.
void remove_marked_tokens(std::vector<Token>& tokens, std::deque<size_t>& queue);
// The same over a plain ascending vector of indices.
void remove_marked_tokens(std::vector<Token>& tokens, const std::vector<size_t>& indices);

}  // namespace parsel
