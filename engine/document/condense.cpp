#include "engine/document/condense.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/document/annotators.h"
#include "engine/document/document.h"
#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

using K = PunctuationKind;

bool is_period(const Token& t) { return t.kind.is_punctuation_kind(K::Period); }

// A condensed token keeps its kind and reaches to the end of the last token absorbed.
void extend_to(Token& t, const Token& last) { t.span = span_new(t.span.start, last.span.end); }

void remove_flagged(std::vector<Token>& tokens, std::vector<size_t>& marked) {
  if (!marked.empty()) remove_marked_tokens(tokens, marked);
  marked.clear();
}

// Passes 1 and 2: runs of Space tokens that touch, and runs of Newline tokens.
void merge_runs(std::vector<Token>& tokens, bool newlines) {
  std::vector<size_t> marked;
  size_t i = 0;
  while (i < tokens.size()) {
    bool head = newlines ? tokens[i].kind.is_newline() : tokens[i].kind.is_space();
    if (!head) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    uint64_t total = tokens[i].kind.count();
    while (j < tokens.size()) {
      const Token& t = tokens[j];
      bool same = newlines ? t.kind.is_newline() : (t.kind.is_space() && t.span.start == tokens[j - 1].span.end);
      if (!same) break;
      total += t.kind.count();
      marked.push_back(j);
      ++j;
    }
    if (j > i + 1) {
      tokens[i].kind.set_count(total);
      extend_to(tokens[i], tokens[j - 1]);
    }
    i = j;
  }
  remove_flagged(tokens, marked);
}

void paragraph_breaks(std::vector<Token>& tokens) {
  for (Token& t : tokens)
    if (t.kind.is_newline() && t.kind.count() >= 2) t.kind = TokenKind::paragraph_break();
}

// A word that opens sentences and is nobody's name, as its dictionary record
// tells: no proper noun, and a function word (pronoun, determiner,
// conjunction, preposition, auxiliary) or an adverb that is no verb ("Then",
// "Now", "Afterwards"). Surnames made of words are nouns, adjectives and
// verbs ("Smith", "Brown", "Long"); a word the dictionary does not know is
// taken for a name.
bool opens_sentence(const DictWordMetadata& m) {
  if (m.noun && m.noun->is_proper == true) return false;
  if (m.pronoun || m.determiner || m.conjunction || m.preposition) return true;
  if (m.verb && m.verb->is_auxiliary == true) return true;
  return m.adverb && !m.verb;
}

// Whether the period at `p`, after a lone capital, ends the sentence rather
// than an initial: the text or paragraph ends after it, or a capitalised
// word that opens sentences follows ("between you and I. Then we left").
// Another initial after it keeps it a name's ("I. A. Richards"); without a
// dictionary only the paragraph's end tells.
bool capital_ends_sentence(const std::vector<Token>& tokens, size_t p, Chars source, const WordLookup* words) {
  const Chars letter = token_chars(tokens[p - 1], source);
  if (letter.size() != 1 || letter[0] < U'A' || letter[0] > U'Z') return false;
  size_t j = p + 1;
  while (j < tokens.size() && tokens[j].kind.is_whitespace()) ++j;
  if (j == tokens.size() || tokens[j].kind.is_paragraph_break()) return true;
  if (!words || j == p + 1 || !tokens[j].kind.is_word()) return false;
  const Chars next = token_chars(tokens[j], source);
  if (next.empty() || !is_uppercase(next[0])) return false;
  if (next.size() == 1 && j + 1 < tokens.size() && is_period(tokens[j + 1])) return false;
  const DictWordMetadata* m = lookup_word_metadata(*words, next);
  return m && opens_sentence(*m);
}

