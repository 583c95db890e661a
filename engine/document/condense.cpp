#include "engine/document/condense.h"

#include <array>
#include <string_view>

#include "engine/document/document.h"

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

// Pass 4. A piece is a one-character Word followed by a Period; consecutive
// pieces become one Word. The pair whose period is the last token is examined
// as well, so a text ending in "U.S.A." is handled. A letter right after an
// apostrophe is an ending ("the 90's.", "mind your p's."), and the period
// after it still ends the sentence.
void dotted_initialisms(std::vector<Token>& tokens) {
  const size_t n = tokens.size();
  if (n < 2) return;
  std::vector<size_t> marked;
  std::optional<size_t> run_start;
  size_t last_period = 0;
  auto close_run = [&] {
    if (run_start) extend_to(tokens[*run_start], tokens[last_period]);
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

// The match length of the abbreviation pattern at i: "esp"/"etc"/"vs" then a
// period, or "et", white space, "al", a period. 0 when it does not match.
size_t abbreviation_at(const std::vector<Token>& tokens, size_t i, Chars source) {
  const size_t n = tokens.size();
  const Token& t = tokens[i];
  if (!t.kind.is_word()) return 0;
  if ((word_is(t, source, "esp") || word_is(t, source, "etc") || word_is(t, source, "vs")) && i + 1 < n &&
      is_period(tokens[i + 1]))
    return 2;
  if (word_is(t, source, "et")) {
    size_t j = i + 1;
    while (j < n && tokens[j].kind.is_whitespace()) ++j;
    if (j > i + 1 && j + 1 < n && word_is(tokens[j], source, "al") && is_period(tokens[j + 1])) return j + 2 - i;
  }
  return 0;
}

void abbreviations(std::vector<Token>& tokens, Chars source) {
  std::vector<size_t> marked;
  size_t i = 0;
  while (i < tokens.size()) {
    size_t len = abbreviation_at(tokens, i, source);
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

void quote_twins(std::vector<Token>& tokens) {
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
      if (t.kind.is_punctuation_kind(K::Quote)) {
        bool open = i == start || !seen_word_like;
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
              case K::LeftSingleQuote: open = true; break;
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
      Punctuation* closing = tokens[quotes[q + 1]].kind.punctuation();
      if (closing->quote.twin) continue;
      closing->quote.twin = quotes[q];
      tokens[quotes[q]].kind.punctuation()->quote.twin = quotes[q + 1];
    }
    start = end;
  }
}

}  // namespace

void condense_tokens(std::vector<Token>& tokens, Chars source) {
  merge_runs(tokens, false);
  merge_runs(tokens, true);
  paragraph_breaks(tokens);
  dotted_initialisms(tokens);
  ordinals(tokens, source);
  ellipses(tokens);
  abbreviations(tokens, source);
  lone_dotted_words(tokens, source, is_top_level_domain, false);
  lone_dotted_words(tokens, source, is_file_extension, true);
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
  quote_twins(tokens);
}

void document_condense(Document& doc) { condense_tokens(doc.tokens, doc.chars()); }

}  // namespace parsel
