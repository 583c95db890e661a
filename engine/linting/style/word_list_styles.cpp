#include "engine/linting/style/word_list_styles.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/expr/fixed_phrase.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

constexpr std::string_view kOxymorons = "Flags oxymoronic phrases (e.g. `amateur expert`, `increasingly less`, etc.).";
constexpr std::string_view kHedging =
    "Flags hedging language (e.g. `I would argue that`, `..., so to speak`, `to a certain degree`).";
constexpr std::string_view kBoringWords =
    "This rule looks for particularly boring or overused words. Using varied language is an easy way to keep a "
    "reader's attention.";
constexpr std::string_view kUpdatePlaceNames = "This rule looks for deprecated place names and offers to update them.";

// Phrases keyed by their first word, so a cursor only runs the phrases that
// can start there; the longest match wins (the lists' phrases never share a
// start, so this is also the first that matches).
ExprBox phrase_list(std::span<const std::string_view> phrases) {
  auto alternatives = std::make_unique<FirstWordAlternatives>(FirstWordAlternatives::Tie::First);
  for (std::string_view phrase : phrases) alternatives->push_phrase(box(fixed_phrase_from_str(phrase)), phrase);
  return alternatives;
}

constexpr std::array<std::string_view, 18> kOxymoronPhrases = {
    "advancing backwards",    "alludes explicitly to", "amateur expert",    "build down",
    "completely obsolescent", "conspicuous absence",   "exact estimate",    "explicitly alludes to",
    "found missing",          "generally always",      "increasingly less", "intense apathy",
    "mandatory choice",       "nonworking mother",     "organized mess",    "standard Option",
    "totally obsolescent",    "usually always"};

// A verb and its particle ("Build down in suit", "you can build up, build
// down") says what to do; the words contradict each other only in the noun
// they make ("the arms build down"), which follows a determiner, a
// possessive or an adjective.
bool verb_and_particle_as_verb(const Match& m) {
  const DictWordMetadata* verb = meta(m[0]);
  const DictWordMetadata* particle = meta(m[m.size() - 1]);
  if (m.size() != 3 || !verb || !verb->verb || !particle || !particle->adverb || !particle->preposition) return false;
  const Token* before = preceding_word(m.context);
  const DictWordMetadata* b = before ? meta(*before) : nullptr;
  return !b || !(b->determiner || b->adjective || (b->noun && flag_true(b->noun->is_possessive)));
}

std::optional<Lint> oxymorons_body(const Match& m) {
  if (verb_and_particle_as_verb(m)) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Miscellaneous, kFirstLintPriority,
                 "'" + chars_to_utf8(m.whole_text()) + "' is an oxymoron.");
}

std::shared_ptr<const ExprLinter> oxymorons_new(const RuleInputs&) {
  return body_rule(phrase_list(kOxymoronPhrases), &oxymorons_body, kOxymorons);
}

// A comma ends a chunk, so "so to speak" is matched alone and the comma is
// looked for in the text just before it.
bool preceded_by_comma(const Match& m) {
  for (size_t i = m[0].span.start; i > 0; --i) {
    const char32_t c = m.source[i - 1];
    if (c == U',') return true;
    if (!is_white_space(c)) return false;
  }
  return false;
}

std::optional<Lint> hedging_body(const Match& m) {
  if (token_reads(m[0], m.source, "so") && !preceded_by_comma(m)) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Miscellaneous, kFirstLintPriority, "You're hedging.");
}

std::shared_ptr<const ExprLinter> hedging_new(const RuleInputs&) {
  static constexpr std::string_view kPhrases[] = {"I would argue that", "so to speak", "to a certain degree"};
  // The comma before "so to speak" ends the chunk before.
  return reading_beyond_unit(body_rule(phrase_list(kPhrases), &hedging_body, kHedging));
}

bool is_boring_word(const Token& t, Chars source) {
  static constexpr std::u32string_view kWords[] = {U"very", U"interesting", U"several", U"most", U"many"};
  if (!t.kind.is_word()) return false;
  const Chars text = token_chars(t, source);
  const std::u32string_view view(text.data(), text.size());
  for (std::u32string_view w : kWords)
    if (view == w) return true;
  return false;
}