// Pass 4. A piece is a one-character Word followed by a Period; consecutive
// pieces become one Word. The pair whose period is the last token is examined
// as well, so a text ending in "U.S.A." is handled. A letter right after an
// apostrophe is an ending ("the 90's.", "mind your p's."), and the period
// after it still ends the sentence, as it does after a lone capital that
// closes the sentence.
void dotted_initialisms(std::vector<Token>& tokens, Chars source, const WordLookup* words) {
  const size_t n = tokens.size();
  if (n < 2) return;
  std::vector<size_t> marked;
  std::optional<size_t> run_start;
  size_t last_period = 0;
  auto close_run = [&] {
    if (run_start && last_period == *run_start + 1 && capital_ends_sentence(tokens, last_period, source, words)) {
      marked.pop_back();
    } else if (run_start) {
      extend_to(tokens[*run_start], tokens[last_period]);
    }
    run_start.reset();
  };
  size_t k = 1;
  while (k < n) {
    const Token& a = tokens[k - 1];
    bool piece = a.kind.is_word() && a.span.len() == 1 && is_period(tokens[k]) &&
                 !(k >= 2 && tokens[k - 2].kind.is_punctuation_kind(K::Apostrophe));
    if (piece) {
      if (!run_start) {
        run_start = k - 1;
      } else {
        marked.push_back(k - 1);
      }
      marked.push_back(k);
      last_period = k;
      k += 2;
    } else {
      close_run();
      k += 1;
    }
  }
  close_run();
  remove_flagged(tokens, marked);
}

std::optional<OrdinalSuffix> ordinal_of(Chars w) {
  if (w.size() != 2) return std::nullopt;
  if (chars_eq_ignore_ascii_case(w, "th")) return OrdinalSuffix::Th;
  if (chars_eq_ignore_ascii_case(w, "st")) return OrdinalSuffix::St;
  if (chars_eq_ignore_ascii_case(w, "nd")) return OrdinalSuffix::Nd;
  if (chars_eq_ignore_ascii_case(w, "rd")) return OrdinalSuffix::Rd;
  return std::nullopt;
}

void ordinals(std::vector<Token>& tokens, Chars source) {
  std::vector<size_t> marked;
  for (size_t l = 0; l + 1 < tokens.size(); ++l) {
    Number* num = tokens[l].kind.number();
    const Token& w = tokens[l + 1];
    if (!num || !w.kind.is_word()) continue;
    auto suffix = ordinal_of(token_chars(w, source));
    if (!suffix) continue;
    num->suffix = suffix;
    extend_to(tokens[l], w);
    marked.push_back(l + 1);
  }
  remove_flagged(tokens, marked);
}

// Pass 6: a run of two or more Period tokens becomes one Ellipsis.
void ellipses(std::vector<Token>& tokens) {
  std::vector<size_t> marked;
  size_t i = 0;
  while (i < tokens.size()) {
    if (!is_period(tokens[i])) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < tokens.size() && is_period(tokens[j])) ++j;
    if (j - i >= 2) {
      auto bounds = token_span_bounds(Tokens(tokens.data() + i, j - i));
      tokens[i].kind = TokenKind::punctuation(K::Ellipsis);
      tokens[i].span = span_new(bounds->start, bounds->end);
      for (size_t k = i + 1; k < j; ++k) marked.push_back(k);
    }
    i = j;
  }
  remove_flagged(tokens, marked);
}

bool word_is(const Token& t, Chars source, std::string_view ascii_lower) {
  return t.kind.is_word() && chars_eq_ignore_ascii_case(token_chars(t, source), ascii_lower);
}

// "Mr. Darcy", "Dr. Lee": a capitalised title, its period, white space and a
// word. The period belongs to the title, so it ends no sentence, unless the
// word is capitalised and opens sentences ("to the Dr. Then home"); without
// a dictionary every title joins.
bool is_title_before_name(const std::vector<Token>& tokens, size_t i, Chars source, const WordLookup* words) {
  static constexpr std::string_view kTitles[] = {"mr", "mrs", "ms", "dr", "prof"};
  const Token& t = tokens[i];
  if (!t.kind.is_word() || i + 3 >= tokens.size() || !is_period(tokens[i + 1]) || !tokens[i + 2].kind.is_whitespace() ||
      !tokens[i + 3].kind.is_word())
    return false;
  const Chars w = token_chars(t, source);
  if (w.empty() || w[0] < U'A' || w[0] > U'Z') return false;
  if (!std::any_of(std::begin(kTitles), std::end(kTitles),
                   [&](std::string_view title) { return chars_eq_ignore_ascii_case(w, title); }))
    return false;
  const Chars next = token_chars(tokens[i + 3], source);
  if (!words || next.empty() || !is_uppercase(next[0])) return true;
  const DictWordMetadata* m = lookup_word_metadata(*words, next);
  return !(m && opens_sentence(*m));
}

