// parsel-check [--dialect American|British] FILE
// parsel-check [--dialect American|British] --list-rules
//
// Prints the `grammar_check` reply for the file's text: the JSON array of
// issues, offsets in UTF-16 code units. A refusal goes to stderr, exit 1.
// --list-rules prints every top-level rule of the dialect's curated rule set,
// one a line: name, map (plain, chunk, sentence), default state (on, off).
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/allocator_tuning.h"
#include "engine/linting/curated_rule_set.h"
#include "grammar/grammar_check.h"

namespace {

int list_rules(const std::string& dialect) {
  const std::optional<std::uint8_t> value = mq::grammar_dialect_value(dialect);
  if (!value) {
    std::cerr << "Unknown English dialect\n";
    return 1;
  }
  const LintGroup group = parsel::curated_rule_set_new(curated_dictionary(), static_cast<DialectFlags>(*value));
  const auto print = [&](const auto& rules, const char* map) {
    for (const auto& entry : rules)
      std::cout << entry.first << '\t' << map << '\t' << (group.config().is_enabled(entry.first) ? "on" : "off")
                << '\n';
  };
  print(group.plain_rules(), "plain");
  print(group.chunk_rules(), "chunk");
  print(group.sentence_rules(), "sentence");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  std::string dialect = "American";
  std::string path;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dialect" && i + 1 < argc) {
      dialect = argv[++i];
    } else if (arg == "--list-rules") {
      list = true;
    } else if (path.empty() && arg.rfind("--", 0) != 0) {
      path = arg;
    } else {
      path.clear();
      break;
    }
  }
  if (list) return list_rules(dialect);
  if (path.empty()) {
    std::cerr << "usage: parsel-check [--dialect American|British] FILE | --list-rules\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "parsel-check: cannot read " << path << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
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
