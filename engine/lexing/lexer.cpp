#include "engine/lexing/lexer.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/chars.h"
#include "engine/lexing/char_class.h"
#include "engine/text/number.h"
#include "engine/text/punctuation.h"

namespace parsel {

namespace {

bool is_host_char(char32_t c) { return is_ascii_alnum(c) || c == U'-' || c == U'.'; }
// The low opening mark („) of German and other languages quotes as the
// others do; its closing mark is one of theirs („Ruf der Wildnis“).
bool is_quote_char(char32_t c) { return c == U'"' || c == 0x201C || c == 0x201D || c == 0x201E; }
bool is_scheme_char(char32_t c) { return is_ascii_alnum(c) || c == U'+' || c == U'-' || c == U'.'; }

bool in_list(char32_t c, std::u32string_view list) { return list.find(c) != std::u32string_view::npos; }

// '%' and two hex digits at i.
bool percent_escape_at(Chars s, size_t i) {
  return i + 2 < s.size() + 0 && s[i] == U'%' && is_ascii_hex_digit(s[i + 1]) && is_ascii_hex_digit(s[i + 2]);
}

size_t run_of(Chars rest, char32_t c) {
  size_t k = 0;
  while (k < rest.size() && rest[k] == c) ++k;
  return k;
}

// End (exclusive) of the host-like run [A-Za-z0-9.-] from i.
size_t host_run_end(Chars s, size_t i) {
  while (i < s.size() && is_host_char(s[i])) ++i;
  return i;
}

std::optional<LexMatch> lex_character_class(Chars rest) {
  if (rest.size() < 2 || rest[0] != U'[') return std::nullopt;
  size_t i = 1, items = 0;
  while (i < rest.size() && is_alphanumeric(rest[i])) {
    ++i;
    if (i + 1 < rest.size() && rest[i] == U'-' && is_alphanumeric(rest[i + 1])) i += 2;
    ++items;
  }
  if (items == 0 || i >= rest.size() || rest[i] != U']') return std::nullopt;
  return LexMatch{TokenKind::character_class(), i + 1};
}

std::optional<LexMatch> lex_short_s_word(Chars rest) {
  if (rest.size() < 2 || !is_ascii_alnum(rest[0])) return std::nullopt;
  size_t len;
  if (rest[1] == U's') {
    len = 2;
  } else if (rest[1] == U'\'' && rest.size() >= 3 && rest[2] == U's') {
    len = 3;
  } else {
    return std::nullopt;
  }
  if (len < rest.size() && is_ascii_alnum(rest[len])) return std::nullopt;
  return LexMatch{TokenKind::word(), len};
}

std::optional<LexMatch> lex_decade(Chars rest) {
  if (rest.size() < 5) return std::nullopt;
  if ((rest[0] == U'1' || rest[0] == U'2') && is_ascii_digit(rest[1]) && is_ascii_digit(rest[2]) && rest[3] == U'0' &&
      rest[4] == U's')
    return LexMatch{TokenKind::decade(), 5};
  return std::nullopt;
}

// Remembers where a failed scan ended, so later start positions inside the
// same run are not scanned again (keeps lexing linear on long runs).
struct Watermarks {
  uint64_t url_fails_before = 0;       // URL scheme scans from p < this fail
  uint64_t hostname_fails_before = 0;  // host-name scans from p < this fail
};

// URL with the scheme check split out, so the caller can record failures.
// Returns the match, or sets `scheme_fail_end` to where the failing scan
// stopped when the scheme part itself fails.
std::optional<LexMatch> lex_url_impl(Chars rest, size_t* scheme_fail_end) {
  if (rest.size() < 2 || !is_ascii_letter(rest[0])) return std::nullopt;
  size_t i = 1;
  while (i < rest.size() && is_scheme_char(rest[i])) ++i;
  if (i >= rest.size() || rest[i] != U':' || i + 2 >= rest.size() + 0 || rest[i + 1] != U'/' || rest[i + 2] != U'/') {
    if (scheme_fail_end) *scheme_fail_end = i;
    return std::nullopt;
  }
  const size_t a = i + 3;  // first character of the authority-and-rest
  size_t pos = a;

  // User information is looked for only inside the authority: up to the
  // first '/', '?', '#' or white space.
  size_t at = std::u32string_view::npos;
  for (size_t k = a; k < rest.size(); ++k) {
    char32_t c = rest[k];
    if (c == U'/' || c == U'?' || c == U'#' || is_white_space(c)) break;
    if (c == U'@') {
      at = k;
      break;
    }
  }
  bool authority = true;
  if (at != std::u32string_view::npos) {
    auto part_ok = [&](size_t from, size_t to) {
      for (size_t k = from; k < to;) {
        if (percent_escape_at(rest.first(to), k)) {
          k += 3;
          continue;
        }
        char32_t c = rest[k];
        if (!is_ascii_alnum(c) && !in_list(c, U"'()*+,-.!$_&;=?")) return false;
        ++k;
      }
      return true;
    };
    if (at == a) {
      pos = at + 1;
    } else {
      size_t colon = at;
      for (size_t k = a; k < at; ++k)
        if (rest[k] == U':') {
          colon = k;
          break;
        }
      bool ok = part_ok(a, colon) && (colon == at || part_ok(colon + 1, at));
      if (ok) {
        pos = at + 1;
      } else {
        authority = false;
      }
    }
  }
  if (authority && pos < rest.size() && is_ascii_alnum(rest[pos])) {
    pos = host_run_end(rest, pos);
    if (pos + 1 < rest.size() && rest[pos] == U':' && is_ascii_digit(rest[pos + 1])) {
      ++pos;
      while (pos < rest.size() && is_ascii_digit(rest[pos])) ++pos;
    }
  } else {
    pos = a;
  }
  while (pos < rest.size() && rest[pos] == U'/') {
    ++pos;
    while (pos < rest.size()) {
      if (percent_escape_at(rest, pos)) {
        pos += 3;
        continue;
      }
      char32_t c = rest[pos];
      if (is_ascii_alnum(c) || in_list(c, U"'()*+,-.!$_#&/:;=?@")) {
        ++pos;
        continue;
      }
      break;
    }
  }
  return LexMatch{TokenKind::url(), pos};
}

std::optional<LexMatch> lex_hostname_impl(Chars rest, size_t* fail_end) {
  if (rest.empty() || !is_ascii_alnum(rest[0])) return std::nullopt;
  size_t end = host_run_end(rest, 0);
  if (fail_end) *fail_end = end;
  if (end < 2 || rest[end - 1] == U'.') return std::nullopt;
  bool inner_dot = false;
  for (size_t k = 1; k + 1 < end; ++k)
    if (rest[k] == U'.') {
      inner_dot = true;
      break;
    }
  if (!inner_dot) return std::nullopt;
  auto ends_with = [&](std::u32string_view suffix) {
    if (end < suffix.size()) return false;
    for (size_t k = 0; k < suffix.size(); ++k)
      if (rest[end - suffix.size() + k] != suffix[k]) return false;
    return true;
  };
  static constexpr std::u32string_view kThree[] = {U"com", U"net", U"org", U"edu", U"gov", U"mil", U"txt"};
  static constexpr std::u32string_view kTwo[] = {U"io", U"co", U"us", U"uk", U"de", U"ca", U"au", U"jp"};
  bool ok = false;
  for (auto s : kThree) ok = ok || ends_with(s);
  for (auto s : kTwo) ok = ok || ends_with(s);
  if (!ok) return std::nullopt;
  return LexMatch{TokenKind::hostname(), end};
}

// from_chars leaves the value untouched when it is out of range; the literal
// then reads as infinity when its magnitude is huge and as zero when tiny.
double out_of_range_value(const std::string& lit) {
  size_t i = 0;
  int64_t magnitude = 0;  // decimal exponent of the first significant digit
  bool seen = false;
  while (i < lit.size() && lit[i] >= '0' && lit[i] <= '9') {
    if (seen || lit[i] != '0') {
      if (seen) ++magnitude;
      seen = true;
    }
    ++i;
  }
  if (i < lit.size() && lit[i] == '.') {
    ++i;
    while (i < lit.size() && lit[i] >= '0' && lit[i] <= '9') {
      if (!seen) {
        --magnitude;
        if (lit[i] != '0') seen = true;
      }
      ++i;
    }
  }
  if (!seen) return 0.0;
  if (i < lit.size() && (lit[i] == 'e' || lit[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < lit.size() && (lit[i] == '+' || lit[i] == '-')) neg = lit[i++] == '-';
    int64_t e = 0;
    while (i < lit.size() && lit[i] >= '0' && lit[i] <= '9') {
      if (e < 1000000000) e = e * 10 + (lit[i] - '0');
      ++i;
    }
    magnitude += neg ? -e : e;
  }
  return magnitude > 0 ? HUGE_VAL : 0.0;
}

}  // namespace

std::optional<LexMatch> lex_hex_number(Chars rest) {
  if (rest.size() < 3 || rest[0] != U'0' || rest[1] != U'x' || !is_ascii_hex_digit(rest[2])) return std::nullopt;
  size_t i = 2;
  uint64_t value = 0;
  bool overflow = false;
  while (i < rest.size() && is_ascii_hex_digit(rest[i])) {
    char32_t c = rest[i];
    const uint64_t d = static_cast<uint64_t>(hex_digit_value(c));
    if (value > (UINT64_MAX >> 4)) overflow = true;
    value = (value << 4) | d;
    ++i;
  }
  if (i < rest.size() && (is_ascii_letter(rest[i]) || is_alphanumeric(rest[i]))) return std::nullopt;
  if (overflow) return std::nullopt;
  return LexMatch{TokenKind::number(Number{static_cast<double>(value), std::nullopt, 16, 0}), i};
}

// The longest prefix that reads as a decimal literal (digits, optional '.'
// and fraction digits, optional exponent), without a trailing '.', found in
// one scan: the same answer as shrinking the candidate one character at a
// time, without the quadratic cost.
std::optional<LexMatch> lex_number(Chars rest) {
  if (rest.empty() || !is_ascii_digit(rest[0])) return std::nullopt;  // other numerics never parse
  size_t i = 0;
  while (i < rest.size() && is_ascii_digit(rest[i])) ++i;
  size_t best = i;  // longest valid prefix so far
  std::optional<size_t> dot;
  if (i < rest.size() && rest[i] == U'.') {
    dot = i;
    size_t j = i + 1;
    while (j < rest.size() && is_ascii_digit(rest[j])) ++j;
    i = j;
    if (j > *dot + 1) best = j;  // "3." alone is not kept: its '.' is dropped
  }
  // An exponent may follow "3", "3.5" or "3." (the latter then keeps its '.').
  if (i < rest.size() && (rest[i] == U'e' || rest[i] == U'E')) {
    size_t j = i + 1;
    if (j < rest.size() && (rest[j] == U'+' || rest[j] == U'-')) ++j;
    size_t digits_start = j;
    while (j < rest.size() && is_ascii_digit(rest[j])) ++j;
    if (j > digits_start) best = j;
  }
  // Read the value from the ASCII digits of the accepted prefix.
  thread_local std::string buf;
  buf.clear();
  for (size_t k = 0; k < best; ++k) buf.push_back(static_cast<char>(rest[k]));
  double value = 0;
  auto r = std::from_chars(buf.data(), buf.data() + buf.size(), value);
  if (r.ec == std::errc::result_out_of_range) value = out_of_range_value(buf);
  uint64_t precision = 0;
  if (dot && *dot < best) precision = best - *dot - 1;
  // A precision the lexer records must stay displayable.
  if (precision > kMaxNumberPrecision) precision = kMaxNumberPrecision;
  return LexMatch{TokenKind::number(Number{value, std::nullopt, 10, precision}), best};
}

std::optional<LexMatch> lex_url(Chars rest) { return lex_url_impl(rest, nullptr); }

std::optional<LexMatch> lex_email_address(Chars all) {
  Chars rest = all.first(std::min<size_t>(all.size(), 254));
  bool quoted = false;
  size_t at = 0;
  bool found = false;
  for (size_t k = 0; k < rest.size(); ++k) {
    char32_t c = rest[k];
    if (c == U'"') {
      quoted = !quoted;
    } else if (!quoted && c == U' ') {
      return std::nullopt;
    } else if (!quoted && c == U'@') {
      at = k;
      found = true;
      break;
    }
  }
  if (!found || at == 0 || at > 64) return std::nullopt;
  Chars local = rest.first(at);
  auto ascii_special = [](char32_t c) { return in_list(c, U"!#$%&'*+-/=?^_`{|}~"); };
  if (local.size() >= 2 && local.front() == U'"' && local.back() == U'"') {
    for (size_t k = 1; k + 1 < local.size(); ++k) {
      char32_t c = local[k];
      if (c == U'\\') {
        ++k;  // escapes the next character, whatever it is
        continue;
      }
      if (is_ascii_alnum(c) || c >= 0x80 || c == U' ' || ascii_special(c) || in_list(c, U".(),:;<>@[]")) continue;
      return std::nullopt;
    }
  } else {
    if (local.front() == U'.' || local.back() == U'.') return std::nullopt;
    for (size_t k = 0; k < local.size(); ++k) {
      char32_t c = local[k];
      if (c == U'.' && k + 1 < local.size() && local[k + 1] == U'.') return std::nullopt;
      if (is_ascii_alnum(c) || c >= 0x80 || ascii_special(c) || c == U'.') continue;
      return std::nullopt;
    }
  }
  size_t d = at + 1;
  if (d >= rest.size() || !is_ascii_alnum(rest[d])) return std::nullopt;
  size_t end = host_run_end(rest, d);
  return LexMatch{TokenKind::email_address(), end};
}

std::optional<LexMatch> lex_hostname(Chars rest) { return lex_hostname_impl(rest, nullptr); }

std::optional<LexMatch> lex_word(Chars rest) {
  size_t i = 0;
  while (i < rest.size()) {
    char32_t c = rest[i];
    if (is_word_char(c) || is_ascii_digit(c) || c == U'\'' || c == 0x2019) {
      ++i;
      continue;
    }
    break;
  }
  while (i > 0 && (rest[i - 1] == U'\'' || rest[i - 1] == 0x2019)) --i;
  if (i == 0) return std::nullopt;
  return LexMatch{TokenKind::word(), i};
}

void lex_append(Chars chars, uint64_t offset, bool character_classes, std::vector<Token>& out) {
  const size_t n = chars.size();
  Watermarks marks;
  size_t p = 0;
  while (p < n) {
    Chars rest = chars.subspan(p);
    const char32_t c = rest[0];
    std::optional<LexMatch> m;
    if (character_classes && c == U'[') m = lex_character_class(rest);
    if (!m && is_quote_char(c)) m = LexMatch{TokenKind::punctuation(Punctuation::quote_mark()), 1};
    if (!m) {
      if (auto punct = punctuation_from_char(c)) m = LexMatch{TokenKind::punctuation(*punct), 1};
    }
    if (!m && c == U'\t') {
      size_t k = run_of(rest, U'\t');
      m = LexMatch{TokenKind::space(2 * k), k};
    }
    if (!m && c == U' ') {
      size_t k = run_of(rest, U' ');
      m = LexMatch{TokenKind::space(k), k};
    }
    if (!m && c == U'\n') {
      size_t k = run_of(rest, U'\n');
      m = LexMatch{TokenKind::newline(k), k};
    }
    if (!m) m = lex_short_s_word(rest);
    if (!m) m = lex_hex_number(rest);
    if (!m) m = lex_decade(rest);
    if (!m) m = lex_number(rest);
    if (!m && p >= marks.url_fails_before) {
      size_t fail_end = 0;
      m = lex_url_impl(rest, &fail_end);
      if (!m && fail_end > 0) marks.url_fails_before = p + fail_end;
    }
    if (!m) m = lex_email_address(rest);
    if (!m && p >= marks.hostname_fails_before) {
      size_t fail_end = 0;
      m = lex_hostname_impl(rest, &fail_end);
      if (!m && fail_end > 0) marks.hostname_fails_before = p + fail_end;
    }
    if (!m) m = lex_word(rest);
    if (!m) m = LexMatch{TokenKind::unlintable(), 1};
    out.push_back(Token{std::move(m->kind), Span{offset + p, offset + p + m->len}});
    p += m->len;
  }
}

std::vector<Token> lex_to_end(Chars chars) {
  std::vector<Token> out;
  out.reserve(chars.size() / 2 + 4);
  lex_append(chars, 0, true, out);
  return out;
}

std::vector<Token> lex_tokens(Chars chars) {
  std::vector<Token> out;
  out.reserve(chars.size() / 2 + 4);
  lex_append(chars, 0, false, out);
  return out;
}

}  // namespace parsel