// The match length of the abbreviation pattern at i: "esp"/"etc"/"vs" then a
// period, or "et", white space, "al", a period. 0 when it does not match.
size_t abbreviation_at(const std::vector<Token>& tokens, size_t i, Chars source, const WordLookup* words) {
  const size_t n = tokens.size();
  const Token& t = tokens[i];
  if (!t.kind.is_word()) return 0;
  if ((word_is(t, source, "esp") || word_is(t, source, "etc") || word_is(t, source, "vs")) && i + 1 < n &&
      is_period(tokens[i + 1]))
    return 2;
  if (is_title_before_name(tokens, i, source, words)) return 2;
  if (word_is(t, source, "et")) {
    size_t j = i + 1;
    while (j < n && tokens[j].kind.is_whitespace()) ++j;
    if (j > i + 1 && j + 1 < n && word_is(tokens[j], source, "al") && is_period(tokens[j + 1])) return j + 2 - i;
  }
  return 0;
}

void abbreviations(std::vector<Token>& tokens, Chars source, const WordLookup* words) {
  std::vector<size_t> marked;
  size_t i = 0;
  while (i < tokens.size()) {
    size_t len = abbreviation_at(tokens, i, source, words);
    if (len == 0) {
      ++i;
      continue;
    }
    auto bounds = token_span_bounds(Tokens(tokens.data() + i, len));
    tokens[i].span = span_new(bounds->start, bounds->end);
    for (size_t k = i + 1; k < i + len; ++k) marked.push_back(k);
    i += len;
  }
  remove_flagged(tokens, marked);
}

constexpr std::array<std::string_view, 106> kTopLevelDomains = {
    "ai",   "app",  "blog", "co", "com",  "dev", "edu",  "gov",  "info", "io",     "me", "mil",  "net",  "org",
    "shop", "tech", "uk",   "us", "xyz",  "jp",  "de",   "fr",   "br",   "it",     "ru", "es",   "pl",   "ca",
    "au",   "cn",   "in",   "nl", "eu",   "ch",  "id",   "at",   "kr",   "cz",     "mx", "be",   "tv",   "se",
    "tr",   "tw",   "al",   "ua", "ir",   "vn",  "cl",   "sk",   "ly",   "cc",     "to", "no",   "fi",   "pt",
    "dk",   "ar",   "hu",   "tk", "gr",   "il",  "news", "ro",   "my",   "biz",    "ie", "za",   "nz",   "sg",
    "ee",   "th",   "pe",   "bg", "hk",   "rs",  "lt",   "link", "ph",   "club",   "si", "site", "mobi", "by",
    "cat",  "wiki", "la",   "ga", "xxx",  "cf",  "hr",   "ng",   "jobs", "online", "kz", "ug",   "gq",   "ae",
    "is",   "lv",   "pro",  "fm", "tips", "ms",  "sa",   "int"};

bool is_top_level_domain(Chars w) {
  for (char32_t c : w)
    if (!is_ascii_letter(c)) return false;
  for (std::string_view d : kTopLevelDomains)
    if (chars_eq_ignore_ascii_case(w, d)) return true;
  return false;
}

bool is_file_extension(Chars w) {
  if (w.empty() || w.size() > 3) return false;
  bool lower = true, upper = true;
  for (char32_t c : w) {
    lower = lower && c >= U'a' && c <= U'z';
    upper = upper && c >= U'A' && c <= U'Z';
  }
  return lower || upper;
}

// The period at c-1 and the word at c stand between white space (or the
// text's edges), or inside round brackets.
bool stands_alone(const std::vector<Token>& tokens, size_t c) {
  const size_t p = c - 1;
  bool before = p == 0 || tokens[p - 1].kind.is_whitespace();
  bool after = c + 1 >= tokens.size() || tokens[c + 1].kind.is_whitespace();
  if (before && after) return true;
  return p > 0 && c + 1 < tokens.size() && tokens[p - 1].kind.is_punctuation_kind(K::OpenRound) &&
         tokens[c + 1].kind.is_punctuation_kind(K::CloseRound);
}

