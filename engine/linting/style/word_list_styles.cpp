#include "engine/linting/style/word_list_styles.h"

#include <array>

#include "engine/expr/fixed_phrase.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"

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

std::optional<Lint> oxymorons_body(const Match& m) {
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

std::optional<Lint> update_place_names_body(const Match& m) {
  // "U+00DF": letters joined to the digits or the mark before them are a
  // code's, not a place's name.
  if (const size_t start = m.whole_span().start;
      start > 0 && (is_alphanumeric(m.source[start - 1]) || m.source[start - 1] == U'+'))
    return std::nullopt;
  const std::string matched = chars_to_utf8(m.whole_text());
  for (const PlaceName& row : place_names()) {
    for (std::string_view old : row.old_names) {
      if (matched != old) continue;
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

std::shared_ptr<const ExprLinter> update_place_names_new(const RuleInputs&) {
  auto alternatives = std::make_unique<FirstWordAlternatives>(FirstWordAlternatives::Tie::Last);
  for (const PlaceName& row : place_names())
    for (std::string_view old : row.old_names) alternatives->push_phrase(box(fixed_phrase_from_str(old)), old);
  return body_rule(std::move(alternatives), &update_place_names_body, kUpdatePlaceNames);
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
    {"UpdatePlaceNames", RuleMap::Chunk, nullptr, &update_place_names_new, kUpdatePlaceNames, SettingGroup::WordChoice,
     kUpdatePlaceNamesExamples},
};

}  // namespace

std::span<const RuleRow> word_list_styles_rows() { return kRows; }

}  // namespace parsel
