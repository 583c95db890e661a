// `AlternativesList`: ordered (pattern, payload) entries that match like a
// first-of list. The owning rule re-runs the entries at cursor 0 over the
// matched tokens to read the payload of the first entry that matches there.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/expr/sequence_expr.h"

namespace parsel {

template <class Payload>
class AlternativesList final : public Expr {
 public:
  void push(SequenceExpr pattern, Payload payload) {
    entries_.emplace_back(box(std::move(pattern)), std::move(payload));
  }
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    for (const auto& [pattern, payload] : entries_)
      if (MatchSpan m = pattern->run(cursor, tokens, source)) return m;
    return std::nullopt;
  }
  bool start_words(StartWordKeys& keys) const override {
    for (const auto& entry : entries_)
      if (!entry.first->start_words(keys)) return false;
    return true;
  }
  void required_words(RequiredWords& sets) const override {
    std::vector<const Expr*> patterns;
    for (const auto& entry : entries_) patterns.push_back(entry.first.get());
    required_words_of_any(patterns, sets);
  }
  // The payload of the first entry matching at cursor 0 of `matched`.
  const Payload* payload_for(Tokens matched, Chars source) const {
    for (const auto& [pattern, payload] : entries_)
      if (pattern->run(0, matched, source)) return &payload;
    return nullptr;
  }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<ExprBox, Payload>> entries_;
};

struct TokenRange {
  size_t start = 0, end = 0;
};
struct ReplacementWord {
  CharString word;
  std::string_view message;
};

// The three payload forms rules use.
using PositionAlternatives = AlternativesList<size_t>;
using RangeAlternatives = AlternativesList<TokenRange>;
using TextAlternatives = AlternativesList<std::string_view>;
using ReplacementAlternatives = AlternativesList<ReplacementWord>;

inline void alternatives_push_seq(RangeAlternatives& list, SequenceExpr s, TokenRange r) { list.push(std::move(s), r); }
inline void alternatives_push_seq(TextAlternatives& list, SequenceExpr s, std::string_view t) {
  list.push(std::move(s), t);
}
inline void alternatives_push_seq_b(PositionAlternatives& list, SequenceExpr s, size_t at) {
  list.push(std::move(s), at);
}
inline void alternatives_push_seq_c(ReplacementAlternatives& list, SequenceExpr s, std::string_view word,
                                    std::string_view message) {
  list.push(std::move(s), ReplacementWord{CharString(word), message});
}

}  // namespace parsel