template <class Accepts>
void lone_dotted_words(std::vector<Token>& tokens, Chars source, Accepts accepts, bool skip_after_match) {
  std::vector<size_t> marked;
  size_t c = 1;
  while (c < tokens.size()) {
    const Token& w = tokens[c];
    if (is_period(tokens[c - 1]) && w.kind.is_word() && accepts(token_chars(w, source)) && stands_alone(tokens, c)) {
      tokens[c - 1].kind = TokenKind::unlintable();
      extend_to(tokens[c - 1], w);
      marked.push_back(c);
      c += skip_after_match ? 2 : 1;
      continue;
    }
    ++c;
  }
  remove_flagged(tokens, marked);
}

// A part after a period in a file name: lower case or capitals ("conf",
// "d", "EXE", "6"), never a capitalised word, which is rather a sentence
// typed without its space ("end.Then").
bool name_part(const Token& t, Chars source) {
  if (t.kind.is_number()) return true;
  if (!t.kind.is_word()) return false;
  const Chars w = token_chars(t, source);
  return !(w.size() >= 2 && is_uppercase(w[0]) && is_lowercase(w[1]));
}

bool touch(const Token& a, const Token& b) { return a.span.end == b.span.start; }

// File names with a dot inside ("apt.conf", "setup.exe", "libc.so.6"): a word,
// then one or more periods each with a name part, all touching, become one
// Unlintable token, like a lone extension: the periods end no sentence and the
// parts are no words of the prose. A period not followed by a part stays.
// A token a file path may hold between its slashes.
bool path_piece(const Token& t) {
  if (t.kind.is_word() || t.kind.is_number() || t.kind.is_unlintable() || t.kind.is_character_class()) return true;
  const Punctuation* p = t.kind.punctuation();
  if (!p) return false;
  switch (p->kind) {
    case K::ForwardSlash:
    case K::Period:
    case K::Hyphen:
    case K::Underscore:
    case K::Tilde:
    case K::Asterisk:
    case K::At:
    case K::Plus:
    case K::OpenSquare:  // a glob: rc[0-6].d
    case K::CloseSquare: return true;
    default: return false;
  }
}

// File paths ("/etc/ssh/sshd_config", "~/.ssh/config", "../lib"): from a
// slash, or a tilde or one or two periods and a slash, that starts a word,
// through every touching piece, become one Unlintable token. A period that
// ends the path ends the sentence too.
void file_paths(std::vector<Token>& tokens) {
  std::vector<size_t> marked;
  size_t i = 0;
  while (i < tokens.size()) {
    // "~/", "./" and "../" begin a path as a slash does.
    const Token& lead = tokens[i];
    const bool tilde = lead.kind.is_punctuation_kind(K::Tilde) || is_period(lead) ||
                       (lead.kind.is_punctuation_kind(K::Ellipsis) && lead.span.len() == 2);
    const size_t slash = i + (tilde ? 1 : 0);
    const bool starts =
        slash + 1 < tokens.size() && tokens[slash].kind.is_punctuation_kind(K::ForwardSlash) &&
        (!tilde || touch(tokens[i], tokens[slash])) && touch(tokens[slash], tokens[slash + 1]) &&
        path_piece(tokens[slash + 1]) &&
        (i == 0 || tokens[i - 1].kind.is_whitespace() || tokens[i - 1].kind.is_paragraph_break() ||
         tokens[i - 1].kind.is_punctuation_kind(K::Quote) || tokens[i - 1].kind.is_punctuation_kind(K::OpenRound));
    if (!starts) {
      ++i;
      continue;
    }
    size_t end = slash + 1;
    while (end < tokens.size() && path_piece(tokens[end]) && touch(tokens[end - 1], tokens[end])) ++end;
    while (end > slash + 1 && is_period(tokens[end - 1])) --end;
    // A closing bracket after the path belongs to the text around it: "[see /etc/x]".
    const bool glob = std::any_of(tokens.begin() + slash, tokens.begin() + end,
                                  [](const Token& t) { return t.kind.is_punctuation_kind(K::OpenSquare); });
    if (!glob)
      while (end > slash + 1 && tokens[end - 1].kind.is_punctuation_kind(K::CloseSquare)) --end;
    bool named = false;
    for (size_t k = slash + 1; k < end; ++k)
      named = named || tokens[k].kind.is_word() || tokens[k].kind.is_unlintable();
    if (!named) {
      ++i;
      continue;
    }
    tokens[i].kind = TokenKind::unlintable();
    extend_to(tokens[i], tokens[end - 1]);
    for (size_t k = i + 1; k < end; ++k) marked.push_back(k);
    i = end;
  }
  remove_flagged(tokens, marked);
}

