// Tagging and chunking 100,000 words of prose on one thread with a cold
// chunker cache (target: under 800 ms), plus the one-time model loads.
// The prose is the treebank's training text when it is present (real
// sentences, every one distinct), else a generated text. Prints
// "name: value unit" lines.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tagger/brill_tagger.h"
#include "tagger/chunker/cached_chunker.h"
#include "tagger/embedded_models.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::vector<std::vector<std::string>> prose(std::size_t words) {
  std::vector<std::vector<std::string>> out(1);
  std::size_t count = 0;
  std::ifstream in(std::string(MQ_SHARED_DIR) + "/data/ud-english-ewt/en_ewt-ud-train.conllu");
  std::string line;
  while (count < words && std::getline(in, line)) {
    if (line.empty()) {
      if (!out.back().empty()) out.emplace_back();
      continue;
    }
    if (line[0] == '#') continue;
    std::stringstream ss(line);
    std::string id, form;
    std::getline(ss, id, '\t');
    std::getline(ss, form, '\t');
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    out.back().push_back(form);
    ++count;
  }
  static const char* vocab[] = {"the", "old", "house", "stood", "on", "a", "hill", "above", "village", "and",
                                "she", "walked", "slowly", "towards", "it", "with", "her", "sister", "letter", "."};
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  while (count < words) {
    auto& s = out.back();
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    s.push_back(vocab[state % 19]);
    ++count;
    if (s.size() >= 8 + state % 17) {
      s.push_back(".");
      ++count;
      out.emplace_back();
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

int main() {
  auto t0 = Clock::now();
  BrillTagger loaded = read_tagger_model(embedded_tagger_model());
  std::printf("tagger_model_load: %.1f ms\n", ms_since(t0));
  t0 = Clock::now();
  NpChunker network = load_neural_chunker(embedded_chunker_weights(), embedded_chunker_vocabulary(), 6, 0.3f);
  std::printf("chunker_model_load: %.1f ms\n", ms_since(t0));

  auto sentences = prose(100000);
  std::size_t words = 0;
  for (const auto& s : sentences) words += s.size();
  auto tagger = shared_tagger();
  auto shared = shared_np_chunker();

  double best_total = 1e30, best_tag = 1e30, best_chunk = 1e30;
  std::size_t flagged = 0;
  for (int round = 0; round < 3; ++round) {
    CachedNpChunker chunker(shared);  // a cold cache every round
    double tag_ms = 0, chunk_ms = 0;
    flagged = 0;
    auto start = Clock::now();
    for (const auto& s : sentences) {
      auto a = Clock::now();
      TagVector tags = brill_tag_sentence(*tagger, s);
      auto b = Clock::now();
      std::vector<bool> flags = cached_chunk_sentence(chunker, s, tags);
      chunk_ms += std::chrono::duration<double, std::milli>(Clock::now() - b).count();
      tag_ms += std::chrono::duration<double, std::milli>(b - a).count();
      for (bool f : flags) flagged += f;
    }
    best_total = std::min(best_total, ms_since(start));
    best_tag = std::min(best_tag, tag_ms);
    best_chunk = std::min(best_chunk, chunk_ms);
  }
  std::printf("words: %zu words\n", words);
  std::printf("sentences: %zu sentences\n", sentences.size());
  std::printf("tag_and_chunk_100k_words: %.1f ms\n", best_total);
  std::printf("tag_100k_words: %.1f ms\n", best_tag);
  std::printf("chunk_100k_words_cold_cache: %.1f ms\n", best_chunk);
  std::printf("noun_phrase_tokens: %zu tokens\n", flagged);
  return 0;
}
