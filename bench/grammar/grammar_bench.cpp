// grammar_check over 200,000 UTF-16 units of public-domain prose (Jane Austen,
// extracted at run time by prose.sh): the first check (cold: dictionary,
// models and rule group built), a repeated identical check, and a check after
// a one-word edit, with words per second; then proselint on the same text as
// a peer reference (`/usr/bin/python3 -m proselint FILE`). The rule group
// caches 1,000 chunks and 1,000 sentences, far fewer than a whole novel
// holds; what makes a re-check cheap is the reuse of every unchanged
// paragraph segment (its annotations and its findings). A full check with
// nothing reused (warm dictionary and models, fresh rule group and memos) is
// measured as well, and so is a re-check of the visible lines (the page's
// case). Figures after the first check are medians of three to nine runs;
// the findings after each edit are compared with a cold check of the text.
//
//   build/bench/bench-grammar
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "engine/allocator_tuning.h"
#include "engine/document/engine_services.h"
#include "grammar/grammar_check.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The longest prefix of whole paragraphs within the unit limit.
std::string take_units(const std::string& text, uint64_t limit) {
  size_t cut = 0;
  size_t at = 0;
  while (true) {
    const size_t next = text.find("\n\n", at);
    const size_t end = next == std::string::npos ? text.size() : next;
    if (mq::utf16_length(std::string_view(text).substr(0, end)) > limit) break;
    cut = end;
    if (next == std::string::npos) break;
    at = next + 2;
  }
  return text.substr(0, cut);
}

