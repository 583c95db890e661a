/*
 * Turns tokens into short strings that tests can compare, and checks their spans. The list
 * functions call `token_summary` for each token, so one format serves them all.
 */
#include "engine/support/token_dump.h"

#include <sstream>

using namespace parsel;

std::string token_summary(const Token& t, Chars source) {
  std::ostringstream o;
  o << token_kind_tag_name(t.kind.tag());
  if (const Punctuation* p = t.kind.punctuation()) o << '.' << punctuation_kind_name(p->kind);
  if (t.kind.is_space() || t.kind.is_newline()) o << '(' << t.kind.count() << ')';
  // A decimal 1500 with precision 3 adds "=1500/r10/p3" after the tag name.
  if (const Number* n = t.kind.number()) o << '=' << number_display(*n) << "/r" << n->radix << "/p" << n->precision;
  // An empty span has no text to show, so its position is printed instead. Spaces and newlines
  // show only the count written above.
  if (t.span.is_empty()) {
    o << '@' << t.span.start;
  } else if (!t.kind.is_space() && !t.kind.is_newline()) {
    o << ':' << token_text(t, source);
  }
  return o.str();
}

std::vector<std::string> token_summaries(const std::vector<Token>& tokens, Chars source) {
  std::vector<std::string> out;
  for (const Token& t : tokens) out.push_back(token_summary(t, source));
  return out;
}

std::vector<std::string> token_summaries_no_space(const std::vector<Token>& tokens, Chars source) {
  std::vector<std::string> out;
  for (const Token& t : tokens)
    if (!t.kind.is_whitespace()) out.push_back(token_summary(t, source));
  return out;
}

std::vector<char32_t> chars_of(const std::string& utf8) { return utf8_to_chars(utf8); }

// Gaps between tokens and empty spans pass; only reversed, out-of-range or overlapping spans are
// reported. Spans 0–3 and 2–5 give "token 1 starts at 2 before 3".
std::string span_invariant_fault(const std::vector<Token>& tokens, size_t source_len) {
  uint64_t last_end = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Span s = tokens[i].span;
    std::ostringstream o;
    // The reversed check comes first, so the later branches can rely on start <= end.
    if (s.start > s.end)
      o << "token " << i << " has start > end";
    else if (s.end > source_len)
      o << "token " << i << " ends at " << s.end << " past " << source_len;
    else if (s.start < last_end)
      o << "token " << i << " starts at " << s.start << " before " << last_end;
    if (!o.str().empty()) return o.str();
    last_end = s.end;
  }
  return "";
}
