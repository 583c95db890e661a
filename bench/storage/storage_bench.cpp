// Storage benchmark on a real disk, on a generated folder of 2,000 documents
// of 50 KB of mixed-script prose (accents, ß, Greek, Cyrillic, emoji):
// - one save with its history commit, beside the same work done with the git
//   command line: writing the file and recording it with git's plumbing in a
//   copy of the history, and with `git add` + `git commit` in a work tree
//   holding the same documents; the three take turns, one round each;
// - searches beside `grep -rciF` and `rg -ciF` (when installed) over the
//   same documents, taking turns: queries that never match (so every
//   document is read and lower-cased) and one found once in every tenth
//   document; with each side's CPU time (ours counts all its threads);
// - the folder listing and a document's versions in a 5,000-commit history.
// Prints "name: value unit" lines.
//
// usage: bench-storage [--search-only] [folder-parent]   (default /var/tmp; not tmpfs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../measures.h"
#include "common/allocator_tuning.h"
#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/history_versions.h"
#include "lib/storage/search.h"

using namespace parsel;

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDocuments = 2000;
constexpr std::size_t kDocumentBytes = 50 * 1024;
constexpr int kSaveRounds = 100;
constexpr int kSearchRounds = 5;
constexpr int kHistoryCommits = 5000;

using bench::ms_since;

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
  return values[index];
}

using bench::report;