uint64_t count_words(const std::string& text) {
  uint64_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

double check_ms(const std::string& text, size_t* issues = nullptr, std::vector<std::string>* replies = nullptr) {
  const auto start = Clock::now();
  const mq::GrammarCheckOutcome outcome = mq::check_grammar(text, "American");
  std::string reply = mq::serialize_grammar_issues_reply(outcome.issues);
  const double ms = ms_since(start);
  if (outcome.error) {
    std::cerr << "grammar check refused: " << *outcome.error << "\n";
    std::exit(1);
  }
  if (issues) *issues = outcome.issues.size();
  if (replies) replies->push_back(std::move(reply));
  return ms;
}

// Drops the cached rule groups (with their caches and remembered segments)
// and the document annotation memo; the dictionary and models stay loaded.
void forget_everything() {
  mq::set_grammar_rule_group_builder({});
  engine_document_memo_clear();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Replaces the first " the " at or after `position` with " a ".
std::string edit_one_word(const std::string& text, size_t position) {
  std::string out = text;
  const size_t at = out.find(" the ", position);
  if (at != std::string::npos) out.replace(at, 5, " a ");
  return out;
}

}  // namespace

int main() {
  tune_allocator_for_large_buffers();
  const std::string prose_path = "/tmp/mossquill-bench-grammar-prose.txt";
  const std::string script = std::string(MQ_SOURCE_DIR) + "/bench/grammar/prose.sh";
  if (std::system(("bash '" + script + "' '" + prose_path + "'").c_str()) != 0) {
    std::cerr << "could not prepare the prose (bench/grammar/prose.sh)\n";
    return 1;
  }
  const std::string text = take_units(read_file(prose_path), mq::kGrammarCheckMaxUtf16Units);
  const uint64_t units = mq::utf16_length(text);
  const uint64_t words = count_words(text);
  std::printf("text_utf16_units: %llu units\n", static_cast<unsigned long long>(units));
  std::printf("text_words: %llu words\n", static_cast<unsigned long long>(words));

  size_t issues = 0;
  const double cold = check_ms(text, &issues);
  std::printf("cold_first_check: %.1f ms\n", cold);
  std::printf("issues_reported: %zu issues\n", issues);

  std::vector<double> fresh;
  for (int i = 0; i < 5; ++i) {
    forget_everything();
    fresh.push_back(check_ms(text));
  }
  const double fresh_ms = median(fresh);
  std::printf("full_check_nothing_reused: %.1f ms\n", fresh_ms);
  std::printf("full_check_nothing_reused_words_per_second: %.0f words/s\n", words / (fresh_ms / 1000.0));

  std::vector<double> warm;
  for (int i = 0; i < 5; ++i) warm.push_back(check_ms(text));
  const double warm_ms = median(warm);
  std::printf("repeated_check: %.1f ms\n", warm_ms);
  std::printf("repeated_check_words_per_second: %.0f words/s\n", words / (warm_ms / 1000.0));

  // Each edit is checked right after the check before it, as the page does
  // after a pause in typing.
  constexpr int kEdits = 9;
  std::vector<double> edited;
  std::vector<std::string> edited_replies;
  for (int i = 1; i <= kEdits; ++i)
    edited.push_back(check_ms(edit_one_word(text, text.size() * i / (kEdits + 1)), nullptr, &edited_replies));
  const double edit_ms = median(edited);
  std::printf("check_after_one_word_edit: %.1f ms\n", edit_ms);
  std::printf("check_after_one_word_edit_words_per_second: %.0f words/s\n", words / (edit_ms / 1000.0));
  std::vector<double> document_after_edit;
  for (int i = 1; i <= kEdits; ++i) {
    const std::string changed = edit_one_word(text, text.size() * i / (kEdits + 1) + 1);
    const auto start = Clock::now();
    const Document doc = engine_document(changed);
    document_after_edit.push_back(ms_since(start));
  }
  std::printf("document_build_after_one_word_edit: %.1f ms\n", median(document_after_edit));

  int matching = 0;
  for (int i = 1; i <= kEdits; ++i) {
    forget_everything();
    std::vector<std::string> cold_reply;
    check_ms(edit_one_word(text, text.size() * i / (kEdits + 1)), nullptr, &cold_reply);
    if (cold_reply.front() == edited_replies[i - 1]) ++matching;
  }
  std::printf("edits_matching_a_cold_check: %d of %d edits\n", matching, kEdits);

  // What the page sends after a pause in typing: the lines it shows, about
  // 6,000 characters, which fit the rule group's caches.
  const std::string visible = take_units(text.substr(text.size() / 2, 6000), 6000);
  check_ms(visible);
  std::vector<double> visible_warm, visible_edit;
  for (int i = 0; i < 5; ++i) visible_warm.push_back(check_ms(visible));
  for (int i = 1; i <= 5; ++i) visible_edit.push_back(check_ms(edit_one_word(visible, visible.size() * i / 6)));
  std::printf("visible_lines_units: %llu units\n", static_cast<unsigned long long>(mq::utf16_length(visible)));
  std::printf("visible_lines_repeated_check: %.2f ms\n", median(visible_warm));
  std::printf("visible_lines_after_one_word_edit: %.2f ms\n", median(visible_edit));

  // Where the time of a warm check goes: the document alone.
  std::vector<double> doc_times;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    const Document doc = engine_document(text);
    doc_times.push_back(ms_since(start));
  }
  std::printf("document_build_repeated: %.1f ms\n", median(doc_times));

  const std::string sample_path = "/tmp/mossquill-bench-grammar-sample.txt";
  std::ofstream(sample_path, std::ios::binary) << text;
  // proselint memoises every check's results under its cache folder; a fresh
  // one makes each run do the whole work.
  const std::string proselint_cache = "/tmp/mossquill-bench-grammar-proselint-cache";
  std::system(("rm -rf '" + proselint_cache + "'").c_str());
  const auto start = Clock::now();
  const int rc = std::system(("XDG_CACHE_HOME='" + proselint_cache + "' /usr/bin/python3 -m proselint '" + sample_path +
                              "' > /dev/null 2>&1")
                                 .c_str());
  const double proselint_ms = ms_since(start);
  std::system(("rm -rf '" + proselint_cache + "'").c_str());
  // proselint exits 1 when it has findings.
  if (rc == -1 || (WIFEXITED(rc) && WEXITSTATUS(rc) > 1)) {
    std::printf("proselint_check: unavailable\n");
  } else {
    std::printf("proselint_check: %.1f ms\n", proselint_ms);
    std::printf("proselint_words_per_second: %.0f words/s\n", words / (proselint_ms / 1000.0));
  }
  return 0;
}
