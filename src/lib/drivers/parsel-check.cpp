// parsel-check [--dialect American|British] FILE
// parsel-check [--dialect American|British] --list-rules
// parsel-check [--dialect American|British] --by-rule FILE
//
// Prints the `grammar_check` reply for the file's text: the JSON array of
// issues, offsets in UTF-16 code units. A refusal goes to stderr, exit 1.
// --list-rules prints every top-level rule of the dialect's curated rule set,
// one a line: name, map (plain, chunk, sentence), default state (on, off),
// family (the folder of engine/linting its row or table sits in; "wendle" for
// the rule-language rules).
// --by-rule FILE runs the check's rule group over a text of any length, in
// pieces cut at blank lines (or, in a longer paragraph, at line ends), and
// prints one line per finding (rule, kind, line, covered text, suggestions,
// tab-separated), then `#` lines with each rule's count and findings per
// 10,000 words: for judging rules on prose. A line longer than a piece is
// refused (exit 1) before anything is checked.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "common/allocator_tuning.h"
#include "common/driver_io.h"
#include "engine/parsel.h"
#include "grammar/grammar_check.h"

using namespace parsel;

namespace {

int print_rules(const std::string& dialect) {
  const std::optional<DialectFlags> value = dialect_named(dialect);
  if (!value) {
    std::cerr << "Unknown English dialect\n";
    return 1;
  }
  for (const RuleListing& rule : parsel::list_rules(*value))
    std::cout << rule.name << '\t' << rule.map << '\t' << (rule.on ? "on" : "off") << '\t' << rule.family << '\n';
  return 0;
}

// A piece stays within the check's length limit.
constexpr size_t kPieceBytes = 150000;

// The number (from 1) of the first line longer than a piece, or 0.
size_t first_overlong_line(std::string_view text) {
  size_t line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end - start > kPieceBytes) return line;
    start = end + 1;
  }
  return 0;
}

// Pieces of whole paragraphs; a paragraph longer than a piece is cut at a
// line end. No line is longer than a piece (first_overlong_line).
std::vector<std::string_view> paragraph_pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    size_t cut = text.size();
    if (cut > kPieceBytes) {
      cut = text.rfind("\n\n", kPieceBytes);
      if (cut == std::string_view::npos || cut == 0)
        cut = text.rfind('\n', kPieceBytes) + 1;
      else
        cut += 2;
    }
    pieces.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  return pieces;
}

std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\t') c = ' ';
  return text;
}

int by_rule(const std::string& dialect, const std::string& text) {
  const std::optional<DialectFlags> value = dialect_named(dialect);
  if (!value) {
    std::cerr << "Unknown English dialect\n";
    return 1;
  }
  if (const size_t line = first_overlong_line(text)) {
    std::cerr << "parsel-check: line " << line << " is longer than " << kPieceBytes
              << " bytes, the most --by-rule checks at once; break it into shorter lines\n";
    return 1;
  }
  std::map<std::string, size_t> counts;
  size_t words = 0, line_base = 1;
  for (const std::string_view piece : paragraph_pieces(text)) {
    const RuleByRuleCheck check = check_text_by_rule(piece, *value);
    const Document& doc = check.document;
    const Chars chars = doc.chars();
    // Where each line feed of the piece lies, so a finding's line is one
    // search away instead of a count from the piece's start.
    std::vector<size_t> feeds;
    for (size_t k = 0; k < chars.size(); ++k)
      if (chars[k] == U'\n') feeds.push_back(k);
    for (const Token& t : doc.tokens) words += t.kind.is_word() ? 1 : 0;
    for (const auto& [rule, lints] : check.by_rule) {
      for (const Lint& lint : lints) {
        ++counts[rule];
        const size_t line = line_base + static_cast<size_t>(std::lower_bound(feeds.begin(), feeds.end(),
                                                                             static_cast<size_t>(lint.span.start)) -
                                                            feeds.begin());
        std::cout << rule << '\t' << lint_kind_name(lint.lint_kind) << '\t' << line << '\t'
                  << one_line(chars_to_utf8(span_content(lint.span, chars)));
        for (const Suggestion& s : lint.suggestions) std::cout << '\t' << one_line(chars_to_utf8(s.text));
        std::cout << '\n';
      }
    }
    line_base += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
  }
  std::cout << "# words\t" << words << '\n';
  for (const auto& [rule, n] : counts)
    std::cout << "# " << rule << '\t' << n << '\t' << (words ? 10000.0 * n / words : 0.0) << " per 10k words\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  std::string dialect = "American";
  std::string path;
  bool list = false, per_rule = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dialect" && i + 1 < argc) {
      dialect = argv[++i];
    } else if (arg == "--list-rules") {
      list = true;
    } else if (arg == "--by-rule") {
      per_rule = true;
    } else if (path.empty() && arg.rfind("--", 0) != 0) {
      path = arg;
    } else {
      path.clear();
      break;
    }
  }
  if (list) {
    const int status = print_rules(dialect);
    if (!output_written(std::cout, "parsel-check")) return 1;
    return status;
  }
  if (path.empty()) {
    std::cerr << "usage: parsel-check [--dialect American|British] [--by-rule] FILE | --list-rules\n";
    return 2;
  }
  const std::optional<std::string> text = read_whole_file(path);
  if (!text) {
    std::cerr << "parsel-check: cannot read " << path << "\n";
    return 2;
  }
  int status = 0;
  if (per_rule) {
    status = by_rule(dialect, *text);
  } else {
    try {
      const mq::GrammarCheckOutcome outcome = mq::check_grammar(*text, dialect);
      if (outcome.error) {
        std::cerr << *outcome.error << "\n";
        return 1;
      }
      std::cout << mq::serialize_grammar_issues_reply(outcome.issues) << "\n";
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
  }
  if (!output_written(std::cout, "parsel-check")) return 1;
  return status;
}
