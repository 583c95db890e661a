// grammar_check over 200,000 UTF-16 units of public-domain prose (Jane Austen,
// extracted at run time by prose.sh), beside two peers on the same text:
// proselint (Debian python3-proselint, through its library in one warm
// Python process, proselint_peer.py) and write-good (npm, in one warm Node
// process, write_good_peer.mjs).
//
// - warm_full_check: the dictionary and models loaded, nothing else reused
//   (a fresh rule group built before the clock starts, an empty annotation
//   memo, a thread whose chunker cache is empty), with the document build's
//   part of it (warm_full_check_document_build); the peers' warm checks are
//   timed in the same rounds, one after the other, each after a warm-up.
//   Findings per 10,000 words for all three; the benchmark fails when our
//   full rule set finds nothing.
//   Ours runs on up to 8 threads, the peers on one: each side's CPU time
//   (every thread of its process during the check) is printed beside its
//   wall-clock time, with the ratios of both (`*_cpu`).
// - cold_process_*: one whole process each (ours: build/parsel-check; theirs:
//   python3 -m proselint), start-up and proselint's cache writes included;
//   wall-clock and CPU time.
// - repeated_check_full_cache_hit, check_after_one_word_edit and the visible
//   lines: what the page's re-checks cost; the findings after each edit are
//   compared with a cold check of the text.
// - grammar_check_{25,50,100,200}k_words (a long series, run only with
//   `make bench-long`): the warm full check's work past the length limit,
//   with the growth per doubling (near 2x when linear); each size timed
//   right after an untimed check of the same size.
// - grammar_first_check_cold / grammar_check_warm: the first check_grammar
//   of the text in a fresh process (a copy of this program, `--first-check`,
//   start-up excluded), in turns with a warm check from scratch here; their
//   ratio, the first check of one line, and the cold check's parts when run
//   piece by piece (`--first-check-parts`: dictionary, tagger, chunker, rule
//   group, check), each with its processor time.
// - grammar_launch_warm_up / grammar_first_check_after_warm_up: the same
//   first check in a fresh process after the warm-up the app starts at
//   launch has run (`--first-check-after-warm-up`), in the same turns; the
//   app's page sends its first check seconds after launch. Every fresh
//   process's reply must be the same bytes as this one's.
//
// Figures are medians. Temporary files live in a folder the benchmark makes
// and removes.
//
// - code_name_lookups_*: the check of a long text where every sentence asks
//   whether the text writes a word as code, per sentence at 20,000 and
//   200,000 characters, and the growth between them (near 1 when each
//   answer's cost is independent of the text's length).
//
// - quoted_name_lookups_*: the same for a text where every sentence asks
//   whether the text writes a word alone in quotes ("to" before an
//   adjective that closes the sentence).
//
//   build/bench/bench-grammar [--first-check-only | --old-register-only | --code-names-only |
//                              --quoted-names-only]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../measures.h"
#include "common/allocator_tuning.h"
#include "common/string_hash.h"
#include "engine/document/engine_services.h"
#include "engine/lint_group/segment_reuse.h"
#include "engine/linting/kit/old_register.h"
#include "engine/parsel_testing.h"
#include "grammar/grammar_check.h"
#include "engine/spell/dictionary.h"
#include "tagger/brill_tagger.h"
#include "tagger/chunker/cached_chunker.h"

using namespace parsel;

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::ms_since;

using bench::median;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Thrown to end the benchmark with a message, after every folder and peer
// has been cleaned up.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message) { throw Failure(message); }

// The folder every temporary file goes into; removed on every way out.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "mossquill-bench-grammar-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw Failure("could not make a temporary folder");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

