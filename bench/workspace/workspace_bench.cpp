// Workspace benchmark on a real disk:
// - the intelligence scan of 2,000 generated documents (60 MiB in all; 300
//   entity notes with 5 aliases each; 200,000 wiki links, of which those that
//   resolve stay under the backlink cap so every document is read through),
//   beside `grep -rciF -f` of every entity name and alias the scan looks for
//   (1,800) over the same documents, and `grep -rciF` of one name as the
//   reference for reading speed, taking turns; wall-clock and CPU time;
// - a replace plan, apply (with its history checkpoint) and undo over 500
//   documents.
// Each figure is the median of its rounds; peak memory is that of a fresh
// process doing one run, above an idle one's.
// Prints "name: value unit" lines.
//
// usage: bench-workspace [folder-parent]   (default /var/tmp; not tmpfs)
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
#include "replace/replace.h"
#include "lib/storage/revisions.h"
#include "workspace_intelligence/intelligence.h"

// Builds two throwaway folders of generated text, then times the workspace scan and the replace
// cycle on them and prints medians. The same program has two roles: started normally, main
// generates, times and reports; started with "--peak-of", it does one piece of work through
// run_child and prints its own peak memory. The generators use fixed seeds, so each run gets the
// same text. The replace rounds share one folder, so each undo must bring the documents back
// before the next round starts.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The first kEntities documents double as the entity notes, so this must not drop below kEntities.
constexpr int kDocuments = 2000;
// Split evenly, this gives 62,914,560 / 2,000 = 31,457 bytes as the size at which a document stops
// growing.
constexpr std::size_t kTotalBytes = 60u << 20;
constexpr int kEntities = 300;
// Tied to phrases_of, which returns one name and five aliases. Raising this alone would make the
// generator index past the end of that list.
constexpr int kAliases = 5;
constexpr int kLinks = 200000;
constexpr int kReplaceDocuments = 500;
constexpr int kRounds = 5;

using bench::ms_since;

using bench::median;

using bench::report;

using bench::child_peak_kib;
using bench::cpu_ms;
using bench::own_cpu_ms;

// The high-water mark of this process's own resident set.
long own_peak_kib() {
  // The line reads like "VmHWM:   12345 kB". Skipping the six characters of the label leaves atol
  // the number, which it reads past the blanks and up to the unit. The result is in KiB, or 0 when
  // no such line is found.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

double peak_mib(const std::string& work, const fs::path& folder) {
  const long base = child_peak_kib({"--peak-of", "idle", folder.string()});
  return static_cast<double>(child_peak_kib({"--peak-of", work, folder.string()}) - base) / 1024.0;
}

// Turns a plan into a request to replace everything it found: a match is named by its position in
// the file's list, so three matches give 0, 1, 2. The revision from the plan goes along with each
// file.
std::vector<mq::replace::ReplaceSelection> select_all(const mq::replace::ReplacePlan& plan) {
  std::vector<mq::replace::ReplaceSelection> selections;
  for (const auto& file : plan.files) {
    std::vector<std::uint64_t> indexes;
    for (std::size_t i = 0; i < file.matches.size(); ++i) indexes.push_back(i);
    selections.push_back({file.file, file.revision, indexes});
  }
  return selections;
}

// The work of one measured child.
int run_child(const std::string& work, const fs::path& folder) {
  // Work names that match none of these tests, such as "idle", fall through to the print below and
  // so give the baseline.
  if (work == "scan") (void)mq::intelligence::scan_intelligence_task(folder.string());
  if (work == "plan") (void)mq::replace::plan_replace_in_workspace(folder.string(), "marrow", false, true);
  if (work == "apply-undo") {
    const auto plan = mq::replace::plan_replace_in_workspace(folder.string(), "marrow", false, true);
    const auto applied =
        mq::replace::apply_replace_in_workspace(folder.string(), "marrow", "Hollow", false, true, select_all(plan));
    std::vector<mq::replace::UndoFile> undo;
    // Each file is paired with the revision the apply reported for it, which is what the undo is
    // given to work from.
    for (const auto& f : applied.files) undo.push_back({f.file, f.newRevision.value_or("")});
    const auto restored =
        mq::replace::undo_replace_in_workspace(folder.string(), applied.checkpointId.value_or(""), undo);
    if (restored.status != "restored") return 1;
  }
  // The peak is read after the work is done, and it is the only thing printed here, as a bare
  // number of KiB. A failed undo returns earlier and prints nothing.
  std::printf("%ld\n", own_peak_kib());
  return 0;
}

// A linear congruential step; unsigned overflow wraps, which the arithmetic relies on. The lowest
// bits of such a generator repeat after very few steps, so the low eight are dropped before
// callers take remainders.
unsigned next(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return state >> 8;
}

const char* kSyllables[] = {"ka", "ve", "lo", "ri",  "an",  "ma",  "tor", "sel", "in",  "da", "bre", "quo",
                            "nu", "fa", "ge", "lis", "mor", "wen", "ost", "ul",  "zar", "pe", "thi", "co"};
constexpr unsigned kSyllableCount = sizeof(kSyllables) / sizeof(kSyllables[0]);

// Subtracting 32 turns a lower-case ASCII letter into its capital and would garble anything else,
// so words must start with a to z, as all the syllables do.
std::string capitalised(std::string word) {
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 32);
  return word;
}

