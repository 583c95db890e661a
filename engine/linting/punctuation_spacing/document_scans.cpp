#include "engine/linting/punctuation_spacing/document_scans.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/spell/dictionary.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

// A linter with nothing to hold: the scan function and its description.
using Scan = std::vector<Lint> (*)(const Document& document);

class ScanRule final : public Linter {
 public:
  ScanRule(Scan scan, std::string_view description, bool paragraph_local)
      : scan_(scan), description_(description), paragraph_local_(paragraph_local) {}
  std::vector<Lint> lint(const Document& document) override { return scan_(document); }
  std::string_view description() const override { return description_; }
  bool paragraph_local() const override { return paragraph_local_; }

 private:
  Scan scan_;
  std::string_view description_;
  bool paragraph_local_;
};

bool is_comma(const Token& token) { return token.kind.is_punctuation_kind(PunctuationKind::Comma); }

// CommaFixes

constexpr std::string_view kCommaFixesDescription =
    "Fix common comma errors such as no space after, erroneous space before, etc., Asian commas instead of English "
    "commas, etc.";

constexpr std::string_view kSpaceBefore = "Don't use a space before a comma.";
constexpr std::string_view kEastAsian = "Avoid East Asian commas in English contexts.";
constexpr std::string_view kSpaceAfter = "Use a space after a comma.";

std::string joined_message(bool space_before, bool east_asian, bool space_after) {
  std::string out;
  const auto add = [&out](std::string_view text) {
    if (!out.empty()) out += ' ';
    out += text;
  };
  if (space_before) add(kSpaceBefore);
  if (east_asian) add(kEastAsian);
  if (space_after) add(kSpaceAfter);
  return out;
}

std::vector<Lint> comma_fixes_scan(const Document& document) {
  const Tokens tokens = document.token_slice();
  const Chars source = document.chars();
  std::vector<Lint> lints;
  const auto at = [&tokens](size_t i, ptrdiff_t offset) -> const Token* {
    const ptrdiff_t j = ptrdiff_t(i) + offset;
    return j >= 0 && size_t(j) < tokens.size() ? &tokens[size_t(j)] : nullptr;
  };
  const auto word = [](const Token* t) { return t && t->kind.is_word(); };
  const auto space = [](const Token* t) { return t && t->kind.is_space(); };
  // "*.tar.{gz,bz2,xz}": a comma inside braces with no space about it lists
  // the choices of a shell pattern; "AIWORD.RF[UP,DOC]", inside square
  // brackets joined to a name, the parts of an old file system's path.
  const auto in_braces = [&tokens](size_t i) {
    size_t j = i;
    while (j > 0 && !tokens[j - 1].kind.is_whitespace() &&
           !tokens[j - 1].kind.is_punctuation_kind(PunctuationKind::CloseCurly) &&
           !tokens[j - 1].kind.is_punctuation_kind(PunctuationKind::CloseSquare)) {
      --j;
      if (tokens[j].kind.is_punctuation_kind(PunctuationKind::OpenCurly)) return true;
      if (tokens[j].kind.is_punctuation_kind(PunctuationKind::OpenSquare) && j > 0 &&
          !tokens[j - 1].kind.is_whitespace() && tokens[j - 1].span.end == tokens[j].span.start)
        return true;
    }
    return false;
  };
  // "'START,END'", "'5,7d3'": a comma inside a piece quoted whole, with no
  // space in it, is the syntax of what is quoted.
  const auto in_quoted_piece = [&source](const Token& comma) {
    const auto opening = [](char32_t c) { return c == U'\'' || c == U'"' || c == U'\u2018' || c == U'\u201C'; };
    const auto closing = [](char32_t c) { return c == U'\'' || c == U'"' || c == U'\u2019' || c == U'\u201D'; };
    size_t b = comma.span.start;
    while (b > 0 && !is_white_space(source[b - 1]) && !opening(source[b - 1])) --b;
    if (b == 0 || !opening(source[b - 1]) || b == comma.span.start) return false;
    size_t e = comma.span.end;
    while (e < source.size() && !is_white_space(source[e]) && !closing(source[e])) ++e;
    return e < source.size() && e > comma.span.end && closing(source[e]);
  };
  // "V(A,B)", "f(x,y)", "a defeat (A,X)": a comma inside parentheses with no
  // space in them parts the arguments of a function or a pair's members,
  // when a name is joined to the parenthesis or every member is a letter or
  // two; "(apples,pears)" keeps its finding.
  const auto in_arguments = [&tokens, &source](size_t i) {
    const auto round = [&](size_t j, PunctuationKind kind) { return tokens[j].kind.is_punctuation_kind(kind); };
    size_t open = i;
    while (open > 0 && !tokens[open - 1].kind.is_whitespace() && !round(open - 1, PunctuationKind::OpenRound)) --open;
    if (open == 0 || !round(open - 1, PunctuationKind::OpenRound)) return false;
    --open;
    size_t close = i + 1;
    while (close < tokens.size() && !tokens[close].kind.is_whitespace() && !round(close, PunctuationKind::CloseRound))
      ++close;
    if (close == tokens.size() || !round(close, PunctuationKind::CloseRound)) return false;
    if (open > 0 && tokens[open - 1].kind.is_word() && tokens[open - 1].span.end == tokens[open].span.start)
      return true;
    for (size_t j = open + 1; j < close; ++j)
      if (tokens[j].kind.is_word() && token_chars(tokens[j], source).size() > 2) return false;
    return true;
  };
  // "arch=amd64,armel", "defaults,auto_da_alloc", "exc ca,c,n,o": a comma in
  // a piece with no space that holds a mark of code, or that lists short
  // names, parts the values of an option or a command's argument. So does
  // one between names each made of letters and digits ("the x2,y2 axes",
  // "ARG1,ARG2"), as an axis's or a variable's are.
  const auto in_code_piece = [&source](const Token& comma) {
    size_t b = comma.span.start, e = comma.span.end;
    while (b > 0 && !is_white_space(source[b - 1])) --b;
    while (e < source.size() && !is_white_space(source[e])) ++e;
    // "KB,MB,...": a series the piece closes with an ellipsis after a comma
    // goes on past its last item, as one more.
    size_t closed_by = e, dots = 0;
    for (; closed_by > comma.span.end && (source[closed_by - 1] == U'.' || source[closed_by - 1] == U'\u2026');
         --closed_by)
      dots += source[closed_by - 1] == U'.' ? 1 : 3;
    const bool goes_on = dots >= 3 && closed_by > comma.span.end && source[closed_by - 1] == U',';
    // The piece's closing stop, comma or bracket is the sentence's, no name's.
    while (e > comma.span.end && (source[e - 1] == U'.' || source[e - 1] == U')' || source[e - 1] == U';' ||
                                  source[e - 1] == U',' || source[e - 1] == U':'))
      --e;
    size_t commas = goes_on ? 1 : 0, item = 0, longest = 0;
    bool letter = false, digit = false, all_mixed = true;
    for (size_t k = b; k <= e; ++k) {
      const char32_t c = k < e ? source[k] : U',';
      if (c == U'=' || c == U'_' || c == U'/' || c == U'*' || c == U'<' || c == U'>') return true;
      if (c == U',') {
        if (k < e) ++commas;
        all_mixed = all_mixed && letter && digit;
        letter = digit = false;
        item = 0;
      } else if (is_alphanumeric(c)) {
        longest = std::max(longest, ++item);
        (c >= U'0' && c <= U'9' ? digit : letter) = true;
      } else {
        all_mixed = false;
      }
    }
    return (commas >= 2 && longest <= 3) || (commas >= 1 && all_mixed);
  };
  // "[%draw full,d6,red]", "[%arrow c3 d5 red]": square brackets that open
  // with a mark of code hold a command embedded in the text, whose
  // arguments the commas part.
  const auto in_bracketed_command = [&source](const Token& comma) {
    constexpr size_t kReach = 60;
    size_t b = comma.span.start;
    for (size_t n = 0; b > 0 && n < kReach && source[b - 1] != U'[' && source[b - 1] != U']' && source[b - 1] != U'\n';
         ++n)
      --b;
    if (b == 0 || source[b - 1] != U'[' || b >= comma.span.start) return false;
    if (std::u32string_view(U"%#@\\$!").find(source[b]) == std::u32string_view::npos) return false;
    size_t e = comma.span.end;
    for (size_t n = 0; e < source.size() && n < kReach && source[e] != U']' && source[e] != U'[' && source[e] != U'\n';
         ++n)
      ++e;
    return e < source.size() && source[e] == U']';
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& comma = tokens[i];
    if (!is_comma(comma) || comma.span.end <= comma.span.start) continue;
    if (in_braces(i) || in_quoted_piece(comma) || in_arguments(i) || in_code_piece(comma) ||
        in_bracketed_command(comma))
      continue;
    const char32_t c = source[comma.span.start];
    const bool east_asian = c == U'\u3001' || c == U'\uFF0C';
    const Token* p2 = at(i, -2);
    const Token* p = at(i, -1);
    const Token* n = at(i, 1);
    const Token* n2 = at(i, 2);
    const Span from_p = p ? Span{p->span.start, comma.span.end} : comma.span;
    if (!east_asian) {
      if (word(p2) && space(p) && space(n) && word(n2))
        lints.push_back(
            lint_of(p->span, LintKind::Punctuation, 32, joined_message(true, false, false), {Suggestion::remove()}));
      else if (word(p2) && space(p) && word(n))
        lints.push_back(lint_of(from_p, LintKind::Punctuation, 32, joined_message(true, false, true),
                                {Suggestion::replace_with_str(", ")}));
      else if (word(p) && word(n))
        lints.push_back(lint_of(comma.span, LintKind::Punctuation, 32, joined_message(false, false, true),
                                {Suggestion::insert_after_str(" ")}));
      continue;
    }
    if (word(p2) && space(p) && space(n) && word(n2))
      lints.push_back(lint_of(from_p, LintKind::Punctuation, 32, joined_message(true, true, false),
                              {Suggestion::replace_with_str(",")}));
    else if (word(p) && word(n))
      lints.push_back(lint_of(comma.span, LintKind::Punctuation, 32, joined_message(false, true, true),
                              {Suggestion::replace_with_str(", ")}));
    else if (word(p2) && space(p) && word(n))
      lints.push_back(lint_of(from_p, LintKind::Punctuation, 32, joined_message(true, true, true),
                              {Suggestion::replace_with_str(", ")}));
    else if (!(p && p->kind.is_unlintable()) && !(n && n->kind.is_unlintable()))
      lints.push_back(lint_of(comma.span, LintKind::Punctuation, 32, joined_message(false, true, false),
                              {Suggestion::replace_with_str(",")}));
  }
  return lints;
}

