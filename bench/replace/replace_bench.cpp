// Replace in Workspace on a real disk against the command line: 2,000
// documents (10 KiB each unless given) with one match each, in 20 folders.
// Each round replaces the word in every document with our plan and apply
// (checkpoint, writes, closing auto-save) in one folder, and with `sed -i`
// followed by `git add -A && git commit` in a copy of it, taking turns; the
// word and its replacement swap every round, so both histories grow as a
// writer's would. Peak memory is that of a fresh process doing one plan and
// apply, above an idle one's.
// A third copy takes the same turns with only the file system's part of an
// atomic replace of every document: read it, write the new text to a
// temporary beside it, one flush of the file system, then rename it over
// the document (which frees the replaced file), on as many threads as apply
// reads with. No matching and no history: no replace that keeps each
// document whole and flushed can take less, so its ratio over sed + git is
// the lowest that ratio can be on this disk.
// Prints "name: value unit" lines.
//
// usage: bench-replace [folder-parent [document-bytes]]   (default /var/tmp, 10240; not tmpfs)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../measures.h"
#include "replace/in_parallel.h"
#include "replace/replace.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDocuments = 2000;
constexpr int kFolders = 20;
constexpr int kRounds = 5;
const char* const kWords[2] = {"marrow", "Hollow"};

using bench::ms_since;

using bench::median;

using bench::report;

// Runs argv in folder with stdout and stderr discarded; exits on failure.
void run(const std::vector<std::string>& argv, const fs::path& folder) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(2);
  }
}

std::string document_name(int d) {
  char name[48];
  std::snprintf(name, sizeof name, "Part %02d/Scene %04d.md", d % kFolders, d);
  return name;
}

void generate(const fs::path& root, std::size_t bytes) {
  const char* words[] = {"the",  "quiet", "river",  "carried", "lantern", "light", "across", "stones",
                         "and",  "then",  "café",   "wrote",   "to",      "her",   "under",  "a",
                         "grey", "sky",   "before", "morning", "came",    "over",  "hills",  "slowly"};
  unsigned state = 11;
  for (int d = 0; d < kDocuments; ++d) {
    std::string text = "# Scene " + std::to_string(d) + "\n\n";
    const std::size_t match_at = bytes / 2;
    bool placed = false;
    while (text.size() < bytes) {
      state = state * 1103515245u + 12345u;
      const unsigned r = state >> 8;
      if (!placed && text.size() >= match_at) {
        text += std::string(kWords[0]) + " ";
        placed = true;
      }
      text += words[r % (sizeof words / sizeof words[0])];
      text += (r % 17 == 0) ? ".\n" : " ";
    }
    const fs::path path = root / document_name(d);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
}

std::vector<mq::replace::ReplaceSelection> select_all(const mq::replace::ReplacePlan& plan) {
  std::vector<mq::replace::ReplaceSelection> selections;
  for (const auto& file : plan.files) {
    std::vector<std::uint64_t> indexes;
    for (std::size_t i = 0; i < file.matches.size(); ++i) indexes.push_back(i);
    selections.push_back({file.file, file.revision, indexes});
  }
  return selections;
}

// Plan and apply of one round; the plan's and the apply's times.
std::pair<double, double> ours(const fs::path& folder, int round) {
  const char* find = kWords[round % 2];
  const char* with = kWords[(round + 1) % 2];
  auto start = Clock::now();
  const auto plan = mq::replace::plan_replace_in_workspace(folder.string(), find, true, true);
  const double planned = ms_since(start);
  if (plan.files.size() != kDocuments || plan.truncated) {
    std::fprintf(stderr, "plan found %zu documents\n", plan.files.size());
    std::exit(1);
  }
  start = Clock::now();
  const auto applied =
      mq::replace::apply_replace_in_workspace(folder.string(), find, with, true, true, select_all(plan));
  const double apply = ms_since(start);
  if (applied.status != "applied" || applied.historyWarning) {
    std::fprintf(stderr, "apply: %s %s\n", applied.status.c_str(), applied.reason.value_or("").c_str());
    std::exit(1);
  }
  return {planned, apply};
}

// sed -i over every document, then the same with git add -A && git commit.
std::pair<double, double> peer(const fs::path& folder, int round) {
  std::vector<std::string> sed = {"sed", "-i",
                                  std::string("s/\\b") + kWords[round % 2] + "\\b/" + kWords[(round + 1) % 2] + "/g"};
  for (int d = 0; d < kDocuments; ++d) sed.push_back(document_name(d));
  auto start = Clock::now();
  run(sed, folder);
  const double sed_ms = ms_since(start);
  run({"git", "add", "-A"}, folder);
  run({"git", "-c", "user.name=Bench", "-c", "user.email=bench@example.invalid", "commit", "-q", "-m",
       "round " + std::to_string(round)},
      folder);
  return {sed_ms, ms_since(start)};
}

bool read_whole(const fs::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0;
  out.resize(ok ? static_cast<std::size_t>(info.st_size) : 0);
  for (std::size_t at = 0; ok && at < out.size();) {
    const ssize_t n = ::read(fd, out.data() + at, out.size() - at);
    ok = n > 0;
    at += ok ? static_cast<std::size_t>(n) : 0;
  }
  ::close(fd);
  return ok;
}

bool write_whole(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    ok = n > 0;
    at += ok ? static_cast<std::size_t>(n) : 0;
  }
  return ::close(fd) == 0 && ok;
}

