// Where the grammar engine's memory is once it is loaded, as the app loads it
// at launch: each part made in turn in this fresh process, and the heap bytes
// in use it added (malloc's own count, so freed memory the heap still holds is
// not counted); then one check of a paragraph, and the process's resident
// memory once freed memory and the embedded data's pages have gone back to the
// system, as the app does when it goes quiet.
//   engine_heap_dictionary: the word map and its index
//   engine_heap_tagger: the part-of-speech tagger's model
//   engine_heap_chunker: the noun-phrase chunker's network and a thread's cache
//   engine_heap_rules: the American rule group the checks keep
//   engine_heap_first_check: what a first check of a paragraph left in use
//   engine_heap_total: all of the above
//   engine_heap_long_check: what a check of the text in ENGINE_HEAP_TEXT
//     left in use, when that names a file
//   engine_heap_embedded_resident_after_check: the pages of the program's own
//     file resident after the check (its code and the embedded data read)
//   engine_heap_anonymous_at_rest: the process's anonymous resident memory
//     once freed pages, the embedded data's and the program's code are
//     handed back as the app's quiet-time trim does (RssAnon)
//   engine_heap_embedded_resident: the program file's pages resident then
// Run: build/bench/bench-engine_heap
#include <malloc.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "common/allocator_tuning.h"
#include "common/driver_io.h"
#include "common/embedded_pages.h"
#include "engine/parsel.h"
#include "engine/spell/dictionary.h"
#include "tagger/brill_tagger.h"
#include "tagger/chunker/cached_chunker.h"

namespace {

std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void report_mib(const char* name, double bytes) {
  std::printf("%s: %.1f MiB\n", name, bytes / (1024.0 * 1024.0));
  std::fflush(stdout);
}

// A field of /proc/self/status in KiB.
double status_kib(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

// Resident KiB of the mappings of this program's own file.
double own_file_resident_kib() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return 0;
  exe[n] = '\0';
  std::ifstream in("/proc/self/smaps");
  std::string line;
  bool ours = false;
  double kib = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
      ours = line.size() >= static_cast<std::size_t>(n) && line.compare(line.size() - n, n, exe) == 0;
    } else if (ours && line.rfind("Rss:", 0) == 0) {
      kib += std::stod(line.substr(4));
    }
  }
  return kib;
}

}  // namespace

int main() {
  using namespace parsel;
  tune_allocator_for_large_buffers();
  const std::size_t start = heap_in_use();
  std::size_t at = start;
  const auto step = [&](const char* name) {
    const std::size_t now = heap_in_use();
    report_mib(name, static_cast<double>(now) - static_cast<double>(at));
    at = now;
  };

  (void)curated_dictionary();
  step("engine_heap_dictionary");
  (void)shared_tagger();
  step("engine_heap_tagger");
  (void)thread_chunker();
  step("engine_heap_chunker");
  prepare_check(DialectFlags::AMERICAN);
  step("engine_heap_rules");
  const TextCheck check = check_text(
      "The garden was quiet when we arrived, and their was nobody at the gate. She had wrote a letter to her "
      "sister the week before, asking whether the roses has been pruned. We walked slowly along the path, "
      "looking at the the old walls and the beds of herbs that nobody had tended since the spring.\n\n"
      "In the evening the rain came, heavy and sudden, and we sat by the window untill it was dark.\n",
      DialectFlags::AMERICAN);
  if (check.lints.empty()) std::fprintf(stderr, "bench-engine_heap: the check found nothing\n");
  step("engine_heap_first_check");
  report_mib("engine_heap_total", static_cast<double>(at) - static_cast<double>(start));
  if (const char* path = std::getenv("ENGINE_HEAP_TEXT")) {
    // A text that cannot be read is not an empty one to measure.
    const std::optional<std::string> text = read_whole_file(path);
    if (!text) {
      std::fprintf(stderr, "bench-engine_heap: cannot read %s\n", path);
      return 1;
    }
    (void)check_text(*text, DialectFlags::AMERICAN);
    step("engine_heap_long_check");
  }
  report_mib("engine_heap_embedded_resident_after_check", own_file_resident_kib() * 1024.0);
  give_back_freed_memory();
  release_loaded_data();
  release_program_read_only_pages();
  report_mib("engine_heap_anonymous_at_rest", status_kib("RssAnon") * 1024.0);
  report_mib("engine_heap_embedded_resident", own_file_resident_kib() * 1024.0);
  return 0;
}