// EllipsisLength and UseEllipsisCharacter

bool all_full_stops(Chars text) {
  for (char32_t c : text)
    if (c != U'.') return false;
  return true;
}

constexpr std::string_view kEllipsisLengthDescription =
    "Make sure you have the correct number of dots in your ellipsis.";

// "../", "/..", the ".." directory: two dots that do not trail a word, or that
// touch a slash, name the parent directory.
bool parent_directory(const Token& token, Chars source) {
  if (token.span.end - token.span.start != 2) return false;
  const size_t start = token.span.start, end = token.span.end;
  if (end < source.size() && (source[end] == U'/' || source[end] == U'\\')) return true;
  if (start == 0) return true;
  const char32_t before = source[start - 1];
  return before == U'/' || before == U'\\' || !(is_alphabetic(before) || (before >= U'0' && before <= U'9'));
}

// "HEAD..FETCH_HEAD", "1..10": two dots between letters or digits with no
// space name a range.
bool range_dots(const Token& token, Chars source) {
  const Span s = token.span;
  return s.end - s.start == 2 && s.start > 0 && s.end < source.size() && is_alphanumeric(source[s.start - 1]) &&
         is_alphanumeric(source[s.end]);
}

// "Software in the Public Interest, Inc.. Originally": two dots after a
// word, before a capital that opens the next sentence, are an abbreviation's
// point and a full stop, or a full stop typed twice.
bool doubled_full_stop(const Token& token, Chars source) {
  const Span s = token.span;
  if (s.end - s.start != 2 || s.start == 0 || !is_alphabetic(source[s.start - 1])) return false;
  return s.end + 1 < source.size() && source[s.end] == U' ' && is_uppercase(source[s.end + 1]);
}

// "any given arguments ARG.... When COMMAND finishes": after a placeholder
// in capitals, three dots say it may repeat, as a synopsis writes it, and
// the fourth ends the sentence before the next one. So too after a series'
// comma ("each symbol a, b, c, ...."): the three dots go on with the
// series, the fourth ends the sentence, there or at the paragraph's end.
bool ellipsis_and_full_stop(const Token& token, Chars source) {
  if (token.span.len() != 4) return false;
  const size_t start = token.span.start;
  if (start >= 2 && source[start - 1] == U' ' && source[start - 2] == U',') {
    size_t i = token.span.end;
    while (i < source.size() && source[i] == U' ') ++i;
    if (i == source.size() || source[i] == U'\n' || (i > token.span.end && is_uppercase(source[i]))) return true;
  }
  size_t b = token.span.start;
  while (b > 0 && source[b - 1] >= U'A' && source[b - 1] <= U'Z') --b;
  if (token.span.start - b < 2 || (b > 0 && is_alphanumeric(source[b - 1]))) return false;
  size_t i = token.span.end;
  if (i >= source.size() || source[i] != U' ') return false;
  while (i < source.size() && source[i] == U' ') ++i;
  return i < source.size() && is_uppercase(source[i]);
}

