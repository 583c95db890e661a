// One-token matchers by text, tag, punctuation and root word.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/expr/expr.h"
#include "engine/text/punctuation.h"
#include "engine/text/word_id.h"
#include "engine/base/upos.h"

namespace parsel {

// How a word match compares letter case.
enum class WordCaseMode : uint8_t {
  IgnoreAsciiCase = 0,  // A-Z folded on both sides (`fold_word_char`)
  ExactCase = 1,        // letters as written; apostrophes still read alike
  ConsistentCase = 2,   // all lower, capitalised or all capitals, then as IgnoreAsciiCase
};

// True when `text` has one of the three consistent shapes.
bool has_consistent_case(Chars text);
// Equal length and equal characters with `fold_word_char` on both sides.
bool chars_eq_folded(Chars a, Chars b);
// The token's text folded (A-Z only) equals `lower`.
bool folded_text_is(Chars text, Chars lower);

class WordExpr final : public Expr {
 public:
  explicit WordExpr(std::string_view word, WordCaseMode mode = WordCaseMode::IgnoreAsciiCase)
      : word_(word), mode_(mode) {}
  WordExpr(CharString word, WordCaseMode mode) : word_(std::move(word)), mode_(mode) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  bool start_words(StartWordKeys& keys) const override;
  StepWidth width() const override { return StepWidth::OneToken; }
  bool matches(Chars text) const;
  const CharString& word() const { return word_; }
  WordCaseMode mode() const { return mode_; }

 private:
  CharString word_;
  WordCaseMode mode_;
};

// A small ordered set of words: `add` and `contains` compare exactly; as a
// pattern it matches a word token with A-Z folded on both sides.
class WordSet final : public Expr {
 public:
  WordSet() = default;
  WordSet(std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) add(w);
  }
  template <class Range>
  static WordSet from_range(const Range& words) {
    WordSet set;
    for (const auto& w : words) set.add(w);
    return set;
  }
  void add(std::string_view word);
  void add_chars(Chars word);
  bool contains(std::string_view word) const;
  bool matches(Chars text) const;
  size_t size() const { return words_.size(); }
  const std::vector<CharString>& words() const { return words_; }
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  bool start_words(StartWordKeys& keys) const override;
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  std::vector<CharString> words_;
};

// The token is a word equal to one of the set's words with A-Z folded and
// typographic apostrophes, dashes and quotes read as plain ones on both
// sides (DON’T is don't), which the set's own pattern does not do.
bool word_set_matches(const WordSet& set, const Token& token, Chars source);

// A dictionary word whose part-of-speech tag is present and in the set.
class UposSet final : public Expr {
 public:
  UposSet() = default;
  UposSet(std::initializer_list<UPOS> tags) : tags_(tags) {}
  explicit UposSet(std::vector<UPOS> tags) : tags_(std::move(tags)) {}
  bool contains(UPOS tag) const;
  const std::vector<UPOS>& tags() const { return tags_; }
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  std::vector<UPOS> tags_;
};

// A punctuation token equal in full (kind, currency, matching-quote index).
class PunctuationExpr final : public Expr {
 public:
  explicit PunctuationExpr(Punctuation value) : value_(value) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  Punctuation value_;
};

// A dictionary word derived from the root, or whose own identity is the root.
class DerivedFromExpr final : public Expr {
 public:
  explicit DerivedFromExpr(WordId root) : root_(root) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  WordId root_;
};

}  // namespace parsel