std::string document_text(int doc, int revision) {
  std::string text = "# Chapter " + std::to_string(doc) + " (revision " + std::to_string(revision) + ")\n\n";
  // Latin with accents, German with ß, Greek, Cyrillic, CJK and emoji, so
  // the search folds every kind of letter a writer's folder may hold.
  static const char* words[] = {"the",    "quiet",  "river",  "carried", "lantern", "light",   "across",  "stones",
                                "café",   "naïve",  "Élodie", "Straße",  "größer",  "Fußweg",  "θάλασσα", "Ὀδυσσεύς",
                                "ΣΟΦΊΑ",  "письмо", "Москва", "ЁЛКА",    "🌊",       "🕯️", "wrote",   "to",
                                "静かな", "川",     "灯り",   "물결",    "İzmir",   "ıslak",   "ẞ",       "OΔΟΣ"};
  constexpr unsigned kWords = sizeof(words) / sizeof(words[0]);
  unsigned state = static_cast<unsigned>(doc * 2654435761u + revision);
  // Every tenth document names the one word the matching search looks for.
  if (doc % 10 == 0) text += "The Lanternfish-Ёлочка swam by.\n";
  while (text.size() < kDocumentBytes) {
    state = state * 1103515245u + 12345u;
    text += words[(state >> 16) % kWords];
    text += (state >> 8) % 13 == 0 ? ".\n" : " ";
  }
  // Cut at a character boundary.
  std::size_t cut = kDocumentBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

std::string doc_name(int doc) {
  return "Part " + std::to_string(doc / 100) + "/chapter-" + std::to_string(doc) + ".md";
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

using bench::cpu_ms;
using bench::own_cpu_ms;

// Runs a program without a shell; stdin from `input`, stdout returned; the
// child's CPU time goes to *child_cpu_ms when asked.
std::string run(const std::vector<std::string>& argv, const std::string& input = "", int ok_status_max = 0,
                double* child_cpu_ms = nullptr) {
  int in_pipe[2], out_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, in_pipe[1]);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  if (!input.empty() && ::write(in_pipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    std::exit(2);
  ::close(in_pipe[1]);
  std::string output;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out_pipe[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  ::close(out_pipe[0]);
  int status = 0;
  struct rusage usage;
  ::wait4(pid, &status, 0, &usage);
  if (child_cpu_ms) *child_cpu_ms = cpu_ms(usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > ok_status_max) {
    std::fprintf(stderr, "command failed: %s\n", argv[0].c_str());
    std::exit(2);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// A history of kHistoryCommits commits, each changing the listed document.
void build_long_history(const fs::path& ws) {
  fs::create_directories(ws / ".mossquill");
  run({"git", "init", "--quiet", "--bare", "--initial-branch=main", (ws / ".mossquill/history.git").string()});
  std::string stream;
  for (int i = 1; i <= kHistoryCommits; ++i) {
    const std::string content = "version " + std::to_string(i) + "\n";
    const std::string message = "Auto-save long.md\n\nmossquill-Burst-Start: " + std::to_string(1700000000 + i * 100) +
                                "\nmossquill-Amendable: true";
    stream += "commit refs/heads/main\ncommitter mossquill Auto-Save <autosave@mossquill.app> " +
              std::to_string(1700000000 + i * 100) + " +0000\ndata " + std::to_string(message.size()) + "\n" + message +
              "\n";
    stream += "M 100644 inline long.md\ndata " + std::to_string(content.size()) + "\n" + content + "\n";
  }
  run({"git", "--git-dir", (ws / ".mossquill/history.git").string(), "fast-import", "--quiet"}, stream);
  write_file(ws / "long.md", "version 5000\n");
}

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  const bool search_only = argc > 1 && std::string(argv[1]) == "--search-only";
  if (search_only) {
    --argc;
    ++argv;
  }
  const fs::path parent = argc > 1 ? fs::path(argv[1]) : fs::path("/var/tmp");
  std::string pattern = (parent / "mossquill-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path root = pattern;
  const fs::path ws = root / "folder";
  // Keep the user's git configuration out of the git command-line timings.
  ::setenv("HOME", root.c_str(), 1);
  ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);

  // The folder and a first history commit of all documents.
  std::vector<mq::storage::HistoryChange> initial;
  for (int doc = 0; doc < kDocuments; ++doc) {
    const std::string text = document_text(doc, 0);
    write_file(ws / doc_name(doc), text);
    initial.push_back(mq::storage::HistoryChange::write(doc_name(doc), text));
  }
  const fs::path canonical = fs::canonical(ws);
  mq::storage::commit_auto_save(canonical, initial, mq::storage::unix_now_secs() - 1000);
  initial.clear();

  if (!search_only) {
    // Git's side works on copies: the history cloned into a bare repository
    // of its own (plumbing), and a work tree holding the same documents with
    // one commit of them all (`git add` + `git commit`).
    ::setenv("GIT_AUTHOR_NAME", "mossquill Auto-Save", 1);
    ::setenv("GIT_AUTHOR_EMAIL", "autosave@mossquill.app", 1);
    ::setenv("GIT_COMMITTER_NAME", "mossquill Auto-Save", 1);
    ::setenv("GIT_COMMITTER_EMAIL", "autosave@mossquill.app", 1);
    const fs::path plumbing = root / "git-plumbing";
    const std::string plumbing_dir = (plumbing / "history.git").string();
    run({"git", "clone", "--quiet", "--bare", "--no-local", (canonical / ".mossquill/history.git").string(),
         plumbing_dir});
    const std::string plumbing_index = (plumbing / "index").string();
    const fs::path tree = root / "git-work-tree";
    for (int doc = 0; doc < kDocuments; ++doc) write_file(tree / doc_name(doc), document_text(doc, 0));
    run({"git", "-C", tree.string(), "init", "--quiet", "--initial-branch=main"});
    run({"git", "-C", tree.string(), "add", "--all"});
    run({"git", "-C", tree.string(), "commit", "--quiet", "-m", "All documents"});
    ::setenv("GIT_INDEX_FILE", plumbing_index.c_str(), 1);
    run({"git", "--git-dir", plumbing_dir, "read-tree", "HEAD"});
    ::unsetenv("GIT_INDEX_FILE");

    // In turns, each side once per round, every one writing a new revision
    // of a document and recording it.
    std::vector<double> save_ms, plumbing_ms, porcelain_ms;
    for (int i = 0; i < kSaveRounds; ++i) {
      const int doc = (i * 37) % kDocuments;
      const std::string name = doc_name(doc);
      const std::string text = document_text(doc, i + 1);
      const auto loaded = mq::storage::load_file_with_revision(ws.string(), name);
      auto start = Clock::now();
      const auto result = mq::storage::save_file_with_revision(ws.string(), name, text, loaded.revision, false);
      save_ms.push_back(ms_since(start));
      if (!result.saved || result.historyWarning) {
        std::fprintf(stderr, "save failed: %s\n", result.historyWarning.value_or("conflict").c_str());
        return 1;
      }

      ::setenv("GIT_INDEX_FILE", plumbing_index.c_str(), 1);
      const fs::path file = plumbing / "files" / name;
      start = Clock::now();
      write_file(file, text);
      const std::string blob = run({"git", "--git-dir", plumbing_dir, "hash-object", "-w", file.string()});
      run({"git", "--git-dir", plumbing_dir, "update-index", "--add", "--cacheinfo", "100644," + blob + "," + name});
      const std::string written = run({"git", "--git-dir", plumbing_dir, "write-tree"});
      const std::string commit =
          run({"git", "--git-dir", plumbing_dir, "commit-tree", written, "-p", "HEAD", "-m", "Auto-save " + name});
      run({"git", "--git-dir", plumbing_dir, "update-ref", "HEAD", commit});
      plumbing_ms.push_back(ms_since(start));
      ::unsetenv("GIT_INDEX_FILE");

      start = Clock::now();
      write_file(tree / name, text);
      run({"git", "-C", tree.string(), "add", "--", name});
      run({"git", "-C", tree.string(), "commit", "--quiet", "-m", "Auto-save " + name});
      porcelain_ms.push_back(ms_since(start));
    }
    const double save_median = percentile(save_ms, 0.5);
    const double plumbing_median = percentile(plumbing_ms, 0.5);
    const double porcelain_median = percentile(porcelain_ms, 0.5);
    report("save_file_with_revision_median", save_median, "ms");
    report("save_file_with_revision_p95", percentile(save_ms, 0.95), "ms");
    report("git_cli_write_and_commit_median", plumbing_median, "ms");
    report("git_cli_write_and_commit_p95", percentile(plumbing_ms, 0.95), "ms");
    report("save_vs_git_cli_ratio", save_median / plumbing_median, "x");
    report("git_add_commit_work_tree_median", porcelain_median, "ms");
    report("git_add_commit_work_tree_p95", percentile(porcelain_ms, 0.95), "ms");
    report("save_vs_git_add_commit_ratio", save_median / porcelain_median, "x");

    // Listing the folder.
    std::vector<double> list_ms;
    for (int i = 0; i < 20; ++i) {
      const auto start = Clock::now();
      const auto names = mq::storage::get_files(ws.string());
      list_ms.push_back(ms_since(start));
      if (names.size() != kDocuments) return 1;
    }
    report("get_files_median", percentile(list_ms, 0.5), "ms");
  }

  // Searches that never match read and lower-case every document; the
  // matching one finds one hit in every tenth document, 200 in all, the
  // answer's limit. grep counts the matching lines of the same documents,
  // ignoring case, on one thread; ripgrep does the same on as many threads
  // as it likes. Each query's rounds take turns: ours, grep, ripgrep.
  ::setenv("LC_ALL", "C.UTF-8", 1);
  const bool have_rg = ::system("rg --version >/dev/null 2>&1") == 0;
  struct Search {
    std::string label, query;
    std::size_t hits;
  };
  const std::vector<Search> searches = {{"ascii", "zebra-never-here", 0},
                                        {"greek", "ΖΈΒΡΑ-ΠΟΤΈ", 0},
                                        {"cyrillic", "ЗЕБРА-НИКОГДА", 0},
                                        {"cjk", "静かな海", 0},
                                        {"every_tenth", "LANTERNFISH-ЁЛОЧКА", kDocuments / 10}};
  std::uint64_t request = 0;
  for (const auto& [label, query, expected_hits] : searches) {
    std::vector<double> ours, ours_cpu, grep, grep_cpu, rg, rg_cpu;
    for (int i = 0; i < kSearchRounds; ++i) {
      const double cpu_before = own_cpu_ms();
      auto start = Clock::now();
      const auto hits = mq::storage::search_files(ws.string(), query, ++request);
      ours.push_back(ms_since(start));
      ours_cpu.push_back(own_cpu_ms() - cpu_before);
      if (hits.size() != expected_hits) {
        std::fprintf(stderr, "search for %s gave %zu hits, not %zu\n", query.c_str(), hits.size(), expected_hits);
        return 1;
      }
      double child_cpu = 0;
      start = Clock::now();
      // grep and rg exit 1 when nothing matches.
      run({"grep", "-rciF", "--include=*.md", "--exclude-dir=.mossquill", "--", query, ws.string()}, "", 1, &child_cpu);
      grep.push_back(ms_since(start));
      grep_cpu.push_back(child_cpu);
      if (!have_rg) continue;
      start = Clock::now();
      run({"rg", "-ciF", "--no-ignore", "--glob=*.md", "--glob=!.mossquill", "--", query, ws.string()}, "", 1,
          &child_cpu);
      rg.push_back(ms_since(start));
      rg_cpu.push_back(child_cpu);
    }
    const std::string kind = (expected_hits ? "" : "no_match_") + label;
    const std::string name = "search_files_" + kind;
    const double ours_median = percentile(ours, 0.5), grep_median = percentile(grep, 0.5);
    report((name + "_median").c_str(), ours_median, "ms");
    report((name + "_cpu_median").c_str(), percentile(ours_cpu, 0.5), "ms");
    report(("grep_ciF_" + kind + "_median").c_str(), grep_median, "ms");
    report(("grep_ciF_" + kind + "_cpu_median").c_str(), percentile(grep_cpu, 0.5), "ms");
    report(("search_vs_grep_" + label + "_ratio").c_str(), ours_median / grep_median, "x");
    report(("search_vs_grep_" + label + "_cpu_ratio").c_str(), percentile(ours_cpu, 0.5) / percentile(grep_cpu, 0.5),
           "x");
    if (!have_rg) continue;
    const double rg_median = percentile(rg, 0.5);
    report(("rg_ciF_" + kind + "_median").c_str(), rg_median, "ms");
    report(("rg_ciF_" + kind + "_cpu_median").c_str(), percentile(rg_cpu, 0.5), "ms");
    report(("search_vs_rg_" + label + "_ratio").c_str(), ours_median / rg_median, "x");
    report(("search_vs_rg_" + label + "_cpu_ratio").c_str(), percentile(ours_cpu, 0.5) / percentile(rg_cpu, 0.5), "x");
  }
  // Letter case ignored beyond ASCII: "ёлка" finds the documents' "ЁЛКА".
  const auto lowered = mq::storage::search_files(ws.string(), "ёлка", ++request);
  report("search_files_cyrillic_hits", static_cast<double>(lowered.size()), "hits");
  if (lowered.empty()) {
    std::fprintf(stderr, "the search for \"ёлка\" did not find \"ЁЛКА\"\n");
    return 1;
  }

  if (!search_only) {
    // Listing a document's versions in a 5,000-commit history.
    const fs::path long_ws = root / "long-history";
    build_long_history(long_ws);
    std::vector<double> history_ms;
    for (int i = 0; i < 5; ++i) {
      const auto start = Clock::now();
      const auto entries = mq::storage::list_history(long_ws.string(), "long.md");
      history_ms.push_back(ms_since(start));
      if (entries.size() != kHistoryCommits) {
        std::fprintf(stderr, "list_history gave %zu entries\n", entries.size());
        return 1;
      }
    }
    report("list_history_5000_commits_median", percentile(history_ms, 0.5), "ms");
  }

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