// "File \u2192 Save As....", "Actions > New Account....": a menu item whose
// label ends in three dots (the item opens a dialog), chosen at the
// sentence's end, keeps its dots before the full stop. The label follows a
// menu path's arrow (or a plus against the menu's name) and each of its
// words opens with a capital.
bool menu_item_and_full_stop(const Token& token, Chars source) {
  static constexpr std::u32string_view kArrows = U"\u2192\u25B8\u25B6\u25BA>\u00BB+";
  constexpr size_t kLongest = 40;
  if (token.span.len() != 4) return false;
  const size_t end = token.span.end;
  const bool sentence_ends = end == source.size() || source[end] == U'\n' ||
                             (end + 1 < source.size() && source[end] == U' ' && is_uppercase(source[end + 1]));
  if (!sentence_ends) return false;
  size_t b = token.span.start;
  while (b > 0 && token.span.start - b < kLongest && kArrows.find(source[b - 1]) == std::u32string_view::npos) {
    const char32_t c = source[b - 1];
    if (!is_alphanumeric(c) && c != U' ' && c != U'-' && c != U'\'' && c != U'\u2019') return false;
    --b;
  }
  if (b == 0 || kArrows.find(source[b - 1]) == std::u32string_view::npos || b >= token.span.start) return false;
  // "Actions+New Account....": a plus joins a menu to its item, unspaced,
  // after the menu's name.
  const bool spaced = source[b] == U' ';
  if (!spaced && !(source[b - 1] == U'+' && b >= 2 && is_alphabetic(source[b - 2]))) return false;
  if (spaced && source[b - 1] == U'+') return false;
  bool word_start = true, letters = false;
  for (size_t i = b + (spaced ? 1 : 0); i < token.span.start; ++i) {
    if (source[i] == U' ') {
      word_start = true;
      continue;
    }
    if (word_start && !is_uppercase(source[i]) && !(source[i] >= U'0' && source[i] <= U'9')) return false;
    word_start = false;
    letters = true;
  }
  return letters;
}

// "LCK.." beside "LCK..ttyS0": two dots after a word the text also writes
// joined to a name after them are part of a name's pattern, quoted alone.
// Asked only of a finding, as it reads the whole text.
bool prefix_of_a_name(const Token& token, Chars source) {
  if (token.span.len() != 2) return false;
  size_t b = token.span.start;
  while (b > 0 && is_alphanumeric(source[b - 1])) --b;
  if (b == token.span.start) return false;
  const Chars pattern = source.subspan(b, token.span.end - b);
  for (size_t i = 0; i + pattern.size() < source.size(); ++i) {
    if (i == b || (i > 0 && is_alphanumeric(source[i - 1]))) continue;
    if (std::equal(pattern.begin(), pattern.end(), source.begin() + std::ptrdiff_t(i)) &&
        is_alphanumeric(source[i + pattern.size()]))
      return true;
  }
  return false;
}

// "ping gate ....... FAILURE", "Chapter 1 ........ 5": five dots or more
// with a space on either side lead from a label to its value, as in a
// table of contents or a program's report; no ellipsis is shortened there.
// The value opens with a digit or a capital: before a small word ("I
// waited ..... and then") the dots are a sentence's long ellipsis.
bool leader_dots(const Token& token, Chars source) {
  const size_t start = token.span.start, end = token.span.end;
  return token.span.len() >= 5 && start > 0 && source[start - 1] == U' ' && end + 1 < source.size() &&
         source[end] == U' ' && (is_uppercase(source[end + 1]) || (source[end + 1] >= U'0' && source[end + 1] <= U'9'));
}

std::vector<Lint> ellipsis_length_scan(const Document& document) {
  std::vector<Lint> lints;
  for (const Token& token : document.token_slice()) {
    if (!token.kind.is_punctuation_kind(PunctuationKind::Ellipsis)) continue;
    const Chars text = token_chars(token, document.chars());
    if (text.size() != 3 && all_full_stops(text) && !parent_directory(token, document.chars()) &&
        !range_dots(token, document.chars()) && !ellipsis_and_full_stop(token, document.chars()) &&
        !menu_item_and_full_stop(token, document.chars()) && !leader_dots(token, document.chars()) &&
        !prefix_of_a_name(token, document.chars())) {
      if (doubled_full_stop(token, document.chars())) {
        lints.push_back(lint_of(token.span, LintKind::Formatting, kFirstLintPriority,
                                "Two dots end this sentence: one full stop, or an ellipsis of three.",
                                {Suggestion::replace_with_str("."), Suggestion::replace_with_str("...")}));
        continue;
      }
      lints.push_back(lint_of(token.span, LintKind::Formatting, kFirstLintPriority,
                              "Horizontal ellipsis must have 3 dots.", {Suggestion::replace_with_str("...")}));
    }
  }
  return lints;
}

constexpr std::string_view kUseEllipsisCharacterDescription =
    "Replaces three-period ellipses with the single Unicode ellipsis character.";

