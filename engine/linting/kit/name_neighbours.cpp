#include "engine/linting/kit/name_neighbours.h"

#include <optional>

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

// A list item's text: words of letters, digits, hyphens, apostrophes and
// an initial's point, one space apart.
bool item_char(char32_t c) { return is_alphanumeric(c) || c == U'-' || c == U'\'' || c == U'.' || c == U'\u2019'; }

// Words of a name are a space apart, often one that does not break.
bool item_space(char32_t c) { return c == U' ' || c == U'\u00A0'; }

struct ListItem {
  size_t start = 0, end = 0;
  size_t words = 0;
  bool capitals = true;  // every word opens with a capital
};

// The item that ends at `end` (before its ", "), read back to the ", " that
// opens it or the list's start; none when it is longer than a name is.
std::optional<ListItem> item_ending_at(Chars source, size_t end) {
  constexpr size_t kLongestName = 4;
  ListItem item{end, end, 0, true};
  size_t i = end;
  while (true) {
    const size_t word_end = i;
    while (i > 0 && item_char(source[i - 1])) --i;
    if (i == word_end) return std::nullopt;
    if (++item.words > kLongestName) return std::nullopt;
    item.capitals = item.capitals && is_upper_letter(source[i]);
    item.start = i;
    if (i >= 2 && source[i - 1] == U' ' && source[i - 2] == U',') return item;
    if (i == 0 || !item_space(source[i - 1]) || i < 2 || !item_char(source[i - 2])) return item;
    --i;
  }
}

// The item that starts at `start` (after a ", "), read on to its ",".
std::optional<ListItem> item_starting_at(Chars source, size_t start) {
  constexpr size_t kLongestName = 4;
  ListItem item{start, start, 0, true};
  size_t i = start;
  while (true) {
    const size_t word_start = i;
    while (i < source.size() && item_char(source[i])) ++i;
    if (i == word_start) return std::nullopt;
    if (++item.words > kLongestName) return std::nullopt;
    item.capitals = item.capitals && is_upper_letter(source[word_start]);
    item.end = i;
    if (i + 1 < source.size() && item_space(source[i]) && item_char(source[i + 1])) {
      ++i;
      continue;
    }
    return item;
  }
}

bool comma_then_space(Chars source, size_t at) {
  return at + 1 < source.size() && source[at] == U',' && source[at + 1] == U' ';
}

}  // namespace

bool in_list_of_names(Chars source, Span word) {
  constexpr int kRead = 3, kNames = 3;
  if (word.end > source.size()) return false;
  // The word's own item: its words back to a ", " and on to a ",".
  size_t first = word.start, last = word.end;
  while (last < source.size() && item_char(source[last])) ++last;
  while (first > 0 && item_char(source[first - 1])) --first;
  const std::optional<ListItem> before_part =
      first >= 2 && item_space(source[first - 1]) && item_char(source[first - 2]) ? item_ending_at(source, first - 1)
                                                                                  : std::nullopt;
  const size_t own_start = before_part ? before_part->start : first;
  const std::optional<ListItem> own = item_starting_at(source, own_start);
  if (!own || own->end < word.end) return false;
  int names = 0, read = 0;
  for (size_t at = own_start; read < kRead && at >= 2 && source[at - 1] == U' ' && source[at - 2] == U',';) {
    const std::optional<ListItem> item = item_ending_at(source, at - 2);
    if (!item) break;
    ++read;
    names += item->capitals;
    at = item->start;
  }
  read = 0;
  for (size_t at = own->end; read < kRead && comma_then_space(source, at);) {
    const std::optional<ListItem> item = item_starting_at(source, at + 2);
    if (!item) break;
    ++read;
    names += item->capitals;
    at = item->end;
  }
  return names >= kNames;
}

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
  // The article after the word, before another word ("funda la ciudad",
  // "funda la Biblioteca").
  const Tokens next = written_after(after);
  if (!article(next)) return false;
  const Tokens then = written_after(after.subspan(next.size() + 1));
  return !then.empty() && then[0].kind.is_word();
}

bool beside_foreign_or_name_words(Tokens before, Tokens after, Chars source, Span word) {
  return after_unknown_capitalised_word(before, source) || between_unknown_words(before, after) ||
         in_emphasised_foreign_phrase(before, after, source, word) ||
         (!is_upper_letter(source[word.start]) && beside_foreign_article(before, after, source));
}

bool before_email_address(Tokens after) {
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  if (after[1].kind.is_email_address()) return true;
  return after.size() >= 3 &&
         (after[1].kind.is_punctuation_kind(PunctuationKind::OpenRound) ||
          after[1].kind.is_punctuation_kind(PunctuationKind::LessThan)) &&
         after[2].kind.is_email_address();
}

}  // namespace parsel
