#include "engine/linting/kit/name_neighbours.h"

#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

bool unknown_word(const Token& t) { return t.kind.is_word() && !t.kind.word_metadata(); }

// The tokens written together, up to white space, one space before (after)
// the unit's end (start): "al-amkinah" is one such word of letters and a
// hyphen.
Tokens written_before(Tokens before) {
  if (before.size() < 2 || !before.back().kind.is_space() || before.back().span.len() != 1) return {};
  size_t from = before.size() - 1;
  while (from > 0 && !before[from - 1].kind.is_whitespace()) --from;
  return before.subspan(from, before.size() - 1 - from);
}

Tokens written_after(Tokens after) {
  if (after.size() < 2 || !after.front().kind.is_space() || after.front().span.len() != 1) return {};
  size_t to = 1;
  while (to < after.size() && !after[to].kind.is_whitespace()) ++to;
  return after.subspan(1, to - 1);
}

// Some word of it is unknown.
bool unknown_written(Tokens written) {
  for (const Token& t : written)
    if (unknown_word(t)) return true;
  return false;
}

bool emphasis_mark(char32_t c) { return c == U'*' || c == U'_'; }

}  // namespace

bool after_unknown_capitalised_word(Tokens before, Chars source) {
  const Tokens previous = written_before(before);
  return !previous.empty() && previous.back().kind.is_word() && unknown_word(previous.back()) &&
         is_upper_letter(source[previous.back().span.start]);
}

bool between_unknown_words(Tokens before, Tokens after) {
  return unknown_written(written_before(before)) && unknown_written(written_after(after));
}

bool in_emphasised_foreign_phrase(Tokens before, Tokens after, Chars source, Span word) {
  // An emphasis this long is no title or phrase set apart.
  constexpr size_t kReach = 160;
  // The opening mark: the nearest mark before the word on its line, with no
  // letter before it and no space after it (a mark after a letter closes,
  // or joins an identifier's parts); the closing one the nearest after.
  size_t open = word.start;
  for (size_t n = 0; open > 0 && n < kReach && source[open - 1] != U'\n' && !emphasis_mark(source[open - 1]); ++n)
    --open;
  if (open == 0 || !emphasis_mark(source[open - 1])) return false;
  const size_t mark = open - 1;
  if ((mark > 0 && is_alphanumeric(source[mark - 1])) || is_white_space(source[open])) return false;
  size_t close = word.end;
  for (size_t n = 0; close < source.size() && n < kReach && source[close] != U'\n' && !emphasis_mark(source[close]);
       ++n)
    ++close;
  if (close >= source.size() || source[close] != source[mark] || is_white_space(source[close - 1])) return false;
  if (close + 1 < source.size() && is_alphanumeric(source[close + 1])) return false;
  size_t words = 0, unknown = 0;
  for (Tokens side : {before, after})
    for (const Token& t : side) {
      if (!t.kind.is_word() || t.span.start < open || t.span.end > close || t.span.len() < 2) continue;
      ++words;
      unknown += unknown_word(t);
    }
  return unknown >= 2 && unknown * 3 >= words;
}

bool beside_foreign_article(Tokens before, Tokens after, Chars source) {
  // Articles and prepositions of Romance languages that English writes
  // only before a name ("de Gaulle", "La Paz") or in a borrowed phrase
  // ("de facto", "al dente").
  static constexpr std::u32string_view kArticles[] = {U"al",  U"del", U"el", U"la",  U"le", U"les",
                                                      U"los", U"las", U"du", U"des", U"de", U"della"};
  const auto article = [&](Tokens written) {
    if (written.size() != 1 || !written[0].kind.is_word()) return false;
    const Chars w = source.subspan(written[0].span.start, written[0].span.len());
    for (std::u32string_view a : kArticles)
      if (w.size() == a.size() && std::equal(w.begin(), w.end(), a.begin())) return true;
    return false;
  };
  if (article(written_before(before))) return true;
  // The article after the word, before a word in small letters.
  const Tokens next = written_after(after);
  if (!article(next)) return false;
  const Tokens then = written_after(after.subspan(next.size() + 1));
  return !then.empty() && then[0].kind.is_word() && !is_upper_letter(source[then[0].span.start]);
}

bool beside_foreign_or_name_words(Tokens before, Tokens after, Chars source, Span word) {
  return after_unknown_capitalised_word(before, source) || between_unknown_words(before, after) ||
         in_emphasised_foreign_phrase(before, after, source, word) ||
         (!is_upper_letter(source[word.start]) && beside_foreign_article(before, after, source));
}

}  // namespace parsel