// "‘[’...‘]’", "'/^...$/d'", "[ FILE ... ]": dots joined to a mark of code,
// or standing alone before a closing bracket, are a pattern's or a
// synopsis's, typed as the program reads them.
bool dots_of_code(const Token& token, Chars source) {
  static constexpr std::u32string_view kMarks = U"\u2018\u2019[]^$/\\|<>{}`";
  const size_t start = token.span.start, end = token.span.end;
  // "[...]": an elision marked in a quotation, which is prose.
  if (start > 0 && end < source.size() && source[start - 1] == U'[' && source[end] == U']') return false;
  if (start > 0 && kMarks.find(source[start - 1]) != std::u32string_view::npos) return true;
  if (end < source.size() && kMarks.find(source[end]) != std::u32string_view::npos) return true;
  if (start > 0 && source[start - 1] == U' ' && end + 1 < source.size() && source[end] == U' ' &&
      source[end + 1] == U']')
    return true;
  // "PIN(...)", "open(..., encoding=...)": the arguments left out of a
  // call written against its name, or an argument's value.
  if (start > 1 && end < source.size() && source[start - 1] == U'(' && (source[end] == U')' || source[end] == U',') &&
      is_alphanumeric(source[start - 2]))
    return true;
  if (start > 1 && source[start - 1] == U'=' && is_alphanumeric(source[start - 2])) return true;
  // "`!utf8` ... `!endutf8`": what stands between two pieces of code.
  if (start > 1 && end + 1 < source.size() && source[start - 1] == U' ' && source[start - 2] == U'`' &&
      source[end] == U' ' && source[end + 1] == U'`')
    return true;
  // "*argument* ...", "[*expression*] ...": dots a space after an argument
  // set apart as one word (in emphasis or in brackets) say it repeats, as a
  // synopsis writes it.
  if (start > 2 && source[start - 1] == U' ') {
    const char32_t close = source[start - 2];
    const char32_t open = close == U']' ? U'[' : close;
    if (close == U'*' || close == U'_' || close == U']') {
      size_t k = start - 2;
      while (k > 0 && source[k - 1] != open && !is_white_space(source[k - 1])) --k;
      if (k > 0 && source[k - 1] == open && k + 1 < start - 2 && (k < 2 || !is_alphanumeric(source[k - 2])))
        return true;
    }
  }
  // "v.clean ... tool=break": the options left out of a command line,
  // before one written as the program reads it.
  if (start > 0 && source[start - 1] == U' ' && end < source.size() && source[end] == U' ') {
    size_t k = end + 1;
    while (k < source.size() && is_alphanumeric(source[k])) ++k;
    if (k > end + 1 && k + 1 < source.size() && source[k] == U'=' && !is_white_space(source[k + 1])) return true;
  }
  // "...!bigsite!me", "find -perm +...", "find ... -perm /MODE": a path's
  // hops left out before a bang, an option's value after its sign, the
  // arguments left out before an option.
  if (end + 1 < source.size() && source[end] == U'!' && is_alphanumeric(source[end + 1])) return true;
  if (start > 0 && source[start - 1] == U'+') return true;
  if (start > 0 && source[start - 1] == U' ' && end + 2 < source.size() && source[end] == U' ' &&
      source[end + 1] == U'-' && is_alphabetic(source[end + 2]))
    return true;
  // "\cite...", "\NAT@...": the rest of a command's name, as TeX's are written.
  size_t b = start;
  while (b > 0 && (is_alphabetic(source[b - 1]) || source[b - 1] == U'@')) --b;
  return b < start && b > 0 && source[b - 1] == U'\\';
}

// "14... P3e", "18...Nx4e": the dots after a move's number in a game's
// record mark the second player's move, not words left out.
bool move_number_dots(const Token& token, Chars source) {
  const size_t start = token.span.start;
  size_t b = start;
  while (b > 0 && is_ascii_digit(source[b - 1])) --b;
  if (b == start || (b > 0 && !is_white_space(source[b - 1]) && source[b - 1] != U'(' && source[b - 1] != U'['))
    return false;
  size_t i = token.span.end;
  if (i < source.size() && source[i] == U' ') ++i;
  bool letter = false, digit = false;
  for (; i < source.size() && !is_white_space(source[i]); ++i) {
    letter = letter || is_alphabetic(source[i]);
    digit = digit || is_ascii_digit(source[i]);
  }
  return letter && digit;
}

std::vector<Lint> use_ellipsis_character_scan(const Document& document) {
  std::vector<Lint> lints;
  for (const Token& token : document.token_slice()) {
    if (!token.kind.is_punctuation_kind(PunctuationKind::Ellipsis)) continue;
    const Chars text = token_chars(token, document.chars());
    if (text.size() == 3 && all_full_stops(text) && !dots_of_code(token, document.chars()) &&
        !move_number_dots(token, document.chars()))
      lints.push_back(lint_of(token.span, LintKind::Formatting, kFirstLintPriority,
                              "Use the Unicode ellipsis character (\u2026).",
                              {Suggestion::replace_with_str("\u2026")}));
  }
  return lints;
}

// CurrencyPlacement

constexpr std::string_view kCurrencyPlacementDescription =
    "The location of currency symbols varies by country. The rule looks for and corrects improper positioning.";

bool is_currency_symbol(const Token& token) { return token.kind.is_punctuation_kind(PunctuationKind::Currency); }

std::vector<Lint> currency_placement_scan(const Document& document) {
  const Chars source = document.chars();
  std::vector<Lint> lints;
  PieceIter it = chunk_iter(document.token_slice());
  while (const std::optional<Tokens> chunk = chunk_iter_next(it)) {
    const Tokens t = *chunk;
    // "^(ab*)*\1$": a back-reference's digit before a pattern's end anchor.
    const auto escaped = [&source](const Token& token) {
      return token.span.start > 0 && source[token.span.start - 1] == U'\\';
    };
    for (size_t i = 0; i + 1 < t.size(); ++i)
      if (std::optional<Lint> lint = currency_pair_lint(t[i], t[i + 1], source); lint && !escaped(t[i]))
        lints.push_back(std::move(*lint));
    // "5 $": the pair around one whitespace, unless a symbol stands before it.
    for (size_t i = 0; i + 3 < t.size(); ++i)
      if (t[i + 2].kind.is_whitespace() && !is_currency_symbol(t[i]))
        if (std::optional<Lint> lint = currency_pair_lint(t[i + 1], t[i + 3], source))
          lints.push_back(std::move(*lint));
  }
  remove_overlapping_lints(lints);
  return lints;
}

// LongSentences

constexpr std::string_view kLongSentencesDescription =
    "This rule looks for run-on sentences, which can make your work harder to grok.";

std::vector<Lint> long_sentences_scan(const Document& document) {
  std::vector<Lint> lints;
  PieceIter it = sentence_iter(document.token_slice());
  while (const std::optional<Tokens> sentence = piece_iter_next(it)) {
    size_t words = 0;
    const Token* first = nullptr;
    for (const Token& token : *sentence)
      if (token.kind.is_word()) {
        if (!first) first = &token;
        ++words;
      }
    if (words <= 40) continue;
    lints.push_back(lint_of({first->span.start, sentence->back().span.end}, LintKind::Readability, kDefaultLintPriority,
                            "This sentence is " + std::to_string(words) + " words long."));
  }
  return lints;
}

// RepeatedWords

constexpr std::string_view kRepeatedWordsDescription =
    "This rule looks for repetitions of words that are not homographs.";

bool reads_as_laughter(Chars text) {
  if (text.size() < 2) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (ascii_lower(text[i]) != (i % 2 == 0 ? U'h' : U'a')) return false;
  return true;
}

bool likely_homograph(const Token& token, Chars text) {
  const DictWordMetadata* m = token.kind.word_metadata();
  if (!m || m->preposition || m->conjunction || m->adverb || m->determiner) return false;
  const int classes =
      int(m->noun.has_value()) + int(m->pronoun.has_value()) + int(m->verb.has_value()) + int(m->adjective.has_value());
  // "this this" is always a slip, whatever classes "this" has.
  return classes >= 2 && !lower_full_equals(text, "this");
}

// "she had had enough", "I know that that is true": doublings that English
// grammar makes.
bool valid_doubling(Chars text) { return lower_full_equals(text, "had") || lower_full_equals(text, "that"); }