// A period that follows no word begins a name (".service", "*.conf",
// "~/.ssh") rather than ending a sentence.
bool leads_name(const std::vector<Token>& tokens, size_t i) {
  if (!is_period(tokens[i])) return false;
  const TokenKind& before = tokens[i - (i > 0)].kind;
  if (i == 0 || before.is_whitespace() || before.is_paragraph_break()) return true;
  const Punctuation* p = before.punctuation();
  if (!p) return false;
  switch (p->kind) {
    case K::Asterisk:
    case K::At:
    case K::OpenRound:
    case K::OpenSquare:
    case K::Quote:
    case K::ForwardSlash: return true;
    default: return false;
  }
}

void dotted_names(std::vector<Token>& tokens, Chars source) {
  std::vector<size_t> marked;
  size_t i = 0;
  while (i < tokens.size()) {
    size_t end = i + 1;
    if (leads_name(tokens, i) && i + 1 < tokens.size() && touch(tokens[i], tokens[i + 1]) &&
        tokens[i + 1].kind.is_word() && name_part(tokens[i + 1], source))
      end = i + 2;
    if (tokens[i].kind.is_word() || end == i + 2) {
      while (end + 1 < tokens.size() && is_period(tokens[end]) && touch(tokens[end - 1], tokens[end]) &&
             touch(tokens[end], tokens[end + 1]) && name_part(tokens[end + 1], source))
        end += 2;
    } else if (tokens[i].kind.is_number()) {
      // Version numbers: "1.2.3", "3.x", "2.6.x".
      while (end + 1 < tokens.size() && is_period(tokens[end]) && touch(tokens[end - 1], tokens[end]) &&
             touch(tokens[end], tokens[end + 1]) &&
             (tokens[end + 1].kind.is_number() || word_is(tokens[end + 1], source, "x")))
        end += 2;
    }
    if (end == i + 1) {
      ++i;
      continue;
    }
    tokens[i].kind = TokenKind::unlintable();
    extend_to(tokens[i], tokens[end - 1]);
    for (size_t k = i + 1; k < end; ++k) marked.push_back(k);
    i = end;
  }
  remove_flagged(tokens, marked);
}

// The length of a manual-page section in brackets at i ("(8)", "(3p)"): one
// digit 1-9, at most two small letters, all touching; 0 when there is none.
size_t manual_section_at(const std::vector<Token>& tokens, size_t i, Chars source) {
  if (i + 2 >= tokens.size() || !tokens[i].kind.is_punctuation_kind(K::OpenRound)) return 0;
  const Token& n = tokens[i + 1];
  if (!n.kind.is_number() || n.span.len() != 1 || !touch(tokens[i], n)) return 0;
  const char32_t d = source[n.span.start];
  if (d < U'1' || d > U'9') return 0;
  size_t close = i + 2;
  if (tokens[close].kind.is_word() && touch(n, tokens[close])) {
    const Chars w = token_chars(tokens[close], source);
    if (w.size() > 2 || !std::all_of(w.begin(), w.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; })) return 0;
    ++close;
  }
  if (close >= tokens.size() || !tokens[close].kind.is_punctuation_kind(K::CloseRound) ||
      !touch(tokens[close - 1], tokens[close]))
    return 0;
  return close + 1 - i;
}

