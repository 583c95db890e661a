// Document construction over a generated Markdown manuscript of 25,000 to
// 200,000 words (400,000 in the long series, `make bench-long`), doubling: the plain build (Markdown front end, lexer,
// condense passes) and the annotated build the grammar check makes (the same
// plus our tagger, chunker and the curated dictionary, nothing
// remembered from an earlier build); with the growth per doubling, which stays near 2x when
// the build is linear. Then four adversarial inputs and a table ever wider.
// Prints "name: value unit" lines.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "../measures.h"
#include "common/allocator_tuning.h"
#include "engine/document/document.h"
#include "engine/document/engine_services.h"

using namespace parsel;

namespace {

// A deterministic manuscript: chapters with headings, paragraphs of varied
// sentences, dialogue in quotes, emphasis, links, numbers, lists and the odd
// code span, so every path of the front end and the lexer is exercised.
std::string manuscript(size_t words) {
  static const char* vocab[] = {
      "the",       "a",          "of",      "and",       "to",       "in",         "was",     "she",      "he",
      "it",        "that",       "with",    "for",       "on",       "as",         "his",     "her",      "at",
      "by",        "from",       "they",    "we",        "said",     "had",        "not",     "but",      "what",
      "all",       "were",       "when",    "there",     "been",     "one",        "would",   "their",    "could",
      "some",      "into",       "time",    "very",      "little",   "house",      "morning", "letter",   "sister",
      "garden",    "window",     "evening", "carriage",  "fortune",  "gentleman",  "lady",    "walked",   "looked",
      "thought",   "believed",   "replied", "answered",  "wondered", "remembered", "quietly", "suddenly", "certainly",
      "perhaps",   "entirely",   "country", "village",   "Elinor",   "Marianne",   "Darcy",   "Bennet",   "Emma",
      "Knightley", "Bath",       "London",  "Pemberley", "don't",    "couldn't",   "it's",    "o'clock",  "naïve",
      "café",      "well-known", "twenty",  "Mr.",       "Mrs.",     "etc.",       "U.S.A.",  "e.g."};
  const size_t nv = sizeof(vocab) / sizeof(vocab[0]);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::string out = "---\ntitle: A Generated Manuscript\nauthor: Bench\n---\n\n";
  size_t written = 0, chapter = 0;
  while (written < words) {
    out += "# Chapter " + std::to_string(++chapter) + "\n\n";
    for (int para = 0; para < 12 && written < words; ++para) {
      uint64_t kind = next() % 20;
      if (kind == 0) {
        for (int item = 0; item < 3; ++item) {
          out += "- ";
          for (int w = 0; w < 5; ++w) out += std::string(vocab[next() % nv]) + (w < 4 ? " " : "\n");
          written += 5;
        }
        out += "\n";
        continue;
      }
      const int sentences = 3 + static_cast<int>(next() % 4);
      for (int s = 0; s < sentences && written < words; ++s) {
        const bool dialogue = next() % 4 == 0;
        if (dialogue) out += "\u201c";
        const int len = 6 + static_cast<int>(next() % 14);
        for (int w = 0; w < len; ++w) {
          std::string word = vocab[next() % nv];
          if (w == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
          uint64_t deco = next() % 60;
          if (deco == 0)
            word = "*" + word + "*";
          else if (deco == 1)
            word = "[" + word + "](https://example.com/" + word + ")";
          else if (deco == 2)
            word = std::to_string(next() % 2000);
          else if (deco == 3)
            word = "`" + word + "`";
          else if (deco == 4)
            word = "[[" + word + "]]";
          out += word;
          if (w + 1 < len) out += (next() % 9 == 0) ? ", " : " ";
        }
        written += len;
        out += dialogue ? ",\u201d she said. " : (next() % 7 == 0 ? "? " : ". ");
        if (next() % 5 == 0) out += "\n";
      }
      out += "\n\n";
    }
  }
  return out;
}

struct Timing {
  double wall_ms;
  double cpu_ms;  // the process's CPU time: steadier on a loaded machine
};

double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

size_t sink = 0;

using Build = Document (*)(const std::string&);

Document plain_build(const std::string& text) { return document_new(text, MarkdownOptions{}, DocumentServices{}); }

// The grammar check's build with nothing remembered: the annotation memo is
// emptied, and the build runs on a thread of its own, whose chunker starts
// with an empty cache (it holds 10,000 sentences, so a repeated build of a
// shorter text would find every sentence chunked already and a longer one
// none).
Document annotated_build(const std::string& text) {
  engine_document_memo_clear();
  Document doc;
  std::thread([&] { doc = engine_document(text); }).join();
  return doc;
}

Timing time_once(Build build, const std::string& text) {
  double c0 = process_cpu_ms();
  auto t0 = std::chrono::steady_clock::now();
  Document doc = build(text);
  auto t1 = std::chrono::steady_clock::now();
  double c1 = process_cpu_ms();
  sink += doc.tokens.size();
  return Timing{std::chrono::duration<double, std::milli>(t1 - t0).count(), c1 - c0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Every input gets the same treatment: untimed warm-up builds first (the
// first build of a size pays for fresh memory from the system, which a
// writer's repeated checks do not), then the same number of timed builds,
// taken in rounds that visit every input once, so a burst of load on the
// machine falls on all sizes alike. Within a round each input is built once
// untimed right before its timed build, as a repeated check of the same text
// would find it, so no size is timed in the caches another size left behind.
// Each figure is the median of its builds.
std::vector<Timing> time_in_rounds(Build build, const std::vector<const std::string*>& texts, int warm_up, int rounds) {
  for (int w = 0; w < warm_up; ++w)
    for (const std::string* t : texts) time_once(build, *t);
  std::vector<std::vector<double>> wall(texts.size()), cpu(texts.size());
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < texts.size(); ++k) {
      time_once(build, *texts[k]);
      Timing t = time_once(build, *texts[k]);
      wall[k].push_back(t.wall_ms);
      cpu[k].push_back(t.cpu_ms);
    }
  }
  std::vector<Timing> out;
  for (size_t k = 0; k < texts.size(); ++k) out.push_back(Timing{median(wall[k]), median(cpu[k])});
  return out;
}

void report(const char* name, const Timing& t) {
  std::printf("%s: %.2f ms\n", name, t.wall_ms);
  std::printf("%s_cpu: %.2f ms\n", name, t.cpu_ms);
}

// One figure per size, and each size's time over the size half as big.
void report_sizes(const char* prefix, const std::vector<size_t>& words, const std::vector<Timing>& t) {
  double worst = 0, worst_cpu = 0;
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string name = std::string(prefix) + "_" + std::to_string(words[k] / 1000) + "k_words";
    report(name.c_str(), t[k]);
    if (k == 0) continue;
    const double growth = t[k].wall_ms / t[k - 1].wall_ms, growth_cpu = t[k].cpu_ms / t[k - 1].cpu_ms;
    std::printf("%s_growth_%zuk_over_%zuk: %.2f x\n", prefix, words[k] / 1000, words[k - 1] / 1000, growth);
    worst = std::max(worst, growth);
    worst_cpu = std::max(worst_cpu, growth_cpu);
  }
  std::printf("%s_growth_per_doubling_max: %.2f x\n", prefix, worst);
  std::printf("%s_growth_per_doubling_max_cpu: %.2f x\n", prefix, worst_cpu);
}

}  // namespace

int main() {
  tune_allocator_for_large_buffers();
  // 400,000 words is twice the longest document a writer keeps in one file;
  // that doubling belongs to the long series.
  std::vector<size_t> words = {25000, 50000, 100000, 200000};
  if (bench::long_series()) words.push_back(400000);
  std::vector<std::string> texts;
  for (size_t w : words) texts.push_back(manuscript(w));
  std::vector<const std::string*> inputs;
  for (const std::string& t : texts) inputs.push_back(&t);
  std::printf("document_%zuk_bytes: %zu bytes\n", words.back() / 1000, texts.back().size());
  document_new("warm up the character tables", MarkdownOptions{}, DocumentServices{});
  report_sizes("document", words, time_in_rounds(plain_build, inputs, 2, 9));
  annotated_build("Warm up the tagger, the chunker and the dictionary.");
  report_sizes("annotated_document", words, time_in_rounds(annotated_build, inputs, 1, 5));

  std::string ones;
  while (ones.size() < 200000) ones += "1a";
  std::string pipes = "a";
  for (int i = 0; i < 100000; ++i) pipes += "|a";
  const std::string url = "See http://example.com/path " + std::string(100000, 'x') + "@";
  std::string no_end;
  for (int i = 0; i < 25000; ++i) no_end += "word ";  // 50,000 tokens, no sentence end
  const auto a = time_in_rounds(plain_build, {&ones, &pipes, &url, &no_end}, 1, 5);
  report("adversarial_1a1a_200k_chars", a[0]);
  report("adversarial_100k_pipes", a[1]);
  report("adversarial_url_at_100k_later", a[2]);
  report("adversarial_50k_tokens_no_sentence_end", a[3]);

  // A table of one header row and one delimiter row, ever wider: its build
  // grows with the number of columns, not with their square.
  const std::vector<size_t> columns = {12500, 25000, 50000};
  std::vector<std::string> tables;
  for (size_t c : columns) {
    std::string t = "|";
    for (size_t k = 0; k < c; ++k) t += "a|";
    t += "\n|";
    for (size_t k = 0; k < c; ++k) t += "-|";
    tables.push_back(t + "\n");
  }
  const auto wide = time_in_rounds(plain_build, {&tables[0], &tables[1], &tables[2]}, 1, 5);
  for (size_t k = 0; k < columns.size(); ++k) {
    std::printf("markdown_wide_table_%zu_columns_ms: %.2f ms\n", columns[k], wide[k].wall_ms);
    if (k > 0)
      std::printf("markdown_wide_table_%zu_over_%zu_columns: %.2f x\n", columns[k], columns[k - 1],
                  wide[k].wall_ms / wide[k - 1].wall_ms);
  }
  std::fflush(stdout);
  if (sink == 0) std::fprintf(stderr, "no tokens\n");
  return 0;
}