// "if you do do experiments", "they do do it": after its subject, the first
// "do" is the auxiliary of stress and the second the verb.
bool emphatic_do(Tokens chunk, size_t a, Chars source) {
  if (!lower_full_equals(token_chars(chunk[a], source), "do") || a < 2 || !chunk[a - 1].kind.is_whitespace())
    return false;
  const DictWordMetadata* subject = chunk[a - 2].kind.word_metadata();
  if (!chunk[a - 2].kind.is_word() || !subject || !subject->pronoun || !flag_true(subject->pronoun->is_subject))
    return false;
  // "Did you do do it?": an auxiliary before the subject has asked already,
  // so the first "do" is the verb and the second a slip.
  if (a >= 4 && chunk[a - 3].kind.is_whitespace() && chunk[a - 4].kind.is_word()) {
    static constexpr std::array<std::string_view, 12> kInverted = {"do",    "does",  "did",    "can", "could", "will",
                                                                   "would", "shall", "should", "may", "might", "must"};
    const Chars before = token_chars(chunk[a - 4], source);
    if (std::any_of(kInverted.begin(), kInverted.end(),
                    [&](std::string_view v) { return lower_full_equals(before, v); }))
      return false;
  }
  return true;
}

// "turned on on the device", "log in in the corner": the first is the
// particle of a phrasal verb the dictionary knows, the second the
// preposition after it.
bool particle_then_preposition(Tokens chunk, size_t a, Chars source) {
  const DictWordMetadata* particle = chunk[a].kind.word_metadata();
  if (!particle || !particle->preposition || a < 2 || !chunk[a - 1].kind.is_whitespace()) return false;
  const DictWordMetadata* verb = chunk[a - 2].kind.word_metadata();
  if (!chunk[a - 2].kind.is_word() || !verb || !verb->verb) return false;
  static const DictionaryHandle dictionary = curated_dictionary();
  const auto phrasal = [&](Chars lemma) {
    const CharVec phrase = joined({lemma, Chars(U" ", 1), token_chars(chunk[a], source)});
    const DictWordMetadata* m = dictionary->word_metadata(Chars(phrase.data(), phrase.size()));
    return m && m->verb;
  };
  if (phrasal(token_chars(chunk[a - 2], source))) return true;
  if (!verb->derived_from) return false;
  const std::optional<Chars> lemma = dictionary->word_from_id(*verb->derived_from);
  return lemma && phrasal(*lemma);
}

// "the Menu menu", "the File file": a label's name, then the noun that says
// what it is. The first word of a unit may be capitalised for the sentence.
bool label_then_kind(Tokens chunk, size_t a, size_t b, Chars source) {
  const Chars second = token_chars(chunk[b], source);
  const DictWordMetadata* kind = chunk[b].kind.word_metadata();
  if (second.empty() || !is_lowercase(second[0]) || !kind || !kind->noun) return false;
  return label_word_in_prose(chunk, a, source);
}

// "For for this cause pay ye tribute": a sentence opens on the conjunction,
// then the same word begins a phrase as the preposition. Only the opening
// word carries the sentence's capital.
bool conjunction_then_preposition(const Token& token, Chars first, Chars second) {
  const DictWordMetadata* d = token.kind.word_metadata();
  return d && d->conjunction && d->preposition && !first.empty() && is_uppercase(first[0]) && !second.empty() &&
         is_lowercase(second[0]);
}

// "J. R. R. Tolkien": a capital and its full stop, an initial of a name,
// may stand twice.
bool name_initial(Chars text) { return text.size() == 2 && text[0] >= U'A' && text[0] <= U'Z' && text[1] == U'.'; }

// "_Cogito cogito ergo cogito sum_": a word the dictionary lacks, repeated
// inside a phrase set in italics, is a foreign phrase quoted as written.
bool foreign_in_italics(Tokens chunk, size_t a, Chars source) {
  if (chunk[a].kind.word_metadata()) return false;
  // The marks are Markdown's, read from the source the chunk covers and the
  // character just before it.
  const size_t from = chunk[0].span.start > 0 ? chunk[0].span.start - 1 : 0;
  for (size_t k = chunk[a].span.start; k-- > from;)
    if (source[k] == U'_' || source[k] == U'*') return true;
  return false;
}

bool is_hyphen_at(Tokens tokens, size_t i) {
  return i < tokens.size() && tokens[i].kind.is_punctuation_kind(PunctuationKind::Hyphen);
}

bool only_whitespace_between(Tokens tokens, size_t a, size_t b) {
  for (size_t k = a + 1; k < b; ++k)
    if (!tokens[k].kind.is_whitespace()) return false;
  return true;
}

// "gnu GNU tar 1.13.x format", "(see SEE ALSO)": a word in small letters
// beside its own capitals is a term and the name it stands for, not a
// slip; so is one in capitals before its small letters ("up to BYTES
// bytes", a placeholder and the noun it counts). A function word so
// doubled ("the THE", "THE the") still is one.
bool small_then_capitals(const Token& token, Chars first, Chars second) {
  if (const DictWordMetadata* d = token.kind.word_metadata();
      d && (d->determiner || d->preposition || d->conjunction || d->pronoun))
    return false;
  const auto all = [](Chars w, bool upper) {
    return w.size() >= 2 && std::all_of(w.begin(), w.end(), [upper](char32_t c) {
             return upper ? (c >= U'A' && c <= U'Z') : (c >= U'a' && c <= U'z');
           });
  };
  return (all(first, false) && all(second, true)) || (all(first, true) && all(second, false));
}

// "Fa la la la la", "Ho ho ho": a word said three times or more in a row is
// a refrain or a cry, not a slip of one word written twice.
bool in_run_of_three(Tokens chunk, size_t a, size_t b, Chars source) {
  const Chars word = token_chars(chunk[a], source);
  const auto same_at = [&](size_t k) {
    const LowercaseChars x = lowercase_chars(token_chars(chunk[k], source)), y = lowercase_chars(word);
    return chunk[k].kind.is_word() && std::equal(x.chars.begin(), x.chars.end(), y.chars.begin(), y.chars.end());
  };
  if (a >= 2 && chunk[a - 1].kind.is_whitespace() && same_at(a - 2)) return true;
  return b + 2 < chunk.size() && chunk[b + 1].kind.is_whitespace() && same_at(b + 2);
}