// Manual-page references ("apt(8)", "im-config(8)", "exim4-config_files(5)",
// "sources.list(5)"): the command's name, its parts joined by hyphens or
// underscores, and the section in brackets, all touching, become one
// Unlintable token. A program's name is no word of the prose.
void manual_page_names(std::vector<Token>& tokens, Chars source) {
  std::vector<size_t> marked;
  size_t i = 0;
  while (i < tokens.size()) {
    const auto piece = [&](const Token& t) { return t.kind.is_word() || t.kind.is_unlintable(); };
    const bool inside_name =
        i > 0 && touch(tokens[i - 1], tokens[i]) &&
        (tokens[i - 1].kind.is_punctuation_kind(K::Hyphen) || tokens[i - 1].kind.is_punctuation_kind(K::Underscore));
    if (!piece(tokens[i]) || inside_name) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end + 1 < tokens.size() &&
           (tokens[end].kind.is_punctuation_kind(K::Hyphen) || tokens[end].kind.is_punctuation_kind(K::Underscore)) &&
           touch(tokens[end - 1], tokens[end]) && touch(tokens[end], tokens[end + 1]) &&
           (piece(tokens[end + 1]) || tokens[end + 1].kind.is_number()))
      end += 2;
    const size_t section =
        end < tokens.size() && touch(tokens[end - 1], tokens[end]) ? manual_section_at(tokens, end, source) : 0;
    if (section == 0) {
      ++i;
      continue;
    }
    end += section;
    tokens[i].kind = TokenKind::unlintable();
    extend_to(tokens[i], tokens[end - 1]);
    for (size_t k = i + 1; k < end; ++k) marked.push_back(k);
    i = end;
  }
  remove_flagged(tokens, marked);
}

// Passes 10-12: three tokens condensed into the first. A triple whose first
// token was already absorbed by the one before is skipped, so no text is lost.
template <class Accepts>
void word_triples(std::vector<Token>& tokens, Accepts accepts) {
  if (tokens.size() < 3) return;
  std::vector<size_t> marked;
  size_t last_accepted = 0;
  for (size_t c = 2; c < tokens.size(); ++c) {
    if (last_accepted != 0 && c - 2 <= last_accepted) continue;
    if (!accepts(c)) continue;
    extend_to(tokens[c - 2], tokens[c]);
    marked.push_back(c - 1);
    marked.push_back(c);
    last_accepted = c;
  }
  remove_flagged(tokens, marked);
}

bool one_letter_word(const Token& t) { return t.kind.is_word() && t.span.len() == 1; }

bool pair_listed(const Token& a, const Token& b, Chars source, std::initializer_list<std::string_view> pairs) {
  char32_t x = ascii_lower(token_chars(a, source)[0]), y = ascii_lower(token_chars(b, source)[0]);
  for (std::string_view p : pairs)
    if (static_cast<char32_t>(p[0]) == x && static_cast<char32_t>(p[1]) == y) return true;
  return false;
}

bool reads(const Token& t, Chars source, char32_t c) { return t.span.len() == 1 && source[t.span.start] == c; }

