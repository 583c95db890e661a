// Runs 400 typical patterns (word sequences, word sets, tag steps) at every
// token of a 100,000-word document and counts heap allocations during the
// runs, which must be zero.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "common/allocator_tuning.h"
#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"

using namespace parsel;

namespace {
// Both globals are constant-initialised, so operator new can read them even when a static
// constructor elsewhere allocates before main. While g_counting is false, allocations go through
// untallied.
std::atomic<unsigned long long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

// Replaces the global operator new for the whole program, so allocations inside the engine are
// tallied too; the default new[] also ends up here. A request for 0 bytes asks malloc for 1,
// because malloc(0) may return null and that would be taken for exhausted memory.
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it back
// with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const char* const kWords[] = {"the",     "a",     "of",      "and",    "to",    "in",     "was",    "it",
                              "she",     "he",    "that",    "with",   "house", "garden", "letter", "walked",
                              "quickly", "never", "could",   "would",  "very",  "much",   "more",   "time",
                              "day",     "her",   "his",     "there",  "were",  "is",     "sister", "morning",
                              "evening", "said",  "thought", "little", "great", "own"};

// The fixed seed gives the same text on every run, which keeps match counts and timings comparable
// between runs.
std::string manuscript(size_t words) {
  std::mt19937 rng(7);
  std::string text;
  text.reserve(words * 7);
  for (size_t i = 0; i < words; ++i) {
    text += kWords[rng() % (sizeof kWords / sizeof *kWords)];
    // Of 20 equally likely values, 0 ends a sentence, 1 adds a comma and the other 18 leave a
    // plain space.
    const unsigned r = rng() % 20;
    text += r == 0 ? ". " : r == 1 ? ", " : " ";
  }
  return text;
}

// Gives dictionary-like data to the document's words so tag steps have work.
void annotate(Document& doc) {
  static const UPOS tags[] = {UPOS::DET, UPOS::NOUN, UPOS::VERB, UPOS::ADJ, UPOS::ADV, UPOS::PRON, UPOS::ADP};
  const Chars source = doc.chars();
  for (Token& t : doc.tokens) {
    if (!t.kind.is_word()) continue;
    const Chars w = token_chars(t, source);
    DictWordMetadata m;
    // The tag depends only on length and first letter, so a word is tagged alike wherever it
    // occurs: "house" gives 5 * 31 + 104 = 259, remainder 0, DET. The 7 must match the length of
    // tags.
    m.pos_tag = tags[(w.size() * 31 + w[0]) % 7];
    if (*m.pos_tag == UPOS::NOUN) m.noun = NounData{};
    if (*m.pos_tag == UPOS::VERB) m.verb = VerbData{};
    *t.kind.word_payload() = m;
  }
}

std::vector<ExprBox> typical_patterns() {
  std::vector<ExprBox> patterns;
  const size_t n = sizeof kWords / sizeof *kWords;
  // The four shapes take turns, 100 patterns each. Words repeat every 38 steps and shapes every 4,
  // so pattern 76 equals pattern 0. At i = 1 the words are "a", "that" and "could".
  for (size_t i = 0; patterns.size() < 400; ++i) {
    const char* a = kWords[i % n];
    const char* b = kWords[(i * 7 + 3) % n];
    const char* c = kWords[(i * 13 + 5) % n];
    switch (i % 4) {
      case 0: patterns.push_back(box(SequenceExpr().then_spaced_words({a, b}))); break;
      case 1: patterns.push_back(box(SequenceExpr().then_word_set_of({a, b, c}).then_whitespace().then_noun())); break;
      case 2:
        patterns.push_back(box(SequenceExpr()
                                   .then_upos_set(UposSet{UPOS::DET, UPOS::PRON})
                                   .then_whitespace()
                                   .then_optional(SequenceExpr().then_adverb().then_whitespace())
                                   .then_upos_set(UposSet{UPOS::VERB})));
        break;
      default: patterns.push_back(box(fixed_phrase_from_str(std::string(a) + " " + b + " " + c))); break;
    }
  }
  return patterns;
}

}  // namespace

int main() {
  tune_allocator_for_large_buffers();
  Document doc = document_from_plain_text(manuscript(100000));
  annotate(doc);
  const auto patterns = typical_patterns();
  const Tokens tokens = doc.token_slice();
  const Chars source = doc.chars();

  unsigned long long matches = 0;
  // Building the document and patterns allocates freely, so counting starts only after both are
  // ready.
  g_allocations = 0;
  g_counting = true;
  const auto t0 = std::chrono::steady_clock::now();
  for (const ExprBox& p : patterns)
    for (size_t i = 0; i < tokens.size(); ++i)
      if (p->run(i, tokens, source)) ++matches;
  const auto t1 = std::chrono::steady_clock::now();
  g_counting = false;

  const double seconds = std::chrono::duration<double>(t1 - t0).count();
  const double runs = double(patterns.size()) * double(tokens.size());
  std::printf("patterns: %zu count\n", patterns.size());
  std::printf("tokens: %zu count\n", tokens.size());
  std::printf("pattern_runs_per_second: %.0f runs/s\n", runs / seconds);
  std::printf("all_patterns_over_document: %.1f ms\n", seconds * 1000);
  std::printf("matches: %llu count\n", matches);
  std::printf("allocations_per_run: %.6f allocations\n", double(g_allocations.load()) / runs);
  // The exit status uses the exact count: over 40,000,000 runs, a single allocation would still
  // print as 0.000000 per run.
  return g_allocations.load() == 0 ? 0 : 1;
}