uint64_t count_words(std::string_view text) {
  uint64_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

// The longest prefix of whole paragraphs within the unit limit.
std::string take_units(const std::string& text, uint64_t limit) {
  size_t cut = 0;
  size_t at = 0;
  while (true) {
    const size_t next = text.find("\n\n", at);
    const size_t end = next == std::string::npos ? text.size() : next;
    if (parsel::utf16_length(std::string_view(text).substr(0, end)) > limit) break;
    cut = end;
    if (next == std::string::npos) break;
    at = next + 2;
  }
  return text.substr(0, cut);
}

// The shortest prefix of whole paragraphs holding at least `words` words;
// empty when the text is shorter.
std::string take_words(const std::string& text, uint64_t words) {
  uint64_t seen = 0;
  for (size_t at = 0;;) {
    const size_t next = text.find("\n\n", at);
    const size_t end = next == std::string::npos ? text.size() : next;
    seen += count_words(std::string_view(text).substr(at, end - at));
    if (seen >= words) return text.substr(0, end);
    if (next == std::string::npos) return {};
    at = next + 2;
  }
}

double check_ms(const std::string& text, size_t* issues = nullptr, std::vector<std::string>* replies = nullptr) {
  const auto start = Clock::now();
  const mq::GrammarCheckOutcome outcome = mq::check_grammar(text, "American");
  std::string reply = mq::serialize_grammar_issues_reply(outcome.issues);
  const double ms = ms_since(start);
  if (outcome.error) fail("grammar check refused: " + *outcome.error);
  if (issues) *issues = outcome.issues.size();
  if (replies) replies->push_back(std::move(reply));
  return ms;
}

// Drops the cached rule groups (with their caches and remembered segments)
// and the document annotation memo; the dictionary and models stay loaded.
void forget_everything() {
  set_checking_group_builder({});
  engine_document_memo_clear();
}

struct Run {
  double ms = 0;
  double document_ms = 0;  // the document build within `ms`
  size_t findings = 0;
  double cpu_ms = 0;  // every thread's CPU time during `ms`
};

using bench::cpu_ms;
using bench::own_cpu_ms;

// What grammar_check does with nothing to reuse, without its length limit:
// the document, the rule group's pass and the reply rows. The group is built
// before the clock starts; the work runs on a fresh thread, whose chunker
// cache is empty.
Run check_from_scratch(const std::string& text) {
  engine_document_memo_clear();
  LintGroup group = checking_group_new(DialectFlags::AMERICAN);
  Run run;
  const double cpu_before = own_cpu_ms();
  std::thread([&] {
    const auto start = Clock::now();
    SegmentLintCache segments;
    const Document document = engine_document(text);
    run.document_ms = ms_since(start);
    const std::vector<Lint> lints = group.lint_reusing(document, segments);
    const std::vector<mq::GrammarIssue> issues = mq::collect_grammar_issues(lints, document.chars());
    const std::string reply = mq::serialize_grammar_issues_reply(issues);
    run.ms = ms_since(start);
    run.findings = issues.size();
  }).join();
  run.cpu_ms = own_cpu_ms() - cpu_before;
  return run;
}

size_t rules_switched_on(const LintGroup& group) {
  size_t on = 0;
  for (const auto& [name, rule] : group.plain_rules()) on += group.config().is_enabled(name);
  for (const auto& [name, rule] : group.chunk_rules()) on += group.config().is_enabled(name);
  for (const auto& [name, rule] : group.sentence_rules()) on += group.config().is_enabled(name);
  return on;
}

// Replaces the first " the " at or after `position` with " a ".
std::string edit_one_word(const std::string& text, size_t position) {
  std::string out = text;
  const size_t at = out.find(" the ", position);
  if (at != std::string::npos) out.replace(at, 5, " a ");
  return out;
}

pid_t spawn(const std::vector<std::string>& argv, int in_fd, int out_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A whole process, its output discarded; how long it took (and the CPU
// time it used, into *cpu).
double process_ms(const std::vector<std::string>& argv, int ok_status_max, double* cpu = nullptr) {
  const int null_fd = ::open("/dev/null", O_WRONLY);
  const auto start = Clock::now();
  const pid_t pid = spawn(argv, -1, null_fd);
  int status = 0;
  struct rusage usage {};
  if (pid > 0) ::wait4(pid, &status, 0, &usage);
  const double ms = ms_since(start);
  if (cpu) *cpu = cpu_ms(usage);
  ::close(null_fd);
  if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) > ok_status_max) fail("could not run " + argv[0]);
  return ms;
}

// A peer process that checks its text once per line it is sent and answers
// "<milliseconds> <findings>" (bench/grammar/*_peer.*).
class Peer {
 public:
  Peer(std::string name, const std::vector<std::string>& argv) : name_(std::move(name)) {
    int to[2], from[2];
    if (::pipe2(to, O_CLOEXEC) != 0 || ::pipe2(from, O_CLOEXEC) != 0) fail("pipe");
    pid_ = spawn(argv, to[0], from[1]);
    ::close(to[0]);
    ::close(from[1]);
    if (pid_ <= 0) fail("could not start " + name_);
    in_ = ::fdopen(to[1], "w");
    out_ = ::fdopen(from[0], "r");
  }
  ~Peer() {
    std::fclose(in_);
    std::fclose(out_);
    ::waitpid(pid_, nullptr, 0);
  }
  Run check() {
    std::fputs("check\n", in_);
    std::fflush(in_);
    Run run;
    if (std::fscanf(out_, "%lf %zu %lf", &run.ms, &run.findings, &run.cpu_ms) != 3)
      fail(name_ + " gave no answer (is it installed? scripts/setup installs write-good, prose.sh proselint)");
    return run;
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

void report_peer(const char* name, const std::vector<Run>& runs, uint64_t words, double ours_ms, double ours_cpu_ms) {
  std::vector<double> ms, cpu;
  for (const Run& r : runs) {
    ms.push_back(r.ms);
    cpu.push_back(r.cpu_ms);
  }
  const double m = median(ms);
  std::printf("%s_warm_check: %.1f ms\n", name, m);
  std::printf("%s_warm_check_cpu: %.1f ms\n", name, median(cpu));
  std::printf("%s_words_per_second: %.0f words/s\n", name, words / (m / 1000.0));
  std::printf("%s_findings: %zu findings\n", name, runs.back().findings);
  std::printf("%s_findings_per_10k_words: %.1f findings\n", name, runs.back().findings * 10000.0 / words);
  std::printf("%s_over_ours_warm: %.2f x\n", name, m / ours_ms);
  std::printf("%s_over_ours_warm_cpu: %.2f x\n", name, median(cpu) / ours_cpu_ms);
}

// Processor time of this process so far (all its threads), in milliseconds.
double cpu_ms() { return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

// A short digest of a reply, exact in a double: replies of the same text
// from differently prepared processes must be the same bytes.
double reply_digest(std::string_view reply) {
  std::uint64_t h = parsel::kFnv1aBasis;
  for (const char c : reply) h = parsel::fnv1a_mix(h, static_cast<unsigned char>(c));
  return static_cast<double>(h >> 11);  // 53 bits
}

enum class FirstCheck { Cold, Parts, AfterWarmUp };

// The first check in this process, timed alone: `--first-check FILE` prints
// its milliseconds, wall-clock then processor time; `--first-check-parts
// FILE` loads the shared pieces one at a time first and prints each part's
// two figures, the check's last; `--first-check-after-warm-up FILE` first
// runs, on a thread of its own, what the app starts at launch
// (prepare_grammar_check) and prints its two figures, then the check's.
// The reply's digest comes last.
int first_check(const std::string& path, FirstCheck mode) {
  const std::string text = read_file(path);
  std::vector<double> ms;
  auto start = Clock::now();
  double cpu_start = cpu_ms();
  const auto lap = [&] {
    ms.push_back(ms_since(start));
    ms.push_back(cpu_ms() - cpu_start);
    start = Clock::now();
    cpu_start = cpu_ms();
  };
  if (mode == FirstCheck::Parts) {
    curated_dictionary();
    lap();
    shared_tagger();
    lap();
    shared_np_chunker();
    lap();
    auto built = std::make_shared<LintGroup>(checking_group_new(DialectFlags::AMERICAN));
    lap();
    set_checking_group_builder([built](DialectFlags) { return std::move(*built); });
    start = Clock::now();
    cpu_start = cpu_ms();
  } else if (mode == FirstCheck::AfterWarmUp) {
    std::thread([] { mq::prepare_grammar_check("American"); }).join();
    lap();
  }
  const mq::GrammarCheckOutcome outcome = mq::check_grammar(text, "American");
  const std::string reply = mq::serialize_grammar_issues_reply(outcome.issues);
  lap();
  if (outcome.error || reply.empty()) return 1;
  ms.push_back(reply_digest(reply));
  for (const double m : ms) std::printf("%.3f\n", m);
  return 0;
}

// The figures a fresh copy of this program printed for `mode`, `count` of
// them; the reply's digest it printed after them must be `digest`.
std::vector<double> first_check_in_fresh_process(const char* mode, const std::string& path, size_t count,
                                                 std::optional<double> digest = std::nullopt) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  FILE* child = ::popen(("'" + self + "' " + mode + " '" + path + "'").c_str(), "r");
  std::vector<double> ms;
  double m = 0;
  while (child && ms.size() < count + 1 && std::fscanf(child, "%lf", &m) == 1) ms.push_back(m);
  const int status = child ? ::pclose(child) : -1;
  if (ms.size() != count + 1 || status != 0)
    fail(std::string("the first check in a fresh process failed (") + mode + ")");
  if (digest && ms.back() != *digest)
    fail(std::string("the first check in a fresh process answered differently (") + mode + ")");
  ms.pop_back();
  return ms;
}

void report_first_check(const std::string& text, const std::string& sample_path) {
  // In turns: a fresh process's first check with nothing ready, one after
  // the warm-up the app starts at launch, then a warm check from scratch
  // here, so a burst of load falls on all alike. Processor time beside
  // wall-clock time: on a busy machine it moves less. Every reply is the
  // same bytes as this process's.
  const mq::GrammarCheckOutcome here = mq::check_grammar(text, "American");
  const double digest = reply_digest(mq::serialize_grammar_issues_reply(here.issues));
  std::vector<double> cold, cold_cpu, warmed, warmed_cpu, warm_up, warm_up_cpu, warm, warm_cpu;
  for (int round = 0; round < 7; ++round) {
    const std::vector<double> child = first_check_in_fresh_process("--first-check", sample_path, 2, digest);
    cold.push_back(child[0]);
    cold_cpu.push_back(child[1]);
    const std::vector<double> after =
        first_check_in_fresh_process("--first-check-after-warm-up", sample_path, 4, digest);
    warm_up.push_back(after[0]);
    warm_up_cpu.push_back(after[1]);
    warmed.push_back(after[2]);
    warmed_cpu.push_back(after[3]);
    const double cpu_start = cpu_ms();
    warm.push_back(check_from_scratch(text).ms);
    warm_cpu.push_back(cpu_ms() - cpu_start);
  }
  std::printf("grammar_first_check_cold: %.1f ms\n", median(cold));
  std::printf("grammar_first_check_cold_max: %.1f ms\n", *std::max_element(cold.begin(), cold.end()));
  std::printf("grammar_check_warm: %.1f ms\n", median(warm));
  std::printf("grammar_first_check_cold_over_warm: %.2f x\n", median(cold) / median(warm));
  std::printf("grammar_first_check_cold_cpu: %.1f ms\n", median(cold_cpu));
  std::printf("grammar_check_warm_cpu: %.1f ms\n", median(warm_cpu));
  std::printf("grammar_first_check_cold_over_warm_cpu: %.2f x\n", median(cold_cpu) / median(warm_cpu));
  // What the app does: the warm-up it starts at launch, done long before
  // its page (which loads for seconds) sends the first check.
  std::printf("grammar_launch_warm_up: %.1f ms\n", median(warm_up));
  std::printf("grammar_launch_warm_up_cpu: %.1f ms\n", median(warm_up_cpu));
  std::printf("grammar_first_check_after_warm_up: %.1f ms\n", median(warmed));
  std::printf("grammar_first_check_after_warm_up_max: %.1f ms\n", *std::max_element(warmed.begin(), warmed.end()));
  std::printf("grammar_first_check_after_warm_up_over_warm: %.2f x\n", median(warmed) / median(warm));
  std::printf("grammar_first_check_after_warm_up_cpu: %.1f ms\n", median(warmed_cpu));
  std::printf("grammar_first_check_after_warm_up_over_warm_cpu: %.2f x\n", median(warmed_cpu) / median(warm_cpu));
  // A one-line text: what loading alone costs the first check.
  const std::string line_path = sample_path + ".line";
  std::ofstream(line_path, std::ios::binary) << "There are a apple on the table.\n";
  std::vector<double> line;
  for (int round = 0; round < 5; ++round)
    line.push_back(first_check_in_fresh_process("--first-check", line_path, 2).front());
  std::printf("grammar_first_check_cold_one_line: %.1f ms\n", median(line));
  const char* names[] = {"dictionary", "tagger", "chunker", "rule_group", "check"};
  std::vector<std::vector<double>> parts(2 * std::size(names));
  for (int round = 0; round < 3; ++round) {
    const std::vector<double> ms =
        first_check_in_fresh_process("--first-check-parts", sample_path, 2 * std::size(names), digest);
    for (size_t k = 0; k < ms.size(); ++k) parts[k].push_back(ms[k]);
  }
  for (size_t k = 0; k < std::size(names); ++k) {
    std::printf("grammar_first_check_cold_part_%s: %.1f ms\n", names[k], median(parts[2 * k]));
    std::printf("grammar_first_check_cold_part_%s_cpu: %.1f ms\n", names[k], median(parts[2 * k + 1]));
  }
}

// The old-register test asked at each match of one long paragraph without
// breaks (a pasted text): reusing its answer must not reread the paragraph,
// so the cost per call stays the same however long the paragraph grows.
void report_old_register_reuse() {
  const parsel::Dictionary& dictionary = *curated_dictionary();
  double per_call_small = 0;
  for (size_t chars : {size_t{20000}, size_t{200000}}) {
    std::string text;
    while (text.size() < chars) text += "The writer sends the text to the press and waits. ";
    const parsel::Document document = parsel::document_from_plain_text(text);
    const parsel::Chars source = document.chars();
    constexpr size_t kCalls = 2000;
    // The first call reads the paragraph; the ones timed reuse its answer.
    bool old = parsel::old_register_paragraph(source, 0, dictionary);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kCalls; ++i)
      old = parsel::old_register_paragraph(source, (i * 7919) % source.size(), dictionary) || old;
    const double ns = ms_since(start) * 1e6 / kCalls;
    if (old) fail("the old-register test found old prose in a modern paragraph");
    const std::string name = "old_register_reuse_" + std::to_string(chars / 1000) + "k_chars_ns_per_call";
    bench::report(name.c_str(), ns, "ns");
    if (chars == 20000) {
      per_call_small = ns;
      continue;
    }
    const double growth = ns / std::max(per_call_small, 1.0);
    bench::report("old_register_reuse_growth_200k_over_20k", growth, "x");
    // Rereading the paragraph would make ten times the text ten times slower.
    if (growth > 3) fail("the old-register test rereads the paragraph when it reuses its answer");
  }
}

// A long text where every sentence is a candidate of a rule whose answer
// asks about the whole text, with what it asks about here and there. Each
// answer must cost the same however long the text, so ten times the text
// takes about ten times as long, not a hundred.
struct LookupText {
  const char* name;        // the figures' prefix
  const char* opening;     // what the rules look up, once at the top
  const char* sentence;    // one candidate (or more) per sentence
  size_t paragraph_every;  // a paragraph break after this many; 0: one paragraph
};

void report_lookup_growth(const LookupText& shape) {
  double per_sentence_small = 0;
  for (size_t chars : {size_t{20000}, size_t{200000}}) {
    std::string text = shape.opening;
    size_t sentences = 0;
    while (text.size() < chars) {
      text += shape.sentence;
      ++sentences;
      if (shape.paragraph_every != 0 && sentences % shape.paragraph_every == 0) text += "\n\n";
    }
    check_from_scratch(text);
    std::vector<double> runs;
    size_t findings = 0;
    for (int i = 0; i < 3; ++i) {
      const Run run = check_from_scratch(text);
      runs.push_back(run.ms);
      findings = run.findings;
    }
    if (findings < sentences) fail("the " + std::string(shape.name) + " text lost its findings");
    const double us = median(runs) * 1000.0 / static_cast<double>(sentences);
    const std::string prefix = std::string(shape.name) + "_lookups_";
    bench::report((prefix + std::to_string(chars / 1000) + "k_chars_us_per_sentence").c_str(), us, "us");
    if (chars == 20000) {
      per_sentence_small = us;
      continue;
    }
    bench::report((prefix + "growth_200k_over_20k").c_str(), us / std::max(per_sentence_small, 1e-3), "x");
  }
}

// Whether the text writes a word as code: a sentence opening in small letters
// (SentenceCapitalization) and two words run together (SplitWords) in every
// sentence, code spans at the top.
void report_code_name_lookups() {
  report_lookup_growth({"code_name", "Run `mill` and `river --fast` first.\n\n",
                        "the mill stood by the river and thecat slept there. ", 5});
}

// Whether the text writes the adjective alone in quotes (the "to" for "too"
// check). One paragraph: the check hands the rule a paragraph as its source.
void report_quoted_name_lookups() {
  report_lookup_growth({"quoted_name", "Set \"mode\" and `fast` first.\n\n", "The soup was to hot. ", 0});
}

void run(bool first_check_only) {
  TempFolder folder;
  const std::string prose_path = (folder.path / "prose.txt").string();
  const std::string script = std::string(MQ_SOURCE_DIR) + "/bench/grammar/prose.sh";
  if (std::system(("bash '" + script + "' '" + prose_path + "'").c_str()) != 0)
    fail("could not prepare the prose (bench/grammar/prose.sh)");
  const std::string prose = read_file(prose_path);
  const std::string text = take_units(prose, mq::kGrammarCheckMaxUtf16Units);
  const uint64_t units = parsel::utf16_length(text);
  const uint64_t words = count_words(text);
  std::printf("text_utf16_units: %llu units\n", static_cast<unsigned long long>(units));
  std::printf("text_words: %llu words\n", static_cast<unsigned long long>(words));
  if (first_check_only) {
    const std::string sample_path = (folder.path / "sample.txt").string();
    std::ofstream(sample_path, std::ios::binary) << text;
    report_first_check(text, sample_path);
    return;
  }
  std::printf("rules_run: %zu rules\n", rules_switched_on(checking_group_new(DialectFlags::AMERICAN)));

  size_t issues = 0;
  const double cold = check_ms(text, &issues);
  std::printf("cold_first_check: %.1f ms\n", cold);

  const std::string sample_path = (folder.path / "sample.txt").string();
  std::ofstream(sample_path, std::ios::binary) << text;
  const std::string source = MQ_SOURCE_DIR;
  const std::string proselint_cache = (folder.path / "proselint-cache").string();
  Peer proselint("proselint",
                 {"/usr/bin/python3", source + "/bench/grammar/proselint_peer.py", sample_path, proselint_cache});
  Peer write_good("write-good", {"node", source + "/bench/grammar/write_good_peer.mjs", sample_path});

  // Warm-up, then rounds in which each of the three checks once, so a burst
  // of load on the machine falls on all alike.
  check_from_scratch(text);
  proselint.check();
  write_good.check();
  constexpr int kRounds = 5;
  std::vector<Run> ours, theirs, good;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(check_from_scratch(text));
    theirs.push_back(proselint.check());
    good.push_back(write_good.check());
  }
  std::vector<double> ours_ms;
  for (const Run& r : ours) ours_ms.push_back(r.ms);
  const double warm_ms = median(ours_ms);
  std::printf("warm_full_check: %.1f ms\n", warm_ms);
  std::vector<double> ours_cpu;
  for (const Run& r : ours) ours_cpu.push_back(r.cpu_ms);
  const double warm_cpu_ms = median(ours_cpu);
  std::printf("warm_full_check_cpu: %.1f ms\n", warm_cpu_ms);
  std::vector<double> document_ms;
  for (const Run& r : ours) document_ms.push_back(r.document_ms);
  std::printf("warm_full_check_document_build: %.1f ms\n", median(document_ms));
  std::printf("warm_full_check_words_per_second: %.0f words/s\n", words / (warm_ms / 1000.0));
  std::printf("findings: %zu findings\n", issues);
  std::printf("findings_per_10k_words: %.1f findings\n", issues * 10000.0 / words);
  report_peer("proselint", theirs, words, warm_ms, warm_cpu_ms);
  report_peer("write_good", good, words, warm_ms, warm_cpu_ms);
  if (ours.back().findings != issues)
    fail("the check from scratch found " + std::to_string(ours.back().findings) + ", grammar_check " +
         std::to_string(issues));

  // Whole processes, cold, in turn: start-up, loading and (for proselint)
  // writing its cache into a fresh folder each time.
  std::vector<double> ours_cold, theirs_cold, ours_cold_cpu, theirs_cold_cpu;
  for (int round = 0; round < 3; ++round) {
    double cpu = 0;
    ours_cold.push_back(process_ms({std::string(MQ_BUILD_DIR) + "/parsel-check", sample_path}, 0, &cpu));
    ours_cold_cpu.push_back(cpu);
    const std::string cache = (folder.path / ("cold-cache-" + std::to_string(round))).string();
    // proselint exits 1 when it has findings.
    theirs_cold.push_back(process_ms(
        {"/usr/bin/env", "XDG_CACHE_HOME=" + cache, "/usr/bin/python3", "-m", "proselint", sample_path}, 1, &cpu));
    theirs_cold_cpu.push_back(cpu);
  }
  std::printf("cold_process_ours: %.1f ms\n", median(ours_cold));
  std::printf("cold_process_ours_cpu: %.1f ms\n", median(ours_cold_cpu));
  std::printf("cold_process_proselint: %.1f ms\n", median(theirs_cold));
  std::printf("cold_process_proselint_cpu: %.1f ms\n", median(theirs_cold_cpu));
  std::printf("cold_process_proselint_over_ours: %.2f x\n", median(theirs_cold) / median(ours_cold));
  std::printf("cold_process_proselint_over_ours_cpu: %.2f x\n", median(theirs_cold_cpu) / median(ours_cold_cpu));
  report_first_check(text, sample_path);

  std::vector<double> hit;
  for (int i = 0; i < 5; ++i) hit.push_back(check_ms(text));
  const double hit_ms = median(hit);
  std::printf("repeated_check_full_cache_hit: %.1f ms\n", hit_ms);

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
  std::printf("visible_lines_units: %llu units\n", static_cast<unsigned long long>(parsel::utf16_length(visible)));
  std::printf("visible_lines_repeated_check: %.2f ms\n", median(visible_warm));
  std::printf("visible_lines_after_one_word_edit: %.2f ms\n", median(visible_edit));

  if (bench::long_series()) {
    // Growth past the length limit: the warm full check's work on longer
    // prefixes of the prose, in rounds over all sizes. Within a round each
    // prefix is checked once untimed right before its timed check, so every
    // size is timed in the heap its own size left, as a writer's repeated
    // checks find it, and none in what a longer or shorter text left behind.
    const std::vector<uint64_t> sizes = {25000, 50000, 100000, 200000};
    std::vector<std::string> prefixes;
    for (const uint64_t size : sizes) {
      prefixes.push_back(take_words(prose, size));
      if (prefixes.back().empty()) fail("the prose holds fewer than " + std::to_string(size) + " words");
    }
    // Five rounds: on a busy machine the median of three still moved a
    // doubling's ratio by a tenth or more.
    std::vector<std::vector<double>> grown(sizes.size());
    for (int round = 0; round < 5; ++round)
      for (size_t k = 0; k < sizes.size(); ++k) {
        check_from_scratch(prefixes[k]);
        grown[k].push_back(check_from_scratch(prefixes[k]).ms);
      }
    double worst = 0;
    for (size_t k = 0; k < sizes.size(); ++k) {
      const double ms = median(grown[k]);
      std::printf("grammar_check_%lluk_words: %.1f ms\n", static_cast<unsigned long long>(sizes[k] / 1000), ms);
      if (k == 0) continue;
      const double growth = ms / median(grown[k - 1]);
      worst = std::max(worst, growth);
      std::printf("grammar_check_growth_%lluk_over_%lluk: %.2f x\n", static_cast<unsigned long long>(sizes[k] / 1000),
                  static_cast<unsigned long long>(sizes[k - 1] / 1000), growth);
    }
    std::printf("grammar_check_growth_per_doubling_max: %.2f x\n", worst);
  }
  report_old_register_reuse();
  report_code_name_lookups();
  report_quoted_name_lookups();
  // Every figure is printed first; a rule set that finds nothing in three
  // novels' worth of prose is broken.
  if (issues == 0) fail("the full rule set found nothing in the sample");
}

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode == "--first-check" || mode == "--first-check-parts" || mode == "--first-check-after-warm-up") {
    try {
      return first_check(argv[2], mode == "--first-check"         ? FirstCheck::Cold
                                  : mode == "--first-check-parts" ? FirstCheck::Parts
                                                                  : FirstCheck::AfterWarmUp);
    } catch (const std::exception& e) {
      std::cerr << "bench-grammar: " << e.what() << "\n";
      return 1;
    }
  }
  try {
    if (argc == 2 && std::string(argv[1]) == "--old-register-only") {
      report_old_register_reuse();
      return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--code-names-only") {
      report_code_name_lookups();
      return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--quoted-names-only") {
      report_quoted_name_lookups();
      return 0;
    }
    run(argc == 2 && std::string(argv[1]) == "--first-check-only");
  } catch (const Failure& failure) {
    std::fflush(stdout);
    std::cerr << "bench-grammar: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