// "very very good", "many many thanks": a word of degree said twice
// stresses the word after it; "Now now, don't", "No no!": an adverb or an
// interjection said twice and set off by a comma or an exclamation mark
// is a cry. Either is said on purpose.
// Whether the words from `a` to `b` make a sentence of their own: after the
// text's or a line's start, a sentence's end, a speaker's colon or a quote,
// and before a full stop, a question mark or the end.
bool whole_sentence(Tokens all, size_t a, size_t b) {
  const auto mark = [&](size_t i, std::initializer_list<PunctuationKind> kinds) {
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](PunctuationKind k) { return all[i].kind.is_punctuation_kind(k); });
  };
  size_t before = a;
  if (before > 0 && all[before - 1].kind.is_space()) --before;
  const bool opens =
      before == 0 || all[before - 1].kind.is_newline() || all[before - 1].kind.is_paragraph_break() ||
      mark(before - 1, {PunctuationKind::Period, PunctuationKind::Exclamation, PunctuationKind::Question,
                        PunctuationKind::Colon, PunctuationKind::Quote, PunctuationKind::LeftSingleQuote});
  const bool ends = b + 1 == all.size() || mark(b + 1, {PunctuationKind::Period, PunctuationKind::Question});
  return opens && ends;
}

bool emphatic_doubling(Tokens all, size_t a, size_t b) {
  const DictWordMetadata* d = all[a].kind.word_metadata();
  const DictWordMetadata* e = all[b].kind.word_metadata();
  const bool set_off = b + 1 < all.size() && (all[b + 1].kind.is_punctuation_kind(PunctuationKind::Comma) ||
                                              all[b + 1].kind.is_punctuation_kind(PunctuationKind::Exclamation));
  // "Heh heh, just messing", "Mmm mmm!": a sound the word list does not
  // know, said twice and set off, is a cry too.
  if (!d && !e && set_off) return true;
  if (!d || !e || d->preposition || d->conjunction) return false;
  const bool degree = d->adverb && flag_true(d->adverb->is_degree) && d->pos_tag == UPOS::ADV;
  // "many", "much": quantifiers the word list also keeps as pronouns.
  const bool quantity = d->determiner && flag_true(d->determiner->is_quantifier) && d->pos_tag == UPOS::ADJ;
  if (degree || quantity) return true;
  // "my sweet sweet knowledge", "a long long time": an adjective said twice
  // before its noun is stressed, as a degree word would stress it.
  if (d->adjective && !d->determiner && !d->pronoun && d->pos_tag == UPOS::ADJ && b + 2 < all.size() &&
      all[b + 1].kind.is_whitespace()) {
    const DictWordMetadata* head = all[b + 2].kind.word_metadata();
    if (head && head->noun && head->pos_tag == UPOS::NOUN) return true;
  }
  const auto cry = [](const DictWordMetadata* m) { return m->pos_tag == UPOS::ADV || m->pos_tag == UPOS::INTJ; };
  // "Bye bye.", "Tux: No no.": a cry said twice as the whole of its
  // sentence or line of speech is a spoken doubling; "we went there there."
  // is not.
  if ((cry(d) || cry(e)) && whole_sentence(all, a, b)) return true;
  if (d->pronoun) return false;
  return set_off && (cry(d) || cry(e));
}

// "some tell you you did well", "I promise you you will": "you" the
// object of a verb, then "you" the subject of the clause it reports. Only
// a verb that takes a person and then a clause does so; after "know" or
// "think" the clause follows the verb at once ("I think you you should").
bool object_then_subject(Tokens all, size_t a, size_t b, Chars source) {
  if (!lower_full_equals(token_chars(all[a], source), "you") || a < 2 || !all[a - 1].kind.is_whitespace() ||
      b + 2 >= all.size() || !all[b + 1].kind.is_whitespace())
    return false;
  const DictWordMetadata* verb = all[a - 2].kind.word_metadata();
  const DictWordMetadata* next = all[b + 2].kind.word_metadata();
  const auto verb_tag = [](const DictWordMetadata* m) {
    return m && m->verb && m->pos_tag && (*m->pos_tag == UPOS::VERB || *m->pos_tag == UPOS::AUX);
  };
  if (!verb_tag(verb) || !verb_tag(next)) return false;
  // The irregular pasts are listed too: the word data links only some of
  // them to their verb.
  static constexpr std::array<std::string_view, 19> kPersonThenClause = {
      "tell", "told",  "promise", "assure", "warn",   "remind", "show",     "shown",     "convince", "inform",
      "bet",  "teach", "taught",  "ask",    "notify", "advise", "persuade", "guarantee", "satisfy"};
  const auto takes_person_then_clause = [](Chars word) {
    return std::any_of(kPersonThenClause.begin(), kPersonThenClause.end(),
                       [&](std::string_view v) { return lower_full_equals(word, v); });
  };
  if (takes_person_then_clause(token_chars(all[a - 2], source))) return true;
  return verb->derived_from && std::any_of(kPersonThenClause.begin(), kPersonThenClause.end(), [&](std::string_view v) {
           return *verb->derived_from == word_id_of_str(v);
         });
}

// "Walla Walla", "Antonio Antonio", "Double Double Bucky": a word of content
// capitalised both times is a name or a call said twice on purpose. A
// function word so written ("The The") is still a slip.
bool capitalised_twice(const Token& token, Chars first, Chars second) {
  if (const DictWordMetadata* d = token.kind.word_metadata();
      d && (d->determiner || d->preposition || d->conjunction || d->pronoun))
    return false;
  const auto title = [](Chars w) { return w.size() >= 2 && is_upper_letter(w[0]) && is_lowercase(w[1]); };
  return title(first) && title(second);
}

// "export MANPATH MANPATH=`manpath -q`", "mount a a:\\ -t floppy": the
// second word joined to "=" or to a drive's or a path's colon is a command's
// argument (an assignment, a drive letter), not the first said again.
bool joined_to_argument_mark(const Token& word, Chars source) {
  const size_t end = word.span.end;
  if (end >= source.size()) return false;
  if (source[end] == U'=') return true;
  return source[end] == U':' && end + 1 < source.size() && (source[end + 1] == U'\\' || source[end + 1] == U'/');
}

// "boolean and and or", "the operators or or not": a logical operator named
// as a word, then the conjunction of a list whose next item is another
// operator; "the keyword if if": a word after a noun that names words. In
// prose a doubled conjunction goes on to the rest of its phrase ("came and
// and went"), and one before "not" goes on past it ("and and not only")
// unless to a noun that names words ("the and and not operators").
bool named_as_word(Tokens all, size_t a, size_t b, Chars source) {
  static const WordList operators{"and", "or", "nor", "xor", "not"};
  static const WordList names_words{"word",      "words", "keyword", "keywords",    "operator",
                                    "operators", "term",  "terms",   "conjunction", "conjunctions"};
  const Chars word = token_chars(all[a], source);
  if (a >= 2 && all[a - 1].kind.is_whitespace() && all[a - 2].kind.is_word() &&
      names_words.has_folded(token_chars(all[a - 2], source)))
    return true;
  if (!operators.has_folded(word)) return false;
  size_t n = b + 1;
  while (n < all.size() && (all[n].kind.is_whitespace() || all[n].kind.is_punctuation_kind(PunctuationKind::Comma)))
    ++n;
  if (n >= all.size() || !all[n].kind.is_word()) return false;
  const Chars next = token_chars(all[n], source);
  if (!operators.has_folded(next) || chars_eq_ignore_ascii_case(next, word)) return false;
  if (!chars_eq_ignore_ascii_case(next, std::string_view("not"))) return true;
  return !(n + 2 < all.size() && all[n + 1].kind.is_whitespace() && all[n + 2].kind.is_word()) ||
         names_words.has_folded(token_chars(all[n + 2], source));
}

