#include "engine/parsers/wiki_links.h"

namespace parsel {

namespace {

bool is_open(const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::OpenSquare); }
bool is_close(const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::CloseSquare); }
bool is_pipe(const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::Pipe); }
bool is_barrier(const Token& t) { return t.kind.is_newline() || t.kind.is_paragraph_break(); }
bool is_backslash(const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::Backslash); }

// "[[" at k, unless an odd number of backslashes runs up to it: "\[[" is a
// link after an escaped backslash, "\[[" with one backslash is text.
bool opens_at(const std::vector<Token>& tokens, size_t k) {
  if (k + 1 >= tokens.size() || !is_open(tokens[k]) || !is_open(tokens[k + 1])) return false;
  size_t backslashes = 0;
  while (backslashes < k && is_backslash(tokens[k - backslashes - 1]) &&
         tokens[k - backslashes - 1].span.end == tokens[k - backslashes].span.start)
    ++backslashes;
  return backslashes % 2 == 0;
}

void remove_flagged(std::vector<Token>& tokens, const std::vector<bool>& marked) {
  std::vector<size_t> indices;
  for (size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) indices.push_back(i);
  remove_marked_tokens(tokens, indices);
}

// "[[target|label]]": keep the label. For each pipe, the opening "[[" is the
// nearest one before it with no line break and no closed link in between;
// the closing "]]" is the first one after it, with no line break before it.
void strip_labelled(std::vector<Token>& tokens) {
  const size_t n = tokens.size();
  if (n < 3) return;
  // next_close[i]: first e >= i with tokens e, e+1 both "]"; next_barrier[i]:
  // first line break at or after i.
  std::vector<size_t> next_close(n + 1, n), next_barrier(n + 1, n);
  for (size_t i = n; i-- > 0;) {
    next_close[i] = (i + 1 < n && is_close(tokens[i]) && is_close(tokens[i + 1])) ? i : next_close[i + 1];
    next_barrier[i] = is_barrier(tokens[i]) ? i : next_barrier[i + 1];
  }
  std::vector<bool> marked(n, false);
  bool any = false;
  size_t open = n;  // start of the nearest usable "[[", n when none
  for (size_t t = 0; t < n; ++t) {
    const Token& tok = tokens[t];
    if (is_barrier(tok)) {
      open = n;
      continue;
    }
    if (t + 1 < n && is_close(tok) && is_close(tokens[t + 1])) open = n;  // a closed link is never crossed
    if (t >= 1 && is_open(tokens[t - 1]) && is_open(tok)) {
      if (opens_at(tokens, t - 1)) open = t - 1;
      continue;
    }
    if (!is_pipe(tok) || t < 2 || open == n || open + 1 >= t) continue;
    size_t e = t + 1 <= n ? next_close[t + 1] : n;
    if (e >= n || next_barrier[t + 1] < e) continue;
    for (size_t k = open; k <= t; ++k) marked[k] = true;
    marked[e] = marked[e + 1] = true;
    any = true;
  }
  if (any) remove_flagged(tokens, marked);
}

// "[[target]]": drop the brackets, keep the target.
void strip_unlabelled(std::vector<Token>& tokens) {
  const size_t n = tokens.size();
  std::vector<bool> marked(n, false);
  bool any = false, open = false;
  size_t start = 0;
  for (size_t k = 0; k + 1 < n; ++k) {
    if (!open) {
      if (opens_at(tokens, k)) {
        open = true;
        start = k;
      }
      continue;
    }
    if (is_barrier(tokens[k])) {
      open = false;
      continue;
    }
    if (k > start + 1 && is_close(tokens[k]) && is_close(tokens[k + 1])) {
      marked[start] = marked[start + 1] = marked[k] = marked[k + 1] = true;
      any = true;
      open = false;
    }
  }
  if (any) remove_flagged(tokens, marked);
}

}  // namespace

void strip_wiki_link_brackets(std::vector<Token>& tokens) {
  bool any_open = false;
  for (size_t i = 0; i + 1 < tokens.size() && !any_open; ++i) any_open = opens_at(tokens, i);
  if (!any_open) return;
  strip_labelled(tokens);
  strip_unlabelled(tokens);
}

}  // namespace parsel