void quote_twins(std::vector<Token>& tokens, Chars source) {
  const size_t n = tokens.size();
  std::vector<size_t> quotes;
  std::vector<bool> candidate;
  size_t start = 0;
  while (start < n) {
    size_t end = start + 1;
    while (end < n && !tokens[end].kind.is_paragraph_break()) ++end;
    // [start, end) is one paragraph (a break belongs to the one it begins).
    quotes.clear();
    candidate.clear();
    bool seen_word_like = false;
    for (size_t i = start; i < end; ++i) {
      const Token& t = tokens[i];
      // “"”, “'”: a mark alone between typographic quotation marks is the
      // mark named, as a manual names a character; it opens and closes
      // nothing.
      const bool named = t.span.len() == 1 && t.span.start > 0 && t.span.end < source.size() &&
                         source[t.span.start - 1] == U'\u201C' && source[t.span.end] == U'\u201D';
      if (t.kind.is_punctuation_kind(K::Quote) && !named) {
        // A left double quotation mark only ever opens (recent“undo”).
        bool open = i == start || !seen_word_like || reads(t, source, U'\u201C');
        // ONE·"FIELD": a middle dot joins transliterated words as a space would.
        if (!open && t.span.start > 0 && source[t.span.start - 1] == U'\u00B7') open = true;
        if (!open) {
          const TokenKind& prev = tokens[i - 1].kind;
          open = prev.is_whitespace();
          if (const Punctuation* p = prev.punctuation()) {
            switch (p->kind) {
              case K::EnDash:
              case K::EmDash:
              case K::OpenSquare:
              case K::OpenRound:
              case K::OpenCurly:
              case K::Apostrophe:
              case K::LessThan:
              case K::LeftSingleQuote:
              // "0"/"O" and IP="10.0.0.1": values written one after another;
              // label:"feature request", a search's field and its value
              case K::ForwardSlash:
              case K::Colon:
              case K::Equals: open = true; break;
              // "--" typed for a dash: replied Elizabeth--"there are
              case K::Hyphen: open = i >= start + 2 && tokens[i - 2].kind.is_punctuation_kind(K::Hyphen); break;
              default: break;
            }
          }
        }
        quotes.push_back(i);
        candidate.push_back(open);
      }
      if (t.kind.is_word_like()) seen_word_like = true;
    }
    for (size_t q = quotes.size(); q-- > 0;) {
      if (!candidate[q] || q + 1 >= quotes.size()) continue;
      size_t partner = q + 1;
      // “Archive level "Release" files”: a typographic opening mark around a
      // pair of straight ones is closed by the next free closing mark.
      if (tokens[quotes[partner]].kind.punctuation()->quote.twin && reads(tokens[quotes[q]], source, U'\u201C')) {
        while (partner < quotes.size() && (tokens[quotes[partner]].kind.punctuation()->quote.twin ||
                                           !reads(tokens[quotes[partner]], source, U'\u201D')))
          ++partner;
        if (partner == quotes.size()) continue;
      } else if (const std::optional<uint64_t> inner = tokens[quotes[partner]].kind.punctuation()->quote.twin;
                 inner && *inner > quotes[partner]) {
        // `"Tell him to paint a sign with--"no smoking";--so it goes!"`: a
        // quotation inside one written with the same marks; the outer one
        // closes at the next mark that closes rather than opens.
        while (partner < quotes.size()) {
          const std::optional<uint64_t> twin = tokens[quotes[partner]].kind.punctuation()->quote.twin;
          if (!twin || *twin < quotes[partner]) break;
          while (partner < quotes.size() && quotes[partner] <= *twin) ++partner;
        }
        if (partner == quotes.size() || candidate[partner]) continue;
      }
      Punctuation* closing = tokens[quotes[partner]].kind.punctuation();
      if (closing->quote.twin) continue;
      closing->quote.twin = quotes[q];
      tokens[quotes[q]].kind.punctuation()->quote.twin = quotes[partner];
    }
    start = end;
  }
}

}  // namespace

void condense_tokens(std::vector<Token>& tokens, Chars source, const WordLookup* words) {
  merge_runs(tokens, false);
  merge_runs(tokens, true);
  paragraph_breaks(tokens);
  dotted_initialisms(tokens, source, words);
  ordinals(tokens, source);
  ellipses(tokens);
  abbreviations(tokens, source, words);
  lone_dotted_words(tokens, source, is_top_level_domain, false);
  lone_dotted_words(tokens, source, is_file_extension, true);
  file_paths(tokens);
  dotted_names(tokens, source);
  manual_page_names(tokens, source);
  word_triples(tokens, [&](size_t c) {
    const Token& a = tokens[c - 2];
    const Token& b = tokens[c];
    if (!a.kind.is_word() || !b.kind.is_word() || !tokens[c - 1].kind.is_punctuation_kind(K::Semicolon)) return false;
    Chars bw = token_chars(b, source);
    return word_is(a, source, "tl") && (chars_eq_ignore_ascii_case(bw, "dr") || chars_eq_ignore_ascii_case(bw, "drs"));
  });
  word_triples(tokens, [&](size_t c) {
    return one_letter_word(tokens[c - 2]) && one_letter_word(tokens[c]) &&
           tokens[c - 1].kind.is_punctuation_kind(K::Ampersand) &&
           pair_listed(tokens[c - 2], tokens[c], source, {"bb", "bw", "gt", "kr", "qa", "rb", "rd", "rr", "sp"});
  });
  word_triples(tokens, [&](size_t c) {
    return one_letter_word(tokens[c - 2]) && one_letter_word(tokens[c]) &&
           tokens[c - 1].kind.is_punctuation_kind(K::ForwardSlash) &&
           pair_listed(tokens[c - 2], tokens[c], source,
                       {"ac", "bw", "co", "dc", "dl", "io", "jk", "na", "rc", "sn", "yn", "yo"});
  });
  quote_twins(tokens, source);
}

void document_condense(Document& doc, const WordLookup* words) { condense_tokens(doc.tokens, doc.chars(), words); }

}  // namespace parsel
