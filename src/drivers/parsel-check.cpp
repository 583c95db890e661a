// parsel-check [--dialect American|British] FILE
//
// Prints the `grammar_check` reply for the file's text: the JSON array of
// issues, offsets in UTF-16 code units. A refusal goes to stderr, exit 1.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/allocator_tuning.h"
#include "grammar/grammar_check.h"

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  std::string dialect = "American";
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dialect" && i + 1 < argc) {
      dialect = argv[++i];
    } else if (path.empty() && arg.rfind("--", 0) != 0) {
      path = arg;
    } else {
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    std::cerr << "usage: parsel-check [--dialect American|British] FILE\n";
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