// Entity i's name and aliases, all distinct across entities.
std::vector<std::string> phrases_of(int i) {
  // The two syllables are the base-24 digits of i, so the pair does not repeat below 576. For i =
  // 24 they are "ka" and "ve", giving "Kaven" and "Vekall24".
  const std::string a = kSyllables[i % kSyllableCount];
  const std::string b = kSyllables[(i / kSyllableCount) % kSyllableCount];
  const std::string first = capitalised(a + b + "n");
  // The number at the end keeps the last names apart, and every phrase contains the last name, so
  // no two entities share a phrase.
  const std::string last = capitalised(b + a + "ll") + std::to_string(i);
  return {first + " " + last,    first + last,       "Captain " + last,
          last + " of " + first, first + "-" + last, "the " + last};
}

// Spreads the documents over 20 subfolders: 1234 becomes "Part 14/Scene 1234.md". The zero-padded
// number has to match the link targets written by generate_scan_folder.
std::string document_name(int d) {
  char name[32];
  std::snprintf(name, sizeof name, "Part %d/Scene %04d.md", d % 20, d);
  return name;
}

const char* kWords[] = {"the",  "quiet",  "river",  "carried", "lantern", "light",  "across",  "stones", "and", "then",
                        "café", "naïve",  "Élodie", "wrote",   "to",      "her",    "brother", "under",  "a",   "grey",
                        "sky",  "Straße", "before", "morning", "came",    "slowly", "over",    "hills"};
constexpr unsigned kWordCount = sizeof(kWords) / sizeof(kWords[0]);

