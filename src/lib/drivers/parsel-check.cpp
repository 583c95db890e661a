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
// pieces cut at blank lines, and prints one line per finding (rule, kind,
// line, covered text, suggestions, tab-separated), then `#` lines with each
// rule's count and findings per 10,000 words: for judging rules on prose.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "engine/allocator_tuning.h"
#include "engine/document/engine_services.h"
#include "engine/linting/curated_rule_set.h"
#include "grammar/grammar_check.h"

using namespace parsel;

namespace {

int list_rules(const std::string& dialect) {
  const std::optional<std::uint8_t> value = mq::grammar_dialect_value(dialect);
  if (!value) {
    std::cerr << "Unknown English dialect\n";
    return 1;
  }
  const LintGroup group = parsel::curated_rule_set_new(curated_dictionary(), static_cast<DialectFlags>(*value));
  const auto families = parsel::curated_rule_families();
  const auto print = [&](const auto& rules, const char* map) {
    for (const auto& entry : rules) {
      const auto family = families.find(entry.first);
      std::cout << entry.first << '\t' << map << '\t' << (group.config().is_enabled(entry.first) ? "on" : "off") << '\t'
                << (family == families.end() ? "-" : family->second) << '\n';
    }
  };
  print(group.plain_rules(), "plain");
  print(group.chunk_rules(), "chunk");
  print(group.sentence_rules(), "sentence");
  return 0;
}

// Pieces of whole paragraphs, each within the check's length limit.
std::vector<std::string_view> paragraph_pieces(std::string_view text) {
  constexpr size_t kPieceBytes = 150000;
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    size_t cut = text.size();
    if (cut > kPieceBytes) {
      cut = text.rfind("\n\n", kPieceBytes);
      cut = cut == std::string_view::npos || cut == 0 ? kPieceBytes : cut + 2;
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
  const std::optional<std::uint8_t> value = mq::grammar_dialect_value(dialect);
  if (!value) {
    std::cerr << "Unknown English dialect\n";
    return 1;
  }
  LintGroup group = mq::grammar_curated_group_new(*value);
  std::map<std::string, size_t> counts;
  size_t words = 0, line_base = 1;
  for (const std::string_view piece : paragraph_pieces(text)) {
    const Document doc = engine_document_with(piece, curated_dictionary());
    const Chars chars = doc.chars();
    for (const Token& t : doc.tokens) words += t.kind.is_word() ? 1 : 0;
    for (const auto& [rule, lints] : group.lint_by_rule(doc)) {
      for (const Lint& lint : lints) {
        ++counts[rule];
        const size_t line =
            line_base + static_cast<size_t>(std::count(chars.begin(), chars.begin() + lint.span.start, U'\n'));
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
  if (list) return list_rules(dialect);
  if (path.empty()) {
    std::cerr << "usage: parsel-check [--dialect American|British] [--by-rule] FILE | --list-rules\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "parsel-check: cannot read " << path << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (per_rule) return by_rule(dialect, text.str());
  try {
    const mq::GrammarCheckOutcome outcome = mq::check_grammar(text.str(), dialect);
    if (outcome.error) {
      std::cerr << *outcome.error << "\n";
      return 1;
    }
    std::cout << mq::serialize_grammar_issues_reply(outcome.issues) << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
