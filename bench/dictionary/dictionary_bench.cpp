// Dictionary benchmark: the first build from the texts (parse, expand, index
// in a process that has built nothing yet) and the first load of the packed
// form the engine uses, each timed on its own in five fresh processes; repeated builds; exact metadata lookups (in the
// dictionary built from the texts, then in the packed one read in place), and fuzzy
// lookups at distances 1 to 4 over 1,000 real misspellings. The misspelling list is the npm module
// @cspell/dict-en-common-misspellings that `make setup` installs from package-lock.json (or the dict-en.json
// that MQ_MISSPELLINGS names); without it the first line says so and the fuzzy lookups are not timed.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/allocator_tuning.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/fst_dictionary.h"

using namespace parsel;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

std::string misspellings_file() {
  if (const char* given = std::getenv("MQ_MISSPELLINGS")) return given;
  return std::string(MQ_SOURCE_DIR) + "/node_modules/@cspell/dict-en-common-misspellings/dict/dict-en.json";
}

// The wrong words of the "wrong->right" pairs, 1,000 spread evenly over the list.
std::vector<std::string> load_misspellings(const std::string& path) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  std::vector<std::string> all;
  for (std::size_t pos = 0; (pos = text.find("->", pos)) != std::string::npos; pos += 2) {
    std::size_t quote = text.rfind('"', pos);
    if (quote == std::string::npos) continue;
    std::string word = text.substr(quote + 1, pos - quote - 1);
    if (!word.empty() && word.find(' ') == std::string::npos) all.push_back(word);
  }
  std::vector<std::string> picked;
  if (all.empty()) return picked;
  for (std::size_t i = 0; i < 1000; ++i) picked.push_back(all[i * all.size() / 1000]);
  return picked;
}

}  // namespace

