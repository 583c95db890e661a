// Tagging and chunking 100,000 words of prose on one thread with a cold
// chunker cache (target: under 800 ms), plus the one-time model loads.
// The prose is the treebank's training text (real sentences, every one
// distinct). Without it (a clone with no shared data beside it) the first
// line says what is missing, the model loads are still timed, and the
// tagging figures are left out rather than timed on something else; the run
// still succeeds, so `make bench` goes on. Figures are medians of five
// rounds. Prints "name: value unit" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/allocator_tuning.h"
#include "tagger/brill_tagger.h"
#include "tagger/chunker/cached_chunker.h"
#include "tagger/conllu.h"
#include "tagger/embedded_models.h"

using namespace parsel;

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

const std::string kTreebank = std::string(MQ_SHARED_DIR) + "/data/ud-english-ewt/en_ewt-ud-train.conllu";

// The first `words` word forms of the treebank, one vector per sentence;
// empty when the file cannot be read.
std::vector<std::vector<std::string>> prose(std::size_t words) {
  std::vector<std::vector<std::string>> out;
  std::size_t count = 0;
  std::ifstream in(kTreebank);
  ConlluSentence s;
  while (count < words && read_conllu_sentence(in, s)) {
    if (s.words.empty()) continue;
    auto& forms = out.emplace_back();
    for (std::size_t i = 0; i < s.words.size() && count < words; ++i, ++count) forms.push_back(s.words[i][1]);
  }
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  tune_allocator_for_large_buffers();
  constexpr std::size_t kWords = 100000;
  auto sentences = prose(kWords);
  std::size_t words = 0;
  for (const auto& s : sentences) words += s.size();
  const bool have_prose = words >= kWords;
  if (!have_prose)
    std::printf("missing: %zu words of the treebank at %s (found %zu); tagging and chunking are not timed\n", kWords,
                kTreebank.c_str(), words);
  auto t0 = Clock::now();
  BrillTagger loaded = read_tagger_model(embedded_tagger_model());
  std::printf("tagger_model_load: %.1f ms\n", ms_since(t0));
  t0 = Clock::now();
  NpChunker network = load_neural_chunker(embedded_chunker_weights(), embedded_chunker_vocabulary(), 6, 0.3f);
  std::printf("chunker_model_load: %.1f ms\n", ms_since(t0));
  if (!have_prose) return 0;
  auto tagger = shared_tagger();
  auto shared = shared_np_chunker();

  std::vector<double> totals, tag_times, chunk_times;
  std::size_t flagged = 0;
  for (int round = 0; round < 5; ++round) {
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
    totals.push_back(ms_since(start));
    tag_times.push_back(tag_ms);
    chunk_times.push_back(chunk_ms);
  }
  std::printf("words: %zu words\n", words);
  std::printf("sentences: %zu sentences\n", sentences.size());
  std::printf("tag_and_chunk_100k_words: %.1f ms\n", median(totals));
  std::printf("tag_100k_words: %.1f ms\n", median(tag_times));
  std::printf("chunk_100k_words_cold_cache: %.1f ms\n", median(chunk_times));
  std::printf("noun_phrase_tokens: %zu tokens\n", flagged);
  return 0;
}
