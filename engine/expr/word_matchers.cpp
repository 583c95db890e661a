/*
 * Tests the one token at the cursor against a word, a set of words, a tag, a punctuation value or
 * a root id, and yields the span [cursor, cursor + 1) or nothing. The word patterns cut the
 * token's characters out of the source and compare them one by one, while the tag and punctuation
 * patterns look only at the token's kind. Both word patterns also publish hash keys of their
 * words, so the hash has to fold characters exactly as the comparison does.
 */
#include "engine/expr/word_matchers.h"

#include <algorithm>

#include "engine/lexing/char_class.h"
#include "common/string_hash.h"

namespace parsel {

bool chars_eq_folded(Chars a, Chars b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold_word_char(a[i]) != fold_word_char(b[i])) return false;
  return true;
}

// `lower` has only its apostrophes folded, so a capital written there matches no text: "Cat" as
// `lower` fails even against "Cat".
bool folded_text_is(Chars text, Chars lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (fold_word_char(text[i]) != fold_apostrophe(lower[i])) return false;
  return true;
}

// Uses the same per-character fold as `chars_eq_folded`, so texts equal there get equal keys.
// Equal keys do not prove equal texts.
uint64_t folded_text_hash(Chars text) {
  uint64_t h = kFnv1aBasis;
  for (char32_t c : text) h = fnv1a_mix(h, fold_word_char(c));
  return h ^ text.size();
}

bool has_consistent_case(Chars text) {
  if (text.empty()) return false;
  if (text.size() == 1) return true;
  const auto rest_all = [&](size_t from, bool lower) {
    for (size_t i = from; i < text.size(); ++i)
      if (is_lowercase(text[i]) != lower) return false;
    return true;
  };
  // The first two characters pick the shape to check. "Word" needs small letters from index 2 on,
  // "WOrd" fails at "r", and "A1" passes because the last shape only forbids small letters.
  if (is_lowercase(text[0])) return rest_all(1, true);
  if (is_lowercase(text[1])) return rest_all(2, true);
  return rest_all(2, false);
}

bool WordExpr::matches(Chars text) const {
  if (text.size() != word_.size()) return false;
  switch (mode_) {
    case WordCaseMode::ExactCase:
      return std::equal(text.begin(), text.end(), word_.begin(), [](char32_t a, char32_t b) {
        return a == b || (is_apostrophe_form(a) && is_apostrophe_form(b));
      });
    case WordCaseMode::ConsistentCase:
      // The shape is judged on the token, not on `word_`: the word "paris" accepts "Paris" and
      // "PARIS" but not "pARIS".
      if (!has_consistent_case(text)) return false;
      return chars_eq_folded(text, word_.view());
    case WordCaseMode::IgnoreAsciiCase:
    default: return chars_eq_folded(text, word_.view());
  }
}

MatchSpan WordExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  // The bounds test must come before the index.
  if (cursor >= tokens.size() || !tokens[cursor].kind.is_word()) return std::nullopt;
  if (!matches(token_chars(tokens[cursor], source))) return std::nullopt;
  return TokenSpan{cursor, cursor + 1};
}

// Every case mode compares A-Z folded at least, so the folded key covers it.
bool WordExpr::start_words(StartWordKeys& keys) const {
  keys.push_back(folded_text_hash(word_.view()));
  return true;
}

void WordSet::add(std::string_view word) { add_chars(CharString(word).view()); }

// Drops exact repeats and keeps insertion order; "cat" and "Cat" both stay.
void WordSet::add_chars(Chars word) {
  for (const CharString& w : words_)
    if (w.equals(word)) return;
  words_.emplace_back(word);
}

bool WordSet::contains(std::string_view word) const {
  const CharString wanted(word);
  return std::any_of(words_.begin(), words_.end(), [&](const CharString& w) { return w == wanted; });
}

namespace {
char32_t set_folded(char32_t c) { return ascii_lower(normalize_typographic_char(c)); }
}  // namespace

bool WordSet::matches(Chars text) const {
  for (const CharString& w : words_)
    if (chars_eq_folded(text, w.view())) return true;
  return false;
}

bool word_set_matches(const WordSet& set, const Token& token, Chars source) {
  if (!token.kind.is_word()) return false;
  const Chars text = token_chars(token, source);
  for (const CharString& w : set.words()) {
    const Chars word = w.view();
    // `set_folded` maps one character to one character, so unequal lengths can never match.
    if (word.size() != text.size()) continue;
    size_t i = 0;
    while (i < word.size() && set_folded(word[i]) == set_folded(text[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

MatchSpan WordSet::run(size_t cursor, Tokens tokens, Chars source) const {
  if (cursor >= tokens.size() || !tokens[cursor].kind.is_word()) return std::nullopt;
  if (!matches(token_chars(tokens[cursor], source))) return std::nullopt;
  return TokenSpan{cursor, cursor + 1};
}

// Words differing only in case push the same key twice, and an empty set pushes none.
bool WordSet::start_words(StartWordKeys& keys) const {
  for (const CharString& w : words_) keys.push_back(folded_text_hash(w.view()));
  return true;
}

bool UposSet::contains(UPOS tag) const { return std::find(tags_.begin(), tags_.end(), tag) != tags_.end(); }

MatchSpan UposSet::run(size_t cursor, Tokens tokens, Chars) const {
  if (cursor >= tokens.size()) return std::nullopt;
  const DictWordMetadata* m = tokens[cursor].kind.word_metadata();
  if (!m || !m->pos_tag || !contains(*m->pos_tag)) return std::nullopt;
  return TokenSpan{cursor, cursor + 1};
}

MatchSpan PunctuationExpr::run(size_t cursor, Tokens tokens, Chars) const {
  if (cursor >= tokens.size()) return std::nullopt;
  const Punctuation* p = tokens[cursor].kind.punctuation();
  if (!p || !(*p == value_)) return std::nullopt;
  return TokenSpan{cursor, cursor + 1};
}

MatchSpan DerivedFromExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  if (cursor >= tokens.size()) return std::nullopt;
  const DictWordMetadata* m = tokens[cursor].kind.word_metadata();
  if (!m) return std::nullopt;
  // Only the recorded root is compared; a chain of derivations is not followed.
  if (m->derived_from && *m->derived_from == root_) return TokenSpan{cursor, cursor + 1};
  // Lets the root word match itself, though only when it has dictionary data.
  if (word_id_of_chars(token_chars(tokens[cursor], source)) == root_) return TokenSpan{cursor, cursor + 1};
  return std::nullopt;
}

}  // namespace parsel