std::vector<Lint> repeated_words_scan(const Document& document) {
  const Tokens all = document.token_slice();
  const Chars source = document.chars();
  std::vector<Lint> lints;
  PieceIter it = chunk_iter(all);
  while (const std::optional<Tokens> chunk = chunk_iter_next(it)) {
    const Tokens t = *chunk;
    const size_t offset = size_t(t.data() - all.data());
    size_t a = 0;
    while (a < t.size() && !t[a].kind.is_word()) ++a;
    while (a < t.size()) {
      size_t b = a + 1;
      while (b < t.size() && !t[b].kind.is_word()) ++b;
      if (b >= t.size()) break;
      const Chars first = token_chars(t[a], source);
      const Chars second = token_chars(t[b], source);
      const bool hyphen_around =
          (offset + a > 0 && is_hyphen_at(all, offset + a - 1)) || is_hyphen_at(all, offset + b + 1);
      if (!(reads_as_laughter(first) && reads_as_laughter(second)) && !hyphen_around &&
          !likely_homograph(t[a], first) && !valid_doubling(first) && !emphatic_do(t, a, source) &&
          only_whitespace_between(t, a, b)) {
        const LowercaseChars lower_first = lowercase_chars(first);
        const LowercaseChars lower_second = lowercase_chars(second);
        if (std::equal(lower_first.chars.begin(), lower_first.chars.end(), lower_second.chars.begin(),
                       lower_second.chars.end()) &&
            !particle_then_preposition(t, a, source) && !label_then_kind(t, a, b, source) && !name_initial(first) &&
            !foreign_in_italics(t, a, source) && !small_then_capitals(t[a], first, second) &&
            !conjunction_then_preposition(t[a], first, second) && !capitalised_twice(t[a], first, second) &&
            !in_run_of_three(t, a, b, source) && !emphatic_doubling(all, offset + a, offset + b) &&
            !joined_to_argument_mark(t[b], source) && !named_as_word(all, offset + a, offset + b, source) &&
            !object_then_subject(all, offset + a, offset + b, source))
          lints.push_back(lint_of({t[a].span.start, t[b].span.end}, LintKind::Repetition, 128,
                                  "Did you mean to repeat this word?", {Suggestion::replace_with(chars_of(first))}));
      }
      a = b;
    }
  }
  return lints;
}

// MergeWords

constexpr std::string_view kMergeWordsDescription =
    "Accidentally inserting a space inside a word is common. This rule looks for valid words that are split by "
    "whitespace.";

bool single_capital_or_a(Chars text) {
  if (text.size() != 1) return false;
  const char32_t c = text[0];
  return c == U'a' || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_uppercase(c));
}

// "Sun NIS+": a word with small letters before one in capitals would join
// to a form no word is written in ("SunNIS"); the capitals name something.
bool lower_then_capitals(Chars a, Chars b) {
  return b.size() >= 2 && std::any_of(a.begin(), a.end(), [](char32_t c) { return is_lowercase(c); }) &&
         std::all_of(b.begin(), b.end(), [](char32_t c) { return is_uppercase(c); });
}

// "POS sets", "Jehan de Murs": halves in different letter cases join to a
// form in neither small letters, capitals nor title case ("POSsets",
// "deMurs"), which only a word stored so ("JavaScript") is written in.
bool odd_letter_case(Chars joined) {
  bool upper_after_first = false, lower = false;
  for (size_t i = 0; i < joined.size(); ++i) {
    if (is_lowercase(joined[i])) lower = true;
    if (i > 0 && is_uppercase(joined[i])) upper_after_first = true;
  }
  return upper_after_first && lower;
}

