// Runs the rule-language fuzz target over mutations of the embedded sources
// (deterministic), so every build exercises it without a fuzzing toolchain.
// scripts/fuzz-wendle runs the same target under libFuzzer.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/wendle/source_table.h"
// The target's entry point under a name of its own: the area's other
// replays link into the same test binary.
#define LLVMFuzzerTestOneInput wendle_parser_fuzz_input
#include "fuzz/wendle_parser_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

using namespace parsel;

namespace {

TEST(WendleFuzzReplay, MutatedSourcesNeverCrash) {
  std::mt19937 rng(12345);
  const char alphabet[] = "()[]<>!@$*,\"\\ #\nexprletmaintestallowsNOUNPROG'-.5";
  size_t runs = 0;
  for (const WendleSource& s : wendle_sources()) {
    for (int i = 0; i < 60; ++i) {
      std::string text(s.text);
      const int edits = 1 + rng() % 6;
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 3) {
          case 0: text.erase(at, 1 + rng() % 8); break;
          case 1: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
          default: text.resize(at); break;
        }
      }
      wendle_parser_fuzz_input(reinterpret_cast<const uint8_t*>(text.data()), text.size());
      ++runs;
    }
  }
  for (int i = 0; i < 2000; ++i) {
    std::string text(rng() % 40, ' ');
    for (char& c : text) c = alphabet[rng() % (sizeof alphabet - 1)];
    wendle_parser_fuzz_input(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ++runs;
  }
  EXPECT_GT(runs, 2000u);
}

}  // namespace