void generate_scan_folder(const fs::path& root) {
  // The target size is a floor: the last word may run over it, and links still owed are added
  // after it.
  const std::size_t per_document = kTotalBytes / kDocuments;
  const int links_per_document = kLinks / kDocuments;
  // One state runs through all the documents, so their texts differ from each other but not from
  // one run to the next.
  unsigned state = 7;
  for (int d = 0; d < kDocuments; ++d) {
    std::string text;
    text.reserve(per_document + 256);
    if (d < kEntities) {
      const auto phrases = phrases_of(d);
      // Entity notes start with front matter holding the name, a kind and the aliases. The kind
      // goes round by d % 3, so note 4 is a location and the 300 notes split into 100 of each.
      text += "---\ntitle: " + phrases[0] + "\nmossquill:\n  entity: " +
              (d % 3 == 0   ? "character"
               : d % 3 == 1 ? "location"
                            : "event") +
              "\n  aliases:\n";
      for (int a = 1; a <= kAliases; ++a) text += "    - " + phrases[a] + "\n";
      text += "---\n";
    }
    text += "# Scene " + std::to_string(d) + "\n\n";
    int links = 0;
    int mentions = 0;
    std::size_t words = 0;
    while (text.size() < per_document) {
      // Drawn on every step, even when a resolving link leaves it unused, so the sequence advances
      // by one per step.
      const unsigned r = next(state);
      // Two links per document resolve (the cap of 5,000 is never
      // reached, so every document is read), the rest name nothing.
      if (links < links_per_document && words % 40 == 39) {
        // Targets are the next two documents, wrapping at the end: document 1999 links to Scene
        // 0000 and Scene 0001. Over 2,000 documents that makes 4,000 resolving links.
        if (links < 2) {
          char target[32];
          std::snprintf(target, sizeof target, "Scene %04d", (d + 1 + links) % kDocuments);
          text += std::string("[[") + target + "|see]] ";
        } else
          text += "[[Nowhere " + std::to_string(r % 1000) + "]] ";
        ++links;
      } else if (mentions < 4 && words % 1500 == 700) {
        // Mentions fall at steps 700, 2200, 3700 and 5200, as far as the document's size allows.
        // None of these is a link step, since links need a remainder of 39 modulo 40.
        text += phrases_of(static_cast<int>(r % kEntities))[r % (kAliases + 1)] + " ";
        ++mentions;
      } else {
        text += kWords[r % kWordCount];
        text += (r % 17 == 0) ? ".\n" : " ";
      }
      // Counts steps of every kind, links and mentions included. If it stood still after a link,
      // the same remainder would hold again and the links would come in one run.
      ++words;
    }
    // Tops the document up to its 100 links when the size was reached first, which keeps the total
    // at exactly 200,000.
    while (links < links_per_document) {
      text += "[[Nowhere]] ";
      ++links;
    }
    const fs::path path = root / document_name(d);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
}

// Writes straight into root, which must already exist. Every document gets exactly three planted
// words, 1,500 in all, and the filler vocabulary does not contain the word.
void generate_replace_folder(const fs::path& root) {
  unsigned state = 11;
  for (int d = 0; d < kReplaceDocuments; ++d) {
    std::string text = "# Chapter " + std::to_string(d) + "\n\n";
    int found = 0;
    while (text.size() < 30000) {
      const unsigned r = next(state);
      if (found < 3 && r % 500 == 0) {
        // Alternates the letter case: "Marrow", "marrow", "Marrow".
        text += (found % 2 ? "marrow " : "Marrow ");
        ++found;
      }
      text += kWords[r % kWordCount];
      text += (r % 17 == 0) ? ".\n" : " ";
    }
    // Plants what the random draws did not, so the count per document does not depend on chance.
    while (found < 3) {
      text += " Marrow";
      ++found;
    }
    std::ofstream(root / ("chapter-" + std::to_string(d) + ".md"), std::ios::binary) << text;
  }
}

// grep over the folder with `patterns` (say {"-f", file}); wall-clock ms,
// with its CPU time into *cpu.
double run_grep(const std::vector<std::string>& patterns, const fs::path& folder, double* cpu = nullptr) {
  std::vector<std::string> argv = {"grep", "-rciF", "--include=*.md"};
  argv.insert(argv.end(), patterns.begin(), patterns.end());
  argv.push_back(folder.string());
  std::vector<char*> args;
  // These pointers borrow the strings in argv, so argv must not change or go away before the
  // spawn.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The clock covers starting the process as well as its work, and stops once wait4 has collected
  // it. That call also returns the CPU time of this one child.
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, args.data(), environ) != 0) std::exit(2);
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const double ms = ms_since(start);
  posix_spawn_file_actions_destroy(&actions);
  if (cpu) *cpu = cpu_ms(usage);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before anything is created, so a measuring child works on the folder it is handed and
  // does not generate its own.
  if (argc == 4 && std::string(argv[1]) == "--peak-of") return run_child(argv[2], argv[3]);
  const fs::path parent = argc > 1 ? argv[1] : "/var/tmp";
  char pattern[] = "mossquill-bench-workspace-XXXXXX";
  const fs::path base = parent / pattern;
  // mkdtemp overwrites the X's in place and needs a writable buffer. The real folder name is
  // therefore in base_text afterwards, while base still holds the template.
  std::string base_text = base.string();
  if (!::mkdtemp(base_text.data())) return 2;
  const fs::path root = base_text;
  const fs::path scan_folder = root / "scan";
  const fs::path replace_folder = root / "replace";
  fs::create_directories(scan_folder);
  fs::create_directories(replace_folder);
  generate_scan_folder(scan_folder);
  generate_replace_folder(replace_folder);

  // The scan, taking turns with grep over the same files: once with every
  // name and alias the scan looks for, once with one name.
  const fs::path names_file = root / "names.txt";
  {
    // One phrase per line, as grep's -f expects. The enclosing block closes the stream, which
    // flushes the names to disk before grep opens the file.
    std::ofstream names(names_file, std::ios::binary);
    for (int e = 0; e < kEntities; ++e)
      for (const std::string& phrase : phrases_of(e)) names << phrase << "\n";
  }
  const std::vector<std::string> all_names = {"-f", names_file.string()};
  const std::vector<std::string> one_name = {"-e", "Captain"};
  // One untimed turn of the scan and of both greps, so the first timed round does not alone pay
  // for a cold start.
  mq::IntelligenceReport scanned = mq::intelligence::scan_intelligence_task(scan_folder.string());
  run_grep(all_names, scan_folder);
  run_grep(one_name, scan_folder);
  std::vector<double> scans, scan_cpu, greps_all, greps_all_cpu, greps_one, greps_one_cpu;
  for (int round = 0; round < kRounds; ++round) {
    // The scan runs inside this process, so its CPU time is a difference of two readings; grep's
    // comes from its own child.
    const double cpu_before = own_cpu_ms();
    auto start = Clock::now();
    scanned = mq::intelligence::scan_intelligence_task(scan_folder.string());
    scans.push_back(ms_since(start));
    scan_cpu.push_back(own_cpu_ms() - cpu_before);
    double cpu = 0;
    greps_all.push_back(run_grep(all_names, scan_folder, &cpu));
    greps_all_cpu.push_back(cpu);
    greps_one.push_back(run_grep(one_name, scan_folder, &cpu));
    greps_one_cpu.push_back(cpu);
  }
  // Summed from the files on disk because documents run slightly past their target size.
  std::uint64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(scan_folder))
    if (entry.is_regular_file()) bytes += entry.file_size();
  report("scan_documents", kDocuments, "documents");
  report("scan_bytes", static_cast<double>(bytes) / (1 << 20), "MiB");
  report("scan_names_sought", kEntities * (kAliases + 1), "names");
  report("scan_entities", static_cast<double>(scanned.entities.size()), "entities");
  report("scan_backlinks", static_cast<double>(scanned.wikiBacklinks.size()), "links");
  report("scan_mentions", static_cast<double>(scanned.entityMentions.size()), "mentions");
  report("scan_diagnostics", static_cast<double>(scanned.diagnostics.size()), "diagnostics");
  report("scan_ms", median(scans), "ms");
  report("scan_cpu_ms", median(scan_cpu), "ms");
  report("grep_ciF_all_names_ms", median(greps_all), "ms");
  report("grep_ciF_all_names_cpu_ms", median(greps_all_cpu), "ms");
  report("scan_over_grep_all_names", median(scans) / median(greps_all), "x");
  report("scan_over_grep_all_names_cpu", median(scan_cpu) / median(greps_all_cpu), "x");
  report("grep_ciF_one_name_ms", median(greps_one), "ms");
  report("grep_ciF_one_name_cpu_ms", median(greps_one_cpu), "ms");
  report("scan_over_grep_one_name", median(scans) / median(greps_one), "x");
  report("scan_peak_memory", peak_mib("scan", scan_folder), "MiB");

  // Replace: plan, apply behind its checkpoint, undo; a fresh history each round.
  std::vector<double> plans, applies, undos;
  std::size_t matches = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Dropping the folder's stored history makes every round's apply start from the same state
    // instead of on top of earlier checkpoints.
    fs::remove_all(replace_folder / ".mossquill");
    mq::replace::ReplacePlan plan;
    auto start = Clock::now();
    plan = mq::replace::plan_replace_in_workspace(replace_folder.string(), "marrow", false, true);
    plans.push_back(ms_since(start));
    const std::vector<mq::replace::ReplaceSelection> selections = select_all(plan);
    matches = 0;
    for (const auto& s : selections) matches += s.matchIndexes.size();
    mq::replace::ReplaceOutcome applied;
    start = Clock::now();
    applied =
        mq::replace::apply_replace_in_workspace(replace_folder.string(), "marrow", "Hollow", false, true, selections);
    applies.push_back(ms_since(start));
    // A history warning counts as failure too, since the figure is meant to include the
    // checkpoint.
    if (applied.status != "applied" || applied.historyWarning) {
      std::fprintf(stderr, "apply: %s %s\n", applied.status.c_str(), applied.reason.value_or("").c_str());
      return 1;
    }
    std::vector<mq::replace::UndoFile> undo;
    for (const auto& f : applied.files) undo.push_back({f.file, f.newRevision.value_or("")});
    mq::replace::ReplaceOutcome restored;
    start = Clock::now();
    restored = mq::replace::undo_replace_in_workspace(replace_folder.string(), *applied.checkpointId, undo);
    undos.push_back(ms_since(start));
    // Stops here because the next round would otherwise plan over documents that no longer hold
    // the original word.
    if (restored.status != "restored") {
      std::fprintf(stderr, "undo: %s %s\n", restored.status.c_str(), restored.reason.value_or("").c_str());
      return 1;
    }
  }
  report("replace_documents", kReplaceDocuments, "documents");
  report("replace_matches", static_cast<double>(matches), "matches");
  report("replace_plan_ms", median(plans), "ms");
  report("replace_apply_with_checkpoint_ms", median(applies), "ms");
  report("replace_undo_ms", median(undos), "ms");
  // Peaks of one plan alone, and of one plan, apply and undo in a row.
  report("replace_plan_peak_memory", peak_mib("plan", replace_folder), "MiB");
  // Measured after the plain plan, on the same folder; this child rewrites the documents and then
  // restores them.
  report("replace_plan_apply_undo_peak_memory", peak_mib("apply-undo", replace_folder), "MiB");

  // Has to come after the last peak measurement, whose children still read these folders.
  fs::remove_all(root);
  return 0;
}