std::optional<Lint> boring_words_body(const Match& m) {
  return lint_of(m.whole_span(), LintKind::Enhancement, kDefaultLintPriority,
                 "“" + chars_to_utf8(m.whole_text()) + "” is a boring word. Try something a little more exotic.");
}

std::shared_ptr<const ExprLinter> boring_words_new(const RuleInputs&) {
  return body_rule(predicate_step(&is_boring_word), &boring_words_body, kBoringWords);
}

struct PlaceName {
  std::vector<std::string_view> old_names;
  std::string_view current;
  int year;
};

const std::vector<PlaceName>& place_names() {
  static const std::vector<PlaceName> table = {
      {{"Upper Volta"}, "Burkina Faso", 1984},
      {{"Ivory Coast"}, "Côte d'Ivoire", 1985},
      {{"Swaziland"}, "Eswatini", 2018},
      {{"The Olgas"}, "Kata Tjuta", 1993},
      {{"Ayers Rock"}, "Uluru", 1993},
      {{"Stalinabad"}, "Dushanbe", 1961},
      {{"Peking"}, "Beijing", 1979},
      {{"Canton"}, "Guangzhou", 0},
      {{"Formosa"}, "Taiwan", 1945},
      {{"Ulan Bator"}, "Ulaanbaatar", 1991},
      {{"Danzig"}, "Gdańsk", 1945},
      {{"Titograd"}, "Podgorica", 1992},
      {{"Tiflis"}, "Tbilisi", 1936},
      {{"Turkey"}, "Türkiye", 2022},
      {{"Bangalore"}, "Bengaluru", 2006},
      {{"Madras"}, "Chennai", 1996},
      {{"Cochin"}, "Kochi", 2007},
      {{"Calcutta"}, "Kolkata", 2001},
      {{"Bombay"}, "Mumbai", 1995},
      {{"Mysore"}, "Mysuru", 2014},
      {{"Pondicherry"}, "Puducherry", 2006},
      {{"Poona"}, "Pune", 1978},
      {{"Trivandrum"}, "Thiruvananthapuram", 1991},
      {{"DF"}, "CDMX", 2013},
      {{"Western Samoa"}, "Samoa", 1997},
      {{"New Hebrides"}, "Vanuatu", 1980},
      {{"Königsberg"}, "Kaliningrad", 1946},
      {{"Leningrad", "Petrograd"}, "Saint Petersburg", 1991},
      {{"Stalingrad"}, "Volgograd", 1961},
      {{"Pusan"}, "Busan", 2000},
      {{"Chittagong"}, "Chattogram", 2018},
      {{"Dacca"}, "Dhaka", 1982},
      {{"Ceylon"}, "Sri Lanka", 1972},
      {{"Kampuchea"}, "Cambodia", 1989},
      {{"Saigon"}, "Ho Chi Minh City", 1976},
      {{"Malacca"}, "Melaka", 2017},
      {{"Burma"}, "Myanmar", 1989},
      {{"Siam"}, "Thailand", 1939},
      {{"East Timor"}, "Timor-Leste", 2002},
      {{"Rangoon"}, "Yangon", 1989},
      {{"Kharkov"}, "Kharkiv", 1992},
      {{"Kiev"}, "Kyiv", 1992},
      {{"Lugansk"}, "Luhansk", 1992},
      {{"Lvov"}, "Lviv", 1992},
      {{"Odessa"}, "Odesa", 1992},
      {{"Vinnitsa"}, "Vinnytsia", 1992},
      {{"Zaporozhye"}, "Zaporizhzhia", 1992},
  };
  return table;
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool folded_starts_with(Chars text, size_t at, std::string_view lower) {
  if (at + lower.size() > text.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char32_t c = text[at + i];
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    if (c != static_cast<char32_t>(lower[i])) return false;
  }
  return true;
}

// "in 1975", "the 1100s", "the 16th and 17th centuries": a time the text
// dates before `year`. A number in a figure ("75,000", "3.1415") is no year.
bool dates_before(Chars text, int year) {
  for (size_t i = 0; i < text.size();) {
    if (!is_ascii_digit(text[i]) ||
        (i > 0 && (is_alphanumeric(text[i - 1]) || text[i - 1] == U',' || text[i - 1] == U'.'))) {
      ++i;
      continue;
    }
    size_t end = i;
    int value = 0;
    while (end < text.size() && is_ascii_digit(text[end]) && end - i < 5) value = value * 10 + (text[end++] - U'0');
    const size_t digits = end - i;
    const bool figure =
        end + 1 < text.size() && (text[end] == U',' || text[end] == U'.') && is_ascii_digit(text[end + 1]);
    i = end;
    if (figure || (end < text.size() && is_ascii_digit(text[end]))) continue;
    if (digits >= 1 && digits <= 2 &&
        (folded_starts_with(text, end, "st") || folded_starts_with(text, end, "nd") ||
         folded_starts_with(text, end, "rd") || folded_starts_with(text, end, "th"))) {
      // An ordinal is a century when "century" follows within a few words.
      size_t j = end + 2;
      const size_t limit = std::min(text.size(), j + 24);
      bool century = false;
      for (; j < limit && !century; ++j)
        century = (text[j - 1] == U' ' || text[j - 1] == U'-') && folded_starts_with(text, j, "centur");
      if (century && value * 100 < year) return true;
      continue;
    }
    if (digits >= 3 && digits <= 4 && value <= year &&
        (end >= text.size() || !is_alphanumeric(text[end]) || text[end] == U's'))
      return true;
  }
  return false;
}

bool whole_word_in(Chars text, std::string_view word) {
  const CharVec w = chars_of(word);
  if (w.empty() || w.size() > text.size()) return false;
  for (size_t i = 0; i + w.size() <= text.size(); ++i) {
    if (!std::equal(w.begin(), w.end(), text.begin() + static_cast<std::ptrdiff_t>(i))) continue;
    const bool open = i == 0 || !is_alphanumeric(text[i - 1]);
    const bool close = i + w.size() == text.size() || !is_alphanumeric(text[i + w.size()]);
    if (open && close) return true;
  }
  return false;
}

bool is_verb_tagged(const Token& t) {
  const DictWordMetadata* d = meta(t);
  return d && d->verb && d->pos_tag && (*d->pos_tag == UPOS::VERB || *d->pos_tag == UPOS::AUX);
}

// "Burma becomes independent, 1948", "The Gang of Four are arrested in
// Peking (1976)": a year set apart at the sentence's end, after a comma or
// in brackets, dates all it tells, as a timeline's or a chronicle's entry
// does, whatever its tense; the entry tells of that year.
bool dated_apart(Chars sentence, int year) {
  size_t end = sentence.size();
  while (end > 0 && (is_white_space(sentence[end - 1]) || sentence[end - 1] == U'.' || sentence[end - 1] == U')'))
    --end;
  size_t start = end;
  while (start > 0 && is_ascii_digit(sentence[start - 1])) --start;
  if (end - start < 3 || end - start > 4 || start == 0) return false;
  const bool apart =
      sentence[start - 1] == U'(' || (start >= 2 && sentence[start - 1] == U' ' && sentence[start - 2] == U',');
  if (!apart) return false;
  int value = 0;
  for (size_t i = start; i < end; ++i) value = value * 10 + static_cast<int>(sentence[i] - U'0');
  return value < year;
}

// The tense words are told in: present as soon as a verb is ("It is a
// country located south of Turkey" is about today), past when one is and
// none is present.
enum class Tense : uint8_t { None, Past, Present };

Tense tense_of(Tokens words, Chars source) {
  static constexpr std::string_view kPresent[] = {"is", "are", "am", "has", "have"};
  Tense tense = Tense::None;
  for (const Token& t : words) {
    if (!t.kind.is_word()) continue;
    if (text_equals_one_of(token_chars(t, source), kPresent)) return Tense::Present;
    if (!is_verb_tagged(t)) continue;
    if (has_verb_form_flag(t, VerbFormFlags::THIRD_PERSON_SINGULAR)) return Tense::Present;
    if (has_verb_form_flag(t, VerbFormFlags::PRETERITE) || has_verb_form_flag(t, VerbFormFlags::PAST))
      tense = Tense::Past;
  }
  return tense;
}

// "Formerly Upper Volta, Burkina Faso", "Kampuchea (known in English as
// Cambodia)", "Tatars invaded Poland, which caused wars with Turkey" in a
// history of the 1500s: the old name where the sentence speaks of the time
// it was the name, or names the new one beside it, is meant. "What is today
// Burma" speaks of now.
bool old_name_meant(const Match& m, const PlaceName& row) {
  static constexpr std::string_view kNow[] = {"today", "now", "nowadays", "present", "modern", "current", "currently"};
  const Tokens before = m.before();
  size_t words = 0;
  for (size_t i = before.size(); i > 0 && words < 3; --i) {
    if (!before[i - 1].kind.is_word()) continue;
    ++words;
    if (text_equals_one_of(token_chars(before[i - 1], m.source), kNow)) return false;
  }
  const size_t first = before.empty() ? m.whole_span().start : before.front().span.start;
  const Tokens after = m.after();
  const size_t last = after.empty() ? m.whole_span().end : after.back().span.end;
  const Chars sentence = m.source.subspan(first, last - first);
  if (whole_word_in(sentence, row.current)) return true;
  for (const Token& t : before)
    if (word_reads(t, m.source, "formerly")) return true;
  if (row.year <= 0) return false;
  if (dated_apart(sentence, row.year)) return true;
  // "With the independence of Burma in 1948, ...": the name's own clause
  // dates it, and tells of nothing present.
  size_t chunk_first = before.size();
  while (chunk_first > 0 && !is_chunk_terminator(before[chunk_first - 1])) --chunk_first;
  size_t chunk_last = 0;
  while (chunk_last < after.size() && !is_chunk_terminator(after[chunk_last])) ++chunk_last;
  std::vector<Token> chunk(before.begin() + static_cast<std::ptrdiff_t>(chunk_first), before.end());
  chunk.insert(chunk.end(), m.tokens.begin(), m.tokens.end());
  chunk.insert(chunk.end(), after.begin(), after.begin() + static_cast<std::ptrdiff_t>(chunk_last));
  const size_t chunk_start = chunk.front().span.start;
  const size_t chunk_end = chunk.back().span.end;
  if (tense_of(chunk, m.source) != Tense::Present &&
      dates_before(m.source.subspan(chunk_start, chunk_end - chunk_start), row.year))
    return true;
  std::vector<Token> all(before.begin(), before.end());
  all.insert(all.end(), m.tokens.begin(), m.tokens.end());
  all.insert(all.end(), after.begin(), after.end());
  if (tense_of(all, m.source) != Tense::Past) return false;
  // The paragraph dates the telling.
  size_t start = first;
  while (start > 0 && !(start >= 2 && m.source[start - 1] == U'\n' && m.source[start - 2] == U'\n')) --start;
  size_t end = last;
  while (end < m.source.size() && !(end + 1 < m.source.size() && m.source[end] == U'\n' && m.source[end + 1] == U'\n'))
    ++end;
  return dates_before(m.source.subspan(start, end - start), row.year);
}

// "Andrews DF, Hertzberg AM (1985)": capitals after a capitalised word,
// beside another such pair across a comma, are authors' initials in a list
// of names, not an old place's letters.
bool authors_initials(const Match& m) {
  const auto initials = [&](const Token& t) {
    const Chars w = token_chars(t, m.source);
    return t.kind.is_word() && w.size() <= 3 &&
           std::all_of(w.begin(), w.end(), [](char32_t c) { return is_upper_letter(c); });
  };
  const auto surname = [&](const Token& t) { return t.kind.is_word() && title_capitalised(token_chars(t, m.source)); };
  const Tokens before = m.before(), after = m.after();
  if (m.size() != 1 || !initials(m[0]) || before.size() < 2 || !before.back().kind.is_whitespace() ||
      !surname(before[before.size() - 2]))
    return false;
  const bool pair_after = after.size() >= 5 && after[0].kind.is_punctuation_kind(PunctuationKind::Comma) &&
                          after[1].kind.is_whitespace() && surname(after[2]) && after[3].kind.is_whitespace() &&
                          initials(after[4]);
  const size_t n = before.size();
  const bool pair_before = n >= 6 && before[n - 3].kind.is_whitespace() &&
                           before[n - 4].kind.is_punctuation_kind(PunctuationKind::Comma) && initials(before[n - 5]) &&
                           before[n - 6].kind.is_whitespace();
  return pair_after || pair_before;
}

std::optional<Lint> update_place_names_body(const Match& m) {
  // "U+00DF": letters joined to the digits or the mark before them are a
  // code's, not a place's name.
  if (const size_t start = m.whole_span().start;
      start > 0 && (is_alphanumeric(m.source[start - 1]) || m.source[start - 1] == U'+'))
    return std::nullopt;
  if (authors_initials(m)) return std::nullopt;
  // "Bombay Stock Exchange", "Bombay High Court": the old name opening a
  // name of several capitalised words is part of that institution's own
  // name, which did not change with the place's.
  if (const Tokens after = m.after(); after.size() >= 2 && after[0].kind.is_space() && after[1].kind.is_word() &&
                                      title_capitalised(token_chars(after[1], m.source)) &&
                                      !(meta(after[1]) && meta(after[1])->pronoun))
    return std::nullopt;
  const std::string matched = chars_to_utf8(m.whole_text());
  for (const PlaceName& row : place_names()) {
    for (std::string_view old : row.old_names) {
      if (matched != old) continue;
      if (old_name_meant(m, row)) return std::nullopt;
      const std::string current(row.current);
      std::string message =
          row.year > 0 ? "This place has been officially known as '" + current + "' since " + std::to_string(row.year)
                       : "This place is now officially known as '" + current + "'";
      return lint_of(m.whole_span(), LintKind::WordChoice, kFirstLintPriority, std::move(message),
                     {Suggestion::replace_with_str(current)});
    }
  }
  return std::nullopt;
}

// Run over sentences, as a sentence's tense and dates say whether an old
// name is meant; the paragraph before it is read for its dates.
std::unique_ptr<Linter> update_place_names_new(const RuleInputs&) {
  auto alternatives = std::make_unique<FirstWordAlternatives>(FirstWordAlternatives::Tie::Last);
  for (const PlaceName& row : place_names())
    for (std::string_view old : row.old_names) alternatives->push_phrase(box(fixed_phrase_from_str(old)), old);
  return std::make_unique<ExprRuleLinter>(
      reading_beyond_unit(body_rule(std::move(alternatives), &update_place_names_body, kUpdatePlaceNames)),
      RuleUnit::Sentence);
}

constexpr RuleExample kUpdatePlaceNamesExamples[] = {
    {RuleExample::Corrects, "We moved to Bombay.", "We moved to Mumbai."},
};

constexpr RuleExample kOxymoronsExamples[] = {
    {RuleExample::Flags, "He is an amateur expert.", "amateur expert"},
    {RuleExample::Allows, "He is an expert."},
};
constexpr RuleExample kHedgingExamples[] = {
    {RuleExample::Flags, "I would argue that it works.", "I would argue that"},
    {RuleExample::Allows, "It works. So to speak of it."},
};
constexpr RuleExample kBoringWordsExamples[] = {
    {RuleExample::Flags, "It was a very long day.", "very"},
};

constexpr RuleRow kRows[] = {
    {"Oxymorons", RuleMap::Chunk, nullptr, &oxymorons_new, kOxymorons, SettingGroup::WordChoice, kOxymoronsExamples},
    {"Hedging", RuleMap::Chunk, nullptr, &hedging_new, kHedging, SettingGroup::Style, kHedgingExamples},
    {"BoringWords", RuleMap::Chunk, nullptr, &boring_words_new, kBoringWords, SettingGroup::Style, kBoringWordsExamples,
     RuleState::Off},
    {"UpdatePlaceNames", RuleMap::Plain, &update_place_names_new, nullptr, kUpdatePlaceNames, SettingGroup::WordChoice,
     kUpdatePlaceNamesExamples},
};

}  // namespace

std::span<const RuleRow> word_list_styles_rows() { return kRows; }

}  // namespace parsel