// The file system's part of replacing the round's word in every document.
double file_system_floor(const fs::path& folder, int round) {
  const std::string find = kWords[round % 2], with = kWords[(round + 1) % 2];
  std::atomic<bool> failed{false};
  const auto start = Clock::now();
  mq::replace::for_each_in_parallel(kDocuments, [&](std::size_t d) {
    const fs::path path = folder / document_name(static_cast<int>(d));
    std::string text;
    const std::size_t at = read_whole(path, text) ? text.find(find) : std::string::npos;
    if (at == std::string::npos || !write_whole(path.string() + ".floor", text.replace(at, find.size(), with)))
      failed = true;
  });
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::syncfs(dir) != 0) failed = true;
  mq::replace::for_each_in_parallel(kDocuments, [&](std::size_t d) {
    const fs::path path = folder / document_name(static_cast<int>(d));
    if (::rename((path.string() + ".floor").c_str(), path.c_str()) != 0) failed = true;
  });
  const double took = ms_since(start);
  if (dir >= 0) ::close(dir);
  if (failed) {
    std::fprintf(stderr, "the file system's part of a replace failed\n");
    std::exit(1);
  }
  return took;
}

long own_peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

using bench::child_peak_kib;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--peak-of") {
    if (std::string(argv[2]) == "apply") ours(argv[3], std::atoi(argv[4]));
    std::printf("%ld\n", own_peak_kib());
    return 0;
  }
  const fs::path parent = argc > 1 ? argv[1] : "/var/tmp";
  const std::size_t bytes = argc > 2 ? static_cast<std::size_t>(std::atol(argv[2])) : 10240;
  std::string base = (parent / "mossquill-bench-replace-XXXXXX").string();
  if (!::mkdtemp(base.data())) return 2;
  const fs::path root = base;
  const fs::path mine = root / "mossquill";
  const fs::path theirs = root / "git";
  const fs::path bare = root / "file-system";
  generate(mine, bytes);
  generate(theirs, bytes);
  generate(bare, bytes);
  run({"git", "init", "-q"}, theirs);
  run({"git", "add", "-A"}, theirs);
  run({"git", "-c", "user.name=Bench", "-c", "user.email=bench@example.invalid", "commit", "-q", "-m", "start"},
      theirs);

  // One round each to warm up, then taking turns.
  int round = 0;
  ours(mine, round);
  peer(theirs, round);
  file_system_floor(bare, round);
  ++round;
  std::vector<double> plans, applies, totals, seds, seds_git, floors;
  for (int r = 0; r < kRounds; ++r, ++round) {
    const auto [plan, apply] = ours(mine, round);
    plans.push_back(plan);
    applies.push_back(apply);
    totals.push_back(plan + apply);
    const auto [sed, sed_git] = peer(theirs, round);
    seds.push_back(sed);
    seds_git.push_back(sed_git);
    floors.push_back(file_system_floor(bare, round));
  }
  const long idle = child_peak_kib({"--peak-of", "idle", mine.string(), "0"});
  const long peak = child_peak_kib({"--peak-of", "apply", mine.string(), std::to_string(round)});

  report("replace_documents", kDocuments, "documents");
  report("replace_document_bytes", static_cast<double>(bytes), "bytes");
  report("replace_plan_ms", median(plans), "ms");
  report("replace_apply_ms", median(applies), "ms");
  report("replace_plan_and_apply_ms", median(totals), "ms");
  report("sed_i_ms", median(seds), "ms");
  report("sed_i_git_add_commit_ms", median(seds_git), "ms");
  report("replace_over_sed_i", median(totals) / median(seds), "x");
  report("replace_over_sed_i_git_add_commit", median(totals) / median(seds_git), "x");
  report("replace_file_system_floor_ms", median(floors), "ms");
  report("replace_file_system_floor_over_sed_i_git_add_commit", median(floors) / median(seds_git), "x");
  report("replace_over_file_system_floor", median(totals) / median(floors), "x");
  report("replace_plan_and_apply_peak_memory", static_cast<double>(peak - idle) / 1024.0, "MiB");
  report("replace_plan_and_apply_peak_rss", static_cast<double>(peak) / 1024.0, "MiB");

  fs::remove_all(root);
  return 0;
}
