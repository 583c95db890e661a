// Replays a fuzz target's committed corpus, each input as it is and in a few
// deterministic mutations, so every build runs the target without a fuzzing
// toolchain (scripts/fuzz-* runs the same targets under libFuzzer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Reads every file of the corpus folder, in name order.
inline std::vector<std::string> read_corpus(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> inputs;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return inputs;
}

// Runs `target` over each input and `mutations` edits of it (cuts, inserted
// bytes, truncations); gives the number of runs.
template <class Target>
std::size_t replay_corpus(const std::vector<std::string>& inputs, int mutations, Target target) {
  std::mt19937 rng(20261215);
  std::size_t runs = 0;
  auto run = [&](const std::string& bytes) {
    target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++runs;
  };
  for (const std::string& input : inputs) {
    run(input);
    for (int i = 0; i < mutations; ++i) {
      std::string text = input;
      const int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits && text.size() > 1; ++e) {
        const std::size_t at = 1 + rng() % (text.size() - 1);  // the first byte picks options
        switch (rng() % 3) {
          case 0: text.erase(at, 1 + rng() % 8); break;
          case 1: text.insert(at, 1, static_cast<char>(rng() % 256)); break;
          default: text.resize(at); break;
        }
      }
      run(text);
    }
  }
  return runs;
}

// Replays tests/fuzz/corpus/NAME: each input and 40 mutations of it.
template <class Target>
void expect_corpus_replays(const std::string& name, Target target) {
  const auto inputs = read_corpus(std::string(MQ_SOURCE_DIR) + "/tests/fuzz/corpus/" + name);
  ASSERT_FALSE(inputs.empty()) << name;
  replay_corpus(inputs, 40, target);
}
