/*
 * Parses rule-language source into statements and expression trees, and keeps the results of
 * recent parses. Source text becomes code points, then tokens; StatementParser splits these into
 * lines and hands each line to the function for its keyword, which calls the expression and string
 * parsers. Those parsers take a token slice that starts at their input and return the value with
 * the number of tokens used, so the caller can step on. Faults are thrown as WendleError with a
 * line and column, and the two entry points that take text turn them into results. Shared state is
 * a per-thread nesting counter and a process-wide cache under a lock.
 */
#include "engine/wendle/parser.h"

#include <list>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>

#include "engine/lexing/lexer.h"

namespace parsel {

namespace {

// Line and column, both from 1, of the character at `at`; a position past
// the end is the place just after the last character.
std::pair<uint32_t, uint32_t> place_of(Chars source, uint64_t at) {
  uint32_t line = 1, column = 1;
  for (uint64_t i = 0; i < at && i < source.size(); ++i) {
    if (source[i] == U'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// Scans the source from its start to find the place, which is affordable because it happens once,
// on the way out of a failed parse.
[[noreturn]] void fail(WendleErrorKind kind, std::string text, Chars source, uint64_t at) {
  const auto [line, column] = place_of(source, at);
  throw WendleError{kind, std::move(text), line, column};
}

// A name is one word: a token that goes on the name at once ("not_after",
// "rule2") makes it malformed, not the shorter name before it.
bool name_goes_on(const Token& name, const Token& next) {
  if (next.span.start != name.span.end) return false;
  return next.kind.is_word() || next.kind.is_number() || next.kind.is_punctuation_kind(PunctuationKind::Underscore);
}

// Where the input ran out: just after the last token, or at `fallback`.
uint64_t end_of(Tokens tokens, uint64_t fallback) { return tokens.empty() ? fallback : tokens.back().span.end; }

std::string text_of(const Token& t, Chars source) { return token_text(t, source); }

[[noreturn]] void fail_at_token(WendleErrorKind kind, const Token& t, Chars source) {
  fail(kind, text_of(t, source), source, t.span.start);
}

bool is_punct(const Token& t, PunctuationKind k) { return t.kind.is_punctuation_kind(k); }

size_t skip_spaces(Tokens tokens, size_t i) {
  while (i < tokens.size() && tokens[i].kind.is_space()) ++i;
  return i;
}

WendleExprNode node_of(WendleExprNode::Kind kind) {
  WendleExprNode n;
  n.kind = kind;
  return n;
}

// The depth of the expressions being parsed on this thread; bounded so a
// source of deeply nested brackets gives an error, not a stack overflow.
thread_local int nesting_depth = 0;

// Counts one level for as long as a wendle_parse_expr call is running, so brackets and `!` both
// add depth: in `([a])` the word is parsed at level 3. When the constructor throws, the counter
// has not been raised and the destructor does not run, so the count stays balanced while the error
// unwinds the outer guards.
class NestingGuard {
 public:
  NestingGuard(const Token& at, Chars source) {
    if (nesting_depth >= kWendleMaxNesting) fail(WendleErrorKind::NestingTooDeep, {}, source, at.span.start);
    ++nesting_depth;
  }
  ~NestingGuard() { --nesting_depth; }
  // A copy would lower the counter a second time when destroyed.
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// Parses the group whose opening bracket is tokens[0]. For `[a, b]` the tokens are `[`, `a`, `,`,
// blank, `b`, `]`: the close is at index 5, the inner slice is the 4 tokens from index 1, and
// `consumed` is 6. A Sequence reads its inside as a run of expressions, blanks included; the other
// kinds read a comma-separated list.
WendleExprNode bracketed(Tokens tokens, Chars source, PunctuationKind open, PunctuationKind close,
                         WendleExprNode::Kind kind, size_t& consumed) {
  const auto end = find_matching_close(tokens, 0, open, close);
  if (!end) fail(WendleErrorKind::UnmatchedBrace, {}, source, tokens[0].span.start);
  const Tokens inner = tokens.subspan(1, *end - 1);
  WendleExprNode n = node_of(kind);
  n.children =
      kind == WendleExprNode::Kind::Sequence ? wendle_parse_seq(inner, source) : wendle_parse_list(inner, source);
  consumed = *end + 1;
  return n;
}

// The string at the first non-blank token, when one starts there and closes
// (a quote preceded by an odd number of backslashes does not close it), with
// the number of tokens up to and including its closing quote.
std::optional<std::pair<std::string, size_t>> closed_string(Tokens tokens, Chars source) {
  const size_t open = skip_spaces(tokens, 0);
  if (open >= tokens.size() || !is_punct(tokens[open], PunctuationKind::Quote)) return std::nullopt;
  for (size_t j = open + 1; j < tokens.size(); ++j) {
    if (!is_punct(tokens[j], PunctuationKind::Quote)) continue;
    size_t backslashes = 0;
    // Counts back over the source characters, not the tokens. In `"a\"b"` the middle quote has one
    // backslash before it and is passed over; in `"a\\"` the last quote has two and closes the
    // string.
    for (uint64_t at = tokens[j].span.start; at > 0 && source[at - 1] == U'\\'; --at) ++backslashes;
    if (backslashes % 2 == 1) continue;
    // The value is cut straight from the source between the quotes, so spacing is kept exactly and
    // backslashes stay in the text: no escape is decoded here.
    const Span inner = span_new(tokens[open].span.end, tokens[j].span.start);
    return std::pair<std::string, size_t>{chars_to_utf8(span_content(inner, source)), j + 1};
  }
  return std::nullopt;
}

}  // namespace

std::string wendle_error_place_and_fault(const WendleError& error) {
  if (error.line == 0) return wendle_error_debug(error);
  return "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": " +
         wendle_error_debug(error);
}

std::string wendle_error_debug(const WendleError& error) {
  // Indexed by the numeric value of the kind, so the order must match WendleErrorKind, and a kind
  // added there needs its name added here or the lookup reads past the array.
  static const char* const kNames[] = {"UnsupportedToken",    "EndOfInput",
                                       "UnmatchedBrace",      "ExpectedComma",
                                       "UnexpectedToken",     "ExpectedVariableUndefined",
                                       "InvalidLintKind",     "InvalidReplacementStrategy",
                                       "InvalidScope",        "ExpectedDifferentVariableType",
                                       "UnableToResolveExpr", "NestingTooDeep",
                                       "InvalidHyphenation",  "InvalidPriority",
                                       "InvalidField",        "InvalidCapitalised"};
  std::string out = kNames[static_cast<size_t>(error.kind)];
  if (error.kind == WendleErrorKind::UnsupportedToken || error.kind == WendleErrorKind::UnexpectedToken ||
      error.kind == WendleErrorKind::UnableToResolveExpr) {
    out += "(\"";
    // Works on bytes, read as unsigned so that those of a multi-byte UTF-8 character compare as
    // 0x80 and above and are passed through unchanged.
    for (unsigned char c : error.text) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += char(c);
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\t') {
        out += "\\t";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c < 0x20) {
        static const char hex[] = "0123456789abcdef";
        out += "\\u{";
        if (c >= 16) out += hex[c >> 4];
        out += hex[c & 15];
        out += '}';
      } else {
        out += char(c);
      }
    }
    out += "\")";
  }
  return out;
}

// Returns the index of the close that pairs with the bracket at open_index, or nothing if there is
// none. Only the given pair of kinds is counted: for `((a) b)` the depth goes to 1 at index 1,
// back to 0 at index 3, and index 6 is returned. Other bracket kinds are ignored here and checked
// when the inside is parsed, so in `([)]` the round pair matches and the lone `[` inside then
// fails as UnmatchedBrace.
std::optional<size_t> find_matching_close(Tokens tokens, size_t open_index, PunctuationKind open,
                                          PunctuationKind close) {
  size_t i = skip_spaces(tokens, open_index + 1);
  if (i >= tokens.size()) return std::nullopt;
  int depth = 0;
  for (; i < tokens.size(); ++i) {
    if (is_punct(tokens[i], open)) {
      ++depth;
    } else if (is_punct(tokens[i], close)) {
      if (depth == 0) return i;
      --depth;
    }
  }
  return std::nullopt;
}

// Parses one expression starting exactly at tokens[0] and returns it with the tokens it used, at
// least 1. Leading blanks are not skipped: a blank is itself an expression, Whitespace, so callers
// that do not want it must step over it first.
std::pair<WendleExprNode, size_t> wendle_parse_expr(Tokens tokens, Chars source) {
  using K = WendleExprNode::Kind;
  if (tokens.empty()) fail(WendleErrorKind::EndOfInput, {}, source, source.size());
  const Token& t = tokens[0];
  const NestingGuard nesting(t, source);
  if (t.kind.is_word()) {
    const std::string word = text_of(t, source);
    // Tag names are tried first, then PROG, so a word that upos_from_name accepts cannot be
    // written as a bare literal.
    if (auto tag = upos_from_name(word)) {
      WendleExprNode n = node_of(K::PosTags);
      n.tags.push_back(*tag);
      return {std::move(n), 1};
    }
    if (word == "PROG") return {node_of(K::Progressive), 1};
    WendleExprNode n = node_of(K::Literal);
    n.text = CharString(token_chars(t, source));
    return {std::move(n), 1};
  }
  if (t.kind.is_space()) return {node_of(K::Whitespace), 1};
  if (const Punctuation* p = t.kind.punctuation()) {
    size_t consumed = 0;
    switch (p->kind) {
      case PunctuationKind::Exclamation: {
        if (tokens.size() < 2) fail(WendleErrorKind::EndOfInput, {}, source, t.span.end);
        // Negates only the expression that begins at the very next token. `!a` is Not(a) and uses
        // 2 tokens, while in `! a` the blank is what gets negated and `a` follows as a separate
        // literal.
        auto [inner, used] = wendle_parse_expr(tokens.subspan(1), source);
        WendleExprNode n = node_of(K::Not);
        n.children.push_back(std::move(inner));
        return {std::move(n), used + 1};
      }
      case PunctuationKind::OpenSquare: {
        WendleExprNode n = bracketed(tokens, source, PunctuationKind::OpenSquare, PunctuationKind::CloseSquare,
                                     K::LongestOf, consumed);
        return {std::move(n), consumed};
      }
      case PunctuationKind::OpenRound: {
        WendleExprNode n =
            bracketed(tokens, source, PunctuationKind::OpenRound, PunctuationKind::CloseRound, K::Sequence, consumed);
        return {std::move(n), consumed};
      }
      case PunctuationKind::LessThan: {
        WendleExprNode n =
            bracketed(tokens, source, PunctuationKind::LessThan, PunctuationKind::GreaterThan, K::Within, consumed);
        return {std::move(n), consumed};
      }
      case PunctuationKind::Asterisk: return {node_of(K::AnyToken), 1};
      case PunctuationKind::At:
      case PunctuationKind::Currency:
        // Only the dollar sign introduces a name; this break leaves the switch, so another
        // currency sign becomes an ordinary Punct node below.
        if (p->kind == PunctuationKind::Currency && p->currency != Currency::Dollar) break;
        {
          if (tokens.size() < 2) fail(WendleErrorKind::EndOfInput, {}, source, t.span.end);
          if (!tokens[1].kind.is_word()) fail_at_token(WendleErrorKind::UnexpectedToken, tokens[1], source);
          if (tokens.size() > 2 && name_goes_on(tokens[1], tokens[2]))
            fail_at_token(WendleErrorKind::UnexpectedToken, tokens[2], source);
          // Only the name is stored; whether a referenced expression exists is not checked during
          // parsing.
          WendleExprNode n = node_of(p->kind == PunctuationKind::At ? K::Reference : K::DerivedFrom);
          n.text = CharString(token_chars(tokens[1], source));
          return {std::move(n), 2};
        }
      default: break;
    }
    // Punctuation with no special role matches itself. That includes a comma in a sequence and a
    // closing bracket that no opener claimed.
    WendleExprNode n = node_of(K::Punct);
    n.punct = *p;
    return {std::move(n), 1};
  }
  fail_at_token(WendleErrorKind::UnsupportedToken, t, source);
}

// Reads expressions until the slice is used up. Blanks stay in the result as Whitespace nodes,
// unlike in wendle_parse_list, and the loop ends because each expression uses at least one token.
std::vector<WendleExprNode> wendle_parse_seq(Tokens tokens, Chars source) {
  std::vector<WendleExprNode> nodes;
  size_t i = 0;
  while (i < tokens.size()) {
    auto [node, used] = wendle_parse_expr(tokens.subspan(i), source);
    nodes.push_back(std::move(node));
    i += used;
  }
  return nodes;
}

namespace {
// Reads items separated by commas, dropping blanks around them. An empty slice gives an empty
// list, and a trailing comma is accepted: `a, b,` gives two items. Each item is a single
// parse_item result, so `a b` fails with ExpectedComma at `b`; a phrase has to be wrapped as `(a
// b)`.
template <class Item, class ParseItem>
std::vector<Item> parse_comma_list(Tokens tokens, Chars source, ParseItem parse_item) {
  std::vector<Item> items;
  size_t i = 0;
  while (true) {
    i = skip_spaces(tokens, i);
    if (i >= tokens.size()) break;
    auto [item, used] = parse_item(tokens.subspan(i), source);
    items.push_back(std::move(item));
    i = skip_spaces(tokens, i + used);
    if (i >= tokens.size()) break;
    if (!is_punct(tokens[i], PunctuationKind::Comma))
      fail(WendleErrorKind::ExpectedComma, {}, source, tokens[i].span.start);
    ++i;
  }
  return items;
}
}  // namespace

std::vector<WendleExprNode> wendle_parse_list(Tokens tokens, Chars source) {
  return parse_comma_list<WendleExprNode>(tokens, source, wendle_parse_expr);
}

std::pair<std::string, size_t> wendle_parse_string(Tokens tokens, Chars source) {
  if (auto value = closed_string(tokens, source)) return std::move(*value);
  // Reached only when no closed string was found, to tell three cases apart: nothing left to read,
  // something other than a quote, and a quote that never closes.
  const size_t i = skip_spaces(tokens, 0);
  if (i >= tokens.size()) fail(WendleErrorKind::EndOfInput, {}, source, end_of(tokens, source.size()));
  if (!is_punct(tokens[i], PunctuationKind::Quote)) fail_at_token(WendleErrorKind::UnexpectedToken, tokens[i], source);
  fail(WendleErrorKind::EndOfInput, {}, source, tokens.back().span.end);
}

std::vector<std::string> wendle_parse_string_list(Tokens tokens, Chars source) {
  return parse_comma_list<std::string>(tokens, source, wendle_parse_string);
}

// Makes one simplifying pass and returns whether anything changed; callers repeat it until it
// returns false. Each change removes at least one node, so the repetition ends. `[(a), b]` as a
// whole expression is a Sequence around a LongestOf: the first pass drops the outer Sequence, the
// second turns `(a)` into `a`, and the third finds nothing. Empty groups, and kinds other than
// Sequence and LongestOf, are left as they are once any leading Nots have been stepped through.
bool wendle_optimize(WendleExprNode& node) {
  using K = WendleExprNode::Kind;
  WendleExprNode* n = &node;
  while (n->kind == K::Not && !n->children.empty()) n = &n->children.front();
  if (n->kind != K::Sequence && n->kind != K::LongestOf) return false;
  if (n->children.empty()) return false;
  if (n->children.size() == 1) {
    // The child is moved out first because it lives inside the node being overwritten; assigning
    // it directly would destroy its storage during the move.
    WendleExprNode child = std::move(n->children.front());
    *n = std::move(child);
    return true;
  }
  // A choice between tag sets is the same as one set holding all their tags: `[NOUN, VERB]`
  // becomes a single PosTags node with two tags.
  if (n->kind == K::LongestOf) {
    bool all_tags = true;
    for (const WendleExprNode& c : n->children) all_tags = all_tags && c.kind == K::PosTags;
    if (all_tags) {
      WendleExprNode merged = node_of(K::PosTags);
      for (const WendleExprNode& c : n->children) merged.tags.insert(merged.tags.end(), c.tags.begin(), c.tags.end());
      *n = std::move(merged);
      return true;
    }
  }
  bool changed = false;
  // The call stands to the left of `||` so that it runs for every child; the other way round,
  // children after the first change would be skipped in this pass.
  for (WendleExprNode& c : n->children) changed = wendle_optimize(c) || changed;
  return changed;
}

namespace {

// Statements of one source, parsed line by line, one function per keyword.
class StatementParser {
 public:
  // Keeps views only, so the tokens and characters must outlive the parser.
  StatementParser(Tokens tokens, Chars source) : tokens_(tokens), source_(source) {}

  WendleStatements parse() {
    WendleStatements out;
    size_t i = 0;
    while (true) {
      while (i < tokens_.size() && tokens_[i].kind.is_whitespace()) ++i;
      if (i >= tokens_.size()) break;
      size_t end = i;
      while (end < tokens_.size() && !tokens_[end].kind.is_newline()) ++end;
      // Here `i` is a token that is not whitespace, so the line holds at least one token; the
      // statement functions rely on that when they read tokens_[end - 1]. The first fault throws
      // and abandons the whole source, not just this line.
      WendleStatement st = statement(i, end);
      // The place is set here for all statement kinds, so the keyword functions leave line and
      // column alone.
      std::tie(st.line, st.column) = place_of(source_, tokens_[i].span.start);
      out.push_back(std::move(st));
      i = end;
    }
    return out;
  }

 private:
  using KeywordParser = WendleStatement (StatementParser::*)(size_t start, size_t end) const;
  struct Keyword {
    std::string_view name;
    KeywordParser parse;
  };

  std::string text(size_t at) const { return text_of(tokens_[at], source_); }

  [[noreturn]] void fail_at(WendleErrorKind kind, size_t at) const { fail_at_token(kind, tokens_[at], source_); }

  // The line ran out before the token at `at`.
  [[noreturn]] void fail_line_end(size_t end) const {
    fail(WendleErrorKind::EndOfInput, {}, source_, tokens_[end - 1].span.end);
  }

  // The token at `at` must exist within the line and be a blank.
  void expect_space(size_t at, size_t end) const {
    if (at >= end) fail_line_end(end);
    if (!tokens_[at].kind.is_space()) fail_at(WendleErrorKind::UnexpectedToken, at);
  }

  // A string that may close beyond the line; the statement must continue
  // within the line.
  std::pair<std::string, size_t> string_at(size_t at, size_t end) const {
    if (at >= end) fail_line_end(end);
    auto [value, used] = wendle_parse_string(tokens_.subspan(at), source_);
    const size_t after = at + used;
    // The string is searched for in the whole rest of the source, which separates two faults: one
    // that closes on a later line gives UnexpectedToken at the line break, and one that never
    // closes gives EndOfInput from wendle_parse_string.
    if (after > end) {
      if (end < tokens_.size()) fail_at(WendleErrorKind::UnexpectedToken, end);
      fail(WendleErrorKind::UnexpectedToken, {}, source_, source_.size());
    }
    return {std::move(value), after};
  }

  // Strict about blanks too: a space after the last string of a `test` or `allows` line is an
  // error.
  void expect_line_end(size_t at, size_t end) const {
    if (at < end) fail_at(WendleErrorKind::UnexpectedToken, at);
  }

  WendleStatement statement(size_t start, size_t end) const {
    const Token& first = tokens_[start];
    if (first.kind.is_punctuation_kind(PunctuationKind::Hash)) return comment_statement(start, end);
    if (!first.kind.is_word()) fail_at(WendleErrorKind::UnsupportedToken, start);
    const std::string keyword = text(start);
    // Keywords match exactly, case included. A new statement needs a member function and an entry
    // in kKeywords.
    for (const Keyword& k : kKeywords)
      if (k.name == keyword) return (this->*k.parse)(start, end);
    fail_at(WendleErrorKind::UnexpectedToken, start);
  }

  WendleStatement comment_statement(size_t start, size_t end) const {
    WendleStatement st;
    st.kind = WendleStatement::Kind::Comment;
    // The stored text runs from the `#` itself to the end of the line's last token.
    st.text = chars_to_utf8(span_content(span_new(tokens_[start].span.start, tokens_[end - 1].span.end), source_));
    return st;
  }

  // expr NAME EXPRESSION
  WendleStatement expr_statement(size_t start, size_t end) const {
    WendleStatement st;
    expect_space(start + 1, end);
    if (start + 2 >= end) fail_line_end(end);
    st.kind = WendleStatement::Kind::DefineExpr;
    if (!tokens_[start + 2].kind.is_word()) fail_at(WendleErrorKind::UnexpectedToken, start + 2);
    // The name must be followed by a blank or the end of the line, so `expr not_after` fails at
    // the underscore instead of defining `not`.
    if (start + 3 < end) expect_space(start + 3, end);
    st.name = text(start + 2);
    st.expr.kind = WendleExprNode::Kind::Sequence;
    // `expr NAME` with nothing after it is accepted and gives an empty Sequence. The slice runs to
    // the line's end, so blanks after the expression become part of it.
    if (start + 4 < end) st.expr.children = wendle_parse_seq(tokens_.subspan(start + 4, end - (start + 4)), source_);
    return st;
  }

  // let NAME "TEXT" | let NAME ["A", "B"]
  WendleStatement let_statement(size_t start, size_t end) const {
    WendleStatement st;
    expect_space(start + 1, end);
    if (start + 2 >= end) fail_line_end(end);
    st.kind = WendleStatement::Kind::Let;
    if (!tokens_[start + 2].kind.is_word()) fail_at(WendleErrorKind::UnexpectedToken, start + 2);
    st.name = text(start + 2);
    expect_space(start + 3, end);
    const size_t at = start + 4;
    if (at >= end) fail_line_end(end);
    const Tokens line = tokens_.subspan(at, end - at);
    // Only this line's tokens are searched, so a string cannot run over a line break here. A quote
    // left open on the line falls through to the bracket check and is reported as UnexpectedToken.
    if (auto string_value = closed_string(line, source_)) {
      const size_t used = string_value->second;
      for (size_t j = used; j < line.size(); ++j)
        if (!line[j].kind.is_space()) fail_at(WendleErrorKind::UnexpectedToken, at + used);
      st.value.text = std::move(string_value->first);
      return st;
    }
    if (!line.front().kind.is_punctuation_kind(PunctuationKind::OpenSquare))
      fail_at(WendleErrorKind::UnexpectedToken, at);
    const auto close = find_matching_close(line, 0, PunctuationKind::OpenSquare, PunctuationKind::CloseSquare);
    if (!close) fail(WendleErrorKind::UnmatchedBrace, {}, source_, line.front().span.start);
    st.value.is_list = true;
    for (std::string& item : wendle_parse_string_list(line.subspan(1, *close - 1), source_)) {
      WendleValue v;
      v.text = std::move(item);
      st.value.items.push_back(std::move(v));
    }
    return st;
  }

  // test "INPUT" "EXPECTED"
  WendleStatement test_statement(size_t start, size_t end) const {
    WendleStatement st;
    st.kind = WendleStatement::Kind::Test;
    // wendle_parse_string skips leading blanks itself, so no blank is demanded after the keyword,
    // only between the two strings.
    auto [input, after] = string_at(start + 1, end);
    expect_space(after, end);
    auto [expected, after2] = string_at(after + 1, end);
    expect_line_end(after2, end);
    st.text = std::move(input);
    st.expected = std::move(expected);
    return st;
  }

  // allows "TEXT"
  WendleStatement allows_statement(size_t start, size_t end) const {
    WendleStatement st;
    st.kind = WendleStatement::Kind::Allows;
    auto [allowed, after] = string_at(start + 1, end);
    expect_line_end(after, end);
    st.text = std::move(allowed);
    return st;
  }

  static constexpr Keyword kKeywords[] = {
      {"expr", &StatementParser::expr_statement},
      {"let", &StatementParser::let_statement},
      {"test", &StatementParser::test_statement},
      {"allows", &StatementParser::allows_statement},
  };

  Tokens tokens_;
  Chars source_;
};

WendleStatements parse_source(std::string_view text, bool optimize) {
  const std::vector<char32_t> chars = utf8_to_chars(text);
  const Chars source(chars.data(), chars.size());
  const std::vector<Token> tokens = lex_tokens(source);
  WendleStatements statements = StatementParser(Tokens(tokens.data(), tokens.size()), source).parse();
  if (optimize) {
    // Runs passes over all the definitions until one pass changes none of them. Afterwards the
    // root of a definition may no longer be a Sequence: a lone word ends up as a plain Literal.
    bool changed = true;
    while (changed) {
      changed = false;
      for (WendleStatement& st : statements)
        if (st.kind == WendleStatement::Kind::DefineExpr) changed = wendle_optimize(st.expr) || changed;
    }
  }
  return statements;
}

// Process-wide: (source, flag) -> parsed statements, while someone holds them.
// Insertion order decides eviction (lookups do not refresh); the embedded
// sources never reach the limit.
class ParseCache {
 public:
  SharedStatements find(const std::string& text, bool optimize) const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(Key{text, optimize});
    // The cache holds weak pointers, so an entry whose statements have been released yields null
    // and counts as a miss. The dead entry stays, and is counted by size(), until it is replaced
    // or evicted.
    return it == entries_.end() ? nullptr : it->second.value.lock();
  }

  // Keeps entries_ and order_ holding the same keys. A key already present, because its statements
  // expired or another thread parsed the same text meanwhile, is removed and added again at the
  // back, without evicting anything else.
  void insert(std::string text, bool optimize, SharedStatements value) {
    std::unique_lock lock(mutex_);
    Key key{std::move(text), optimize};
    if (auto it = entries_.find(key); it != entries_.end()) {
      // The list node goes first because its iterator is stored in the map entry erased next.
      order_.erase(it->second.position);
      entries_.erase(it);
    } else if (entries_.size() >= kWendleParseCacheCapacity && !order_.empty()) {
      // The map erase reads the key from the front of the list, so it has to come before pop_front
      // destroys it.
      entries_.erase(order_.front());
      order_.pop_front();
    }
    order_.push_back(key);
    entries_.emplace(std::move(key), Entry{std::move(value), std::prev(order_.end())});
  }

  size_t size() const {
    std::shared_lock lock(mutex_);
    return entries_.size();
  }

 private:
  struct Key {
    std::string text;
    bool optimize;
    friend bool operator<(const Key& a, const Key& b) {
      // The flag is compared first, and the texts only when the flags are equal.
      return a.optimize != b.optimize ? a.optimize < b.optimize : a.text < b.text;
    }
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Entry {
    std::weak_ptr<const WendleStatements> value;
    // Stays valid while other keys come and go, as std::list iterators do, and lets a replaced key
    // leave the order without a search.
    std::list<Key>::iterator position;
  };
  mutable std::shared_mutex mutex_;
  std::map<Key, Entry> entries_;
  std::list<Key> order_;
};

ParseCache& parse_cache() {
  // Built on first use; C++ makes that initialisation safe when several threads arrive at once.
  static ParseCache cache;
  return cache;
}

}  // namespace

// Looks in the cache, and parses outside its lock on a miss, so two threads may parse the same
// text at once; each gets a valid result and the later insert stays. The caller must hold the
// returned pointer for later calls to hit. Failures are not cached, so a faulty source is parsed
// again each time.
WendleResult<SharedStatements> wendle_parse_statements(std::string_view source, bool optimize) {
  const std::string text(source);
  if (SharedStatements hit = parse_cache().find(text, optimize)) return hit;
  try {
    auto parsed = std::make_shared<const WendleStatements>(parse_source(text, optimize));
    parse_cache().insert(text, optimize, parsed);
    return SharedStatements(parsed);
  } catch (const WendleError& e) {
    return e;
  }
}

// Parses the whole text as one sequence, without the cache. With `optimize` the root may change
// kind: `[a]` starts as a Sequence holding a LongestOf, and two passes reduce it to the Literal
// `a`.
WendleResult<WendleExprNode> wendle_parse_expr_str(std::string_view text, bool optimize) {
  try {
    const std::vector<char32_t> chars = utf8_to_chars(text);
    const Chars source(chars.data(), chars.size());
    const std::vector<Token> tokens = lex_tokens(source);
    WendleExprNode root;
    root.kind = WendleExprNode::Kind::Sequence;
    root.children = wendle_parse_seq(Tokens(tokens.data(), tokens.size()), source);
    if (optimize)
      while (wendle_optimize(root)) {
      }
    return root;
  } catch (const WendleError& e) {
    return e;
  }
}

size_t wendle_parse_cache_size() { return parse_cache().size(); }

}  // namespace parsel