class MergeWords final : public Linter {
 public:
  explicit MergeWords(DictionaryHandle dictionary) : dictionary_(std::move(dictionary)) {}
  std::string_view description() const override { return kMergeWordsDescription; }
  // Two words and the white space between them; a paragraph break is not white space.
  bool paragraph_local() const override { return true; }

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    if (!dictionary_) return lints;
    const Tokens t = document.token_slice();
    const Chars source = document.chars();
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if (!t[i].kind.is_word() || !t[i + 1].kind.is_whitespace() || !t[i + 2].kind.is_word()) continue;
      const Chars a = token_chars(t[i], source);
      const Chars b = token_chars(t[i + 2], source);
      if (single_capital_or_a(a) || single_capital_or_a(b) || lower_then_capitals(a, b)) continue;
      // "A. M. Readyhough": a capital with its stop is a name's initial; two
      // join into "A.M." only as the time after a number ("10 A. M.").
      const auto initial = [](Chars w) { return w.size() == 2 && is_upper_letter(w[0]) && w[1] == U'.'; };
      if (initial(a) && !(i >= 2 && t[i - 1].kind.is_whitespace() && t[i - 2].kind.is_number())) continue;
      // "Debian-Lex is": a word joined by a hyphen to the one before is the
      // end of a compound, not half of a word split by a space.
      if (i >= 2 && t[i - 1].kind.is_punctuation_kind(PunctuationKind::Hyphen) && t[i - 2].kind.is_word() &&
          t[i - 2].span.end == t[i - 1].span.start && t[i - 1].span.end == t[i].span.start)
        continue;
      // "the fts-based build": a word joined by a hyphen to the one after
      // opens a compound, whose part a join would take away ("thefts").
      if (i + 4 < t.size() && t[i + 3].kind.is_punctuation_kind(PunctuationKind::Hyphen) && t[i + 4].kind.is_word() &&
          t[i + 2].span.end == t[i + 3].span.start && t[i + 3].span.end == t[i + 4].span.start)
        continue;
      // "Ich bin der Geist": between two words the word data does not know,
      // the pair is of their language, whatever English word it spells.
      // A lone letter other than "a" and "I" is no word of a sentence either:
      // "e c nn cti n" is speech broken up, not a word split by a space.
      const auto unknown_beside = [&](size_t space, size_t word) {
        if (!t[space].kind.is_whitespace() || !t[word].kind.is_word()) return false;
        const Chars w = token_chars(t[word], source);
        return (w.size() == 1 && w[0] != U'a' && w[0] != U'I') || !dictionary_->contains_word(w);
      };
      const auto among_unknown = [&] {
        return i >= 2 && i + 4 < t.size() && unknown_beside(i - 1, i - 2) && unknown_beside(i + 3, i + 4);
      };
      const Span span{t[i].span.start, t[i + 2].span.end};
      std::optional<bool> a_known, b_known;
      // The parts are looked up only once a join is known.
      // "tens or hundreds": a known word with a plural's "s" the list lacks
      // is a word as well.
      const auto known = [&](Chars w) {
        return dictionary_->contains_word(w) ||
               (w.size() > 3 && w.back() == U's' && dictionary_->contains_word(w.first(w.size() - 1)));
      };
      const auto a_part_unknown = [&] {
        if (!a_known) a_known = known(a);
        if (!b_known) b_known = known(b);
        return !*a_known || !*b_known;
      };
      work_.assign(a.begin(), a.end());
      work_.insert(work_.end(), b.begin(), b.end());
      const Chars joined(work_.data(), work_.size());
      // "returns of Deutsche mark": a capital inside a sentence opens a
      // name's or another language's word, not a common word the dictionary
      // writes small ("deutschemark"); a name split by a space still joins
      // ("in Ger many").
      const bool name_before_word = title_capitalised(a) && !opens_sentence_at(source, t[i].span.start) &&
                                    !dictionary_->contains_exact_word(joined);
      // "Perf uses a timer": a capitalised word the dictionary does not
      // know, before a verb in its -s form, is the name of the verb's
      // subject; it joins only to a rare word ("perfuses"), not a slip.
      const auto name_before_verb = [&] {
        if (!title_capitalised(a) || dictionary_->contains_word(a)) return false;
        const DictWordMetadata* verb = dictionary_->word_metadata(b);
        const DictWordMetadata* whole = dictionary_->word_metadata(joined);
        return verb && has_verb_form(*verb, VerbFormFlags::THIRD_PERSON_SINGULAR) && whole && !whole->common;
      };
      if (dictionary_->contains_word(joined) && !name_before_word && !name_before_verb() &&
          (!odd_letter_case(joined) || dictionary_->contains_exact_word(joined)) && a_part_unknown() &&
          !among_unknown())
        lints.push_back(lint_of(span, LintKind::WordChoice, kSecondLintPriority,
                                "It seems these words would go better together.", {Suggestion::replace_with(work_)}));
      work_.assign(a.begin(), a.end());
      work_.push_back(U'\'');
      work_.insert(work_.end(), b.begin(), b.end());
      if (dictionary_->contains_word(Chars(work_.data(), work_.size())) && a_part_unknown() && !among_unknown())
        lints.push_back(lint_of(span, LintKind::WordChoice, kSecondLintPriority,
                                "It seems you intended to make this a contraction.",
                                {Suggestion::replace_with(work_)}));
    }
    return lints;
  }

 private:
  DictionaryHandle dictionary_;
  std::vector<char32_t> work_;
};

template <Scan scan, const std::string_view& description, bool paragraph_local = false>
std::unique_ptr<Linter> scan_rule_new(const RuleInputs&) {
  return std::make_unique<ScanRule>(scan, description, paragraph_local);
}

std::unique_ptr<Linter> merge_words_new(const RuleInputs& inputs) {
  return std::make_unique<MergeWords>(inputs.dictionary);
}

constexpr RuleExample kCommaFixesExamples[] = {
    {RuleExample::Corrects, "word ,word", "word, word"},
};
constexpr RuleExample kCurrencyPlacementExamples[] = {
    {RuleExample::Corrects, "It costs 5$.", "It costs $5."},
};
constexpr RuleExample kEllipsisLengthExamples[] = {
    {RuleExample::Corrects, "Wait..", "Wait..."},
};
constexpr RuleExample kMergeWordsExamples[] = {
    {RuleExample::Corrects, "tomor row", "tomorrow"},
};
constexpr RuleExample kRepeatedWordsExamples[] = {
    {RuleExample::Corrects, "the the cat", "the cat"},
};
constexpr RuleExample kUseEllipsisCharacterExamples[] = {
    {RuleExample::Corrects, "She said \"run\" twice. 1st of May, U.S.A. and etc. too...",
     "She said \"run\" twice. 1st of May, U.S.A. and etc. too\u2026"},
};

constexpr RuleExample kLongSentencesExamples[] = {
    {RuleExample::Flags,
     "She walked down to the river every morning before the others woke, because the light on the water was the only "
     "thing that made her feel the day could still be hers, and she stayed there until the bells rang out from the "
     "town.",
     "She walked down to the river every morning before the others woke, because the light on the water was the only "
     "thing that made her feel the day could still be hers, and she stayed there until the bells rang out from the "
     "town."},
    {RuleExample::Allows, "She walked down to the river every morning before the others woke."},
};

constexpr RuleRow kRows[] = {
    {"CommaFixes", RuleMap::Plain, &scan_rule_new<&comma_fixes_scan, kCommaFixesDescription>, nullptr,
     kCommaFixesDescription, SettingGroup::Punctuation, kCommaFixesExamples},
    {"CurrencyPlacement", RuleMap::Plain, &scan_rule_new<&currency_placement_scan, kCurrencyPlacementDescription>,
     nullptr, kCurrencyPlacementDescription, SettingGroup::Numbers, kCurrencyPlacementExamples},
    {"EllipsisLength", RuleMap::Plain, &scan_rule_new<&ellipsis_length_scan, kEllipsisLengthDescription>, nullptr,
     kEllipsisLengthDescription, SettingGroup::Punctuation, kEllipsisLengthExamples},
    {"LongSentences", RuleMap::Plain, &scan_rule_new<&long_sentences_scan, kLongSentencesDescription>, nullptr,
     kLongSentencesDescription, SettingGroup::Style, kLongSentencesExamples},
    {"MergeWords", RuleMap::Plain, &merge_words_new, nullptr, kMergeWordsDescription, SettingGroup::Compounds,
     kMergeWordsExamples},
    {"RepeatedWords", RuleMap::Plain, &scan_rule_new<&repeated_words_scan, kRepeatedWordsDescription, true>, nullptr,
     kRepeatedWordsDescription, SettingGroup::Style, kRepeatedWordsExamples},
    {"UseEllipsisCharacter", RuleMap::Plain,
     &scan_rule_new<&use_ellipsis_character_scan, kUseEllipsisCharacterDescription>, nullptr,
     kUseEllipsisCharacterDescription, SettingGroup::Punctuation, kUseEllipsisCharacterExamples},
};

}  // namespace

std::span<const RuleRow> document_scans_rows() { return kRows; }

}  // namespace parsel
