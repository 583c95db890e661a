#include "engine/expr_linter/case_copy.h"

#include <algorithm>

#include "common/case_mapping.h"
#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

bool word_letter(char32_t c) {
  return is_ascii_letter(c) || (c >= U'0' && c <= U'9') || (c >= 0xAA && is_alphabetic(c));
}

// The spans of the words of `text`: runs of letters and digits.
std::vector<Span> word_spans(Chars text) {
  std::vector<Span> out;
  for (size_t i = 0; i < text.size();) {
    if (!word_letter(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && word_letter(text[i])) ++i;
    out.push_back(Span{start, i});
  }
  return out;
}

bool folded_equal(Chars a, Chars b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char32_t x, char32_t y) {
           return fold_word_char(x) == fold_word_char(y);
         });
}

// Whether a replacement's word stands for a match's word: the same word,
// one the start of the other ("bath" of "bathroom"), or the replacement's
// compound holding it ("side" in "alongside").
bool stands_for(Chars replacement_word, Chars match_word) {
  const size_t n = std::min(replacement_word.size(), match_word.size());
  if (folded_equal(replacement_word.first(n), match_word.first(n))) return true;
  for (size_t i = 0; i + match_word.size() <= replacement_word.size(); ++i)
    if (folded_equal(replacement_word.subspan(i, match_word.size()), match_word)) return true;
  return false;
}

// The letter-by-letter copy. Sets `misplaced` when a capital opening a word
// of the match would open a word of the replacement that does not stand for
// it ("a Music" onto "a piece of music": its capital would open "piece").
std::vector<char32_t> letter_by_letter(Chars replacement, Chars matched, bool* misplaced) {
  const std::vector<Span> match_words = misplaced ? word_spans(matched) : std::vector<Span>{};
  const std::vector<Span> replacement_words = misplaced ? word_spans(replacement) : std::vector<Span>{};
  std::vector<char32_t> out;
  out.reserve(replacement.size());
  bool upper = false;
  size_t at = 0;
  // Whether the character before was a letter emitted in small letters: the
  // match's words need not line up with the replacement's, and a capital the
  // match has there would land inside a word ("Along Side" + "alongside").
  bool after_small_letter = false;
  size_t match_word = 0, replacement_word = 0;
  for (size_t i = 0; i < replacement.size(); ++i) {
    const char32_t c = replacement[i];
    const bool letter = is_ascii_letter(c) || (c >= 0xAA && is_alphabetic(c));
    bool opening_capital = false;
    if (letter) {
      while (at < matched.size()) {
        const char32_t m = matched[at++];
        if (is_uppercase(m)) {
          upper = true;
          // Only where it would open a word of the replacement.
          opening_capital = (at == 1 || !word_letter(matched[at - 2])) && (i == 0 || !word_letter(replacement[i - 1]));
          break;
        }
        if (is_lowercase(m)) {
          upper = false;
          break;
        }
      }
    }
    if (misplaced && opening_capital && !*misplaced) {
      while (match_word + 1 < match_words.size() && match_words[match_word].end < at) ++match_word;
      while (replacement_word + 1 < replacement_words.size() && replacement_words[replacement_word].end <= i)
        ++replacement_word;
      const Span mw = match_words[match_word], rw = replacement_words[replacement_word];
      // Words in the same place of as many words stand for each other ("Had
      // Another Thing Coming" + "another think coming").
      const bool same_place =
          match_word == replacement_word && (match_word == 0 || match_words.size() == replacement_words.size());
      if (!same_place && !stands_for(replacement.subspan(rw.start, rw.len()), matched.subspan(mw.start, mw.len())))
        *misplaced = true;
    }
    // A capital the replacement itself was written with stays.
    const bool as_upper = upper && !(letter && after_small_letter && !is_uppercase(c));
    const CaseMapped mapped = as_upper ? char_to_upper_full(c) : char_to_lower_full(c);
    out.insert(out.end(), mapped.chars, mapped.chars + mapped.size);
    after_small_letter = letter && !as_upper;
  }
  return out;
}

}  // namespace

std::vector<char32_t> copy_letter_case(Chars replacement, Chars matched) {
  const bool has_small = std::any_of(matched.begin(), matched.end(), [](char32_t c) { return is_lowercase(c); });
  bool misplaced = false;
  std::vector<char32_t> out = letter_by_letter(replacement, matched, has_small ? &misplaced : nullptr);
  if (!misplaced) return out;
  // Word by word: a replacement's word that is a word of the match takes
  // that word's letter case ("a piece of Music"); its first word takes the
  // match's first word's; any other keeps the case it is written in.
  const std::vector<Span> match_words = word_spans(matched);
  out.clear();
  size_t i = 0;
  bool first = true;
  for (const Span rw : word_spans(replacement)) {
    out.insert(out.end(), replacement.begin() + std::ptrdiff_t(i), replacement.begin() + std::ptrdiff_t(rw.start));
    const Chars word = replacement.subspan(rw.start, rw.len());
    const Span* same = nullptr;
    for (const Span& mw : match_words)
      if (folded_equal(word, matched.subspan(mw.start, mw.len()))) same = &mw;
    std::vector<char32_t> cased;
    if (same)
      cased = letter_by_letter(word, matched.subspan(same->start, same->len()), nullptr);
    else if (first)
      cased = letter_by_letter(word, matched.subspan(match_words[0].start, match_words[0].len()), nullptr);
    else
      cased.assign(word.begin(), word.end());
    out.insert(out.end(), cased.begin(), cased.end());
    i = rw.end;
    first = false;
  }
  out.insert(out.end(), replacement.begin() + std::ptrdiff_t(i), replacement.end());
  return out;
}

std::optional<Lint> replacement_lint(Tokens matched, Chars source, const std::vector<std::string>& replacements,
                                     bool match_case, const std::string& message, LintKind kind) {
  const auto span = token_span_bounds(matched);
  if (!span) return std::nullopt;
  const Chars text = span_content(*span, source);
  Lint lint;
  lint.span = *span;
  lint.lint_kind = kind;
  lint.message = message;
  lint.priority = kFirstLintPriority;
  for (const std::string& r : replacements) {
    std::vector<char32_t> chars = utf8_to_chars(r);
    if (match_case) chars = copy_letter_case(Chars(chars.data(), chars.size()), text);
    lint.suggestions.push_back(Suggestion::replace_with(std::move(chars)));
  }
  return lint;
}

}  // namespace parsel