// One build in a fresh copy of this program (`--first-build`, or
// `--first-load` for the curated dictionary as the engine loads it, from its
// packed form), which prints its time alone.
double first_build_in_fresh_process(const char* mode = "--first-build") {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE* child = ::popen(("'" + self + "' " + mode).c_str(), "r");
  double ms = -1;
  if (!child || std::fscanf(child, "%lf", &ms) != 1) ms = -1;
  if (child) ::pclose(child);
  return ms;
}

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  const std::string misspellings_path = misspellings_file();
  std::error_code absent;
  if (argc <= 1 && !std::filesystem::is_regular_file(misspellings_path, absent))
    std::printf("missing: the misspelling list at %s (make setup installs it); fuzzy lookups are not timed\n",
                misspellings_path.c_str());
  if (argc > 1 && std::string(argv[1]) == "--first-build") {
    auto start = Clock::now();
    auto built = fst_dictionary_over(dictionary_text_load());
    std::printf("%.3f\n", ms_since(start));
    return built->word_count() > 0 ? 0 : 1;
  }
  if (argc > 1 && std::string(argv[1]) == "--first-load") {
    auto start = Clock::now();
    DictionaryHandle loaded = curated_dictionary();
    std::printf("%.3f\n", ms_since(start));
    return loaded->word_count() > 0 ? 0 : 1;
  }
  // Five fresh processes in `mode`; prints the median and the slowest as
  // dictionary_first_NAME_*. False when one of them failed.
  const auto fresh_runs = [](const char* mode, const char* name) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
      const double ms = first_build_in_fresh_process(mode);
      if (ms < 0) {
        std::fprintf(stderr, "bench-dictionary: the first %s in a fresh process failed\n", name);
        return false;
      }
      times.push_back(ms);
    }
    std::printf("dictionary_first_%s_median: %.1f ms\n", name, percentile(times, 0.5));
    std::printf("dictionary_first_%s_max: %.1f ms\n", name, percentile(times, 1.0));
    return true;
  };
  if (!fresh_runs("--first-build", "build")) return 1;
  // What a process pays now: the packed form made at build time.
  if (!fresh_runs("--first-load", "load")) return 1;

  // Repeated builds in this process: parse, expand and index.
  std::vector<double> builds, cpu;
  std::shared_ptr<const FstDictionary> dictionary;
  for (int run = 0; run < 5; ++run) {
    dictionary.reset();
    auto start = Clock::now();
    std::clock_t cpu_start = std::clock();
    dictionary = fst_dictionary_over(dictionary_text_load());
    builds.push_back(ms_since(start));
    cpu.push_back(static_cast<double>(std::clock() - cpu_start) * 1000.0 / CLOCKS_PER_SEC);
  }
  std::printf("dictionary_build_median: %.1f ms\n", percentile(builds, 0.5));
  // Processor time of the same builds: less sensitive to a busy machine.
  std::printf("dictionary_build_cpu_median: %.1f ms\n", percentile(cpu, 0.5));
  std::printf("dictionary_build_first_in_this_process: %.1f ms\n", builds.front());
  std::printf("dictionary_words: %zu words\n", dictionary->word_count());
  std::printf("dictionary_index_states: %zu states\n", dictionary->index().state_count());
  std::printf("dictionary_memory: %.1f MiB\n", static_cast<double>(dictionary->memory_bytes()) / (1024.0 * 1024.0));

  std::vector<std::vector<char32_t>> lookups;
  for (const WordMapEntry& e : dictionary->word_map().entries())
    if (lookups.size() < 20000) {
      const StoredSpelling spelling = dictionary->word_map().spelling_of(e);
      lookups.emplace_back(spelling.begin(), spelling.end());
    }
  const std::vector<std::string> misspellings = load_misspellings(misspellings_path);
  for (const std::string& m : misspellings) lookups.push_back(utf8_to_chars(m));
  std::size_t found = 0;
  auto start = Clock::now();
  const int rounds = 20;
  for (int r = 0; r < rounds; ++r)
    for (const auto& w : lookups) found += dictionary->word_metadata(w) != nullptr;
  double ns = ms_since(start) * 1e6 / static_cast<double>(rounds * lookups.size());
  std::printf("word_metadata_lookup: %.0f ns\n", ns);
  if (found == 0) std::printf("word_metadata_found: 0 words\n");
  {
    // The same lookups in the curated dictionary as a process loads it, its
    // spellings and index read in place from the embedded bytes.
    const DictionaryHandle curated = curated_dictionary();
    std::size_t curated_found = 0;
    auto curated_start = Clock::now();
    for (int r = 0; r < rounds; ++r)
      for (const auto& w : lookups) curated_found += curated->word_metadata(w) != nullptr;
    if (const auto* packed = dynamic_cast<const FstDictionary*>(curated.get()))
      std::printf("dictionary_packed_memory: %.1f MiB\n",
                  static_cast<double>(packed->memory_bytes()) / (1024.0 * 1024.0));
    std::printf("word_metadata_lookup_packed: %.0f ns\n",
                ms_since(curated_start) * 1e6 / static_cast<double>(rounds * lookups.size()));
    if (curated_found != found) std::printf("word_metadata_packed_found_differs: 1 words\n");
  }

  if (misspellings.empty()) {
    std::printf("fuzzy_match_skipped: 0 queries (misspelling list unavailable)\n");
    return 0;
  }
  std::vector<std::vector<char32_t>> queries;
  for (const std::string& m : misspellings) queries.push_back(utf8_to_chars(m));
  for (int distance = 1; distance <= 4; ++distance) {
    std::vector<double> times;
    std::size_t results = 0;
    for (const auto& q : queries) {
      auto t = Clock::now();
      results += dictionary->fuzzy_match(q, static_cast<std::uint8_t>(distance), 200).size();
      times.push_back(ms_since(t));
    }
    std::printf("fuzzy_match_d%d_median: %.3f ms\n", distance, percentile(times, 0.5));
    std::printf("fuzzy_match_d%d_p95: %.3f ms\n", distance, percentile(times, 0.95));
    std::printf("fuzzy_match_d%d_results: %.1f words\n", distance,
                static_cast<double>(results) / static_cast<double>(queries.size()));
  }
  return 0;
}
