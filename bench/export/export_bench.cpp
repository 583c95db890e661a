// Word export benchmark on a generated manuscript: 40 chapters of prose,
// 100,000 words in all, with 200 footnotes and 20 images, exported to .docx
// by our writer (compilation from disk included) and, in the same run, the
// same compiled Markdown converted to .docx by pandoc. The two take turns.
// Prints "name: value unit" lines: both times (best of the runs), their
// ratio, and our peak memory during the export.
//
// usage: bench-export [runs]   (default 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "compilation/export_output.h"
#include "docx_export/images.h"

// Handed to posix_spawnp in run(), so the child process sees the same environment as the
// benchmark.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// These counts are divided as integers in generate: 2,500 words and 5 footnotes a chapter, and an
// image in every second chapter. Values that do not divide evenly would make the totals fall
// short.
constexpr int kChapters = 40;
constexpr int kWords = 100000;
constexpr int kFootnotes = 200;
constexpr int kImages = 20;

// Entries must start with a lower-case ASCII letter, because generate capitalises by shifting the
// first character from 'a' to 'A'.
const char* const kVocabulary[] = {
    "the",     "road",     "ran",    "north",   "through",  "wet",    "fields", "and",   "she",        "walked",
    "without", "stopping", "until",  "evening", "came",     "down",   "over",   "hills", "like",       "a",
    "slow",    "grey",     "tide",   "of",      "rain",     "houses", "stood",  "quiet", "windows",    "dark",
    "old",     "man",      "waited", "by",      "gate",     "with",   "his",    "dog",   "remembered", "summer",
    "when",    "river",    "was",    "low",     "children", "swam",   "near",   "mill",  "bridge"};

// A fixed linear congruential generator, so every run writes the same book.
struct Lcg {
  unsigned long long s = 42;
  // Returns 0 to n - 1; n must not be zero. The state wraps modulo 2^64, and the shift drops the
  // low bits, which repeat with short periods in such a generator.
  unsigned next(unsigned n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>((s >> 33) % n);
  }
};

struct Book {
  fs::path folder;
  std::vector<std::string> documents;
};

// Wipes the folder, then writes the images and chapters. Pictures and prose draw from separate
// generators, so a change to the image noise leaves the text as it was.
Book generate(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder / "images");
  Lcg noise;
  for (int i = 0; i < kImages; ++i) {
    // Photographs do not compress much; a gradient with noise in it
    // gives PNG files of a realistic size.
    const std::uint32_t w = 640, h = 400;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x) {
        unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        p[0] = static_cast<unsigned char>(x * 255 / w);
        p[1] = static_cast<unsigned char>(y * 255 / h);
        // The XOR alters just the low six bits, so the gradient survives roughly: 200 with noise
        // 63 becomes 247. The i * 13 shifts the pattern from one image to the next.
        p[2] = static_cast<unsigned char>(((x + y + i * 13) & 255) ^ noise.next(64));
        p[3] = 255;
      }
    std::ofstream(folder / "images" / ("figure-" + std::to_string(i) + ".png"), std::ios::binary)
        << mq::docx::encode_png_rgba(rgba.data(), w, h);
  }
  Book book{folder, {}};
  Lcg rng;
  const int words_per_chapter = kWords / kChapters;
  int footnote = 0;
  for (int c = 0; c < kChapters; ++c) {
    std::string text = "# Chapter " + std::to_string(c + 1) + "\n\n";
    std::string notes;
    // Starts at 2 for the heading's "Chapter" and its number.
    int words = 2;
    int in_sentence = 0, in_paragraph = 0;
    bool capital = true;
    const int notes_here = kFootnotes / kChapters;
    // Dividing by one more than the number of notes spaces them through the chapter: 2500 / 6 =
    // 416, so they fall at words 416, 832, 1248, 1664 and 2080, and none lands at the very end.
    int next_note_at = words_per_chapter / (notes_here + 1);
    int notes_made = 0;
    if (c % (kChapters / kImages) == 0) {
      const int img = c / (kChapters / kImages);
      text += "![Figure " + std::to_string(img + 1) + "](images/figure-" + std::to_string(img) + ".png)\n\n";
    }
    while (words < words_per_chapter) {
      std::string word = kVocabulary[rng.next(std::size(kVocabulary))];
      // Must come before the emphasis marks are added, while the first character is still a
      // letter.
      if (capital) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      capital = false;
      const unsigned style = rng.next(40);
      if (style == 0)
        word = "*" + word + "*";
      else if (style == 1)
        word = "**" + word + "**";
      text += word;
      ++words;
      ++in_sentence;
      if (notes_made < notes_here && words >= next_note_at) {
        // The number runs on across chapters, since all of them end up in one compiled manuscript
        // where a repeated label would clash.
        const std::string label = "n" + std::to_string(++footnote);
        text += "[^" + label + "]";
        notes += "[^" + label + "]: A note on the " + std::string(kVocabulary[rng.next(std::size(kVocabulary))]) +
                 " and the " + kVocabulary[rng.next(std::size(kVocabulary))] + ".\n\n";
        words += 0;  // footnote text is not part of the body's count
        ++notes_made;
        next_note_at += words_per_chapter / (notes_here + 1);
      }
      // The limit is drawn afresh after each word: a sentence can end from its 9th word and must
      // end by its 20th. In the same way a paragraph closes after 5 to 8 sentences.
      if (in_sentence > 8 + static_cast<int>(rng.next(12))) {
        text += ". ";
        in_sentence = 0;
        capital = true;
        if (++in_paragraph > 4 + static_cast<int>(rng.next(4))) {
          text += "\n\n";
          in_paragraph = 0;
        }
      } else {
        text += ' ';
      }
    }
    text += ".\n\n" + notes;
    const std::string name = "chapter-" + std::to_string(c + 1) + ".md";
    std::ofstream(folder / name, std::ios::binary) << text;
    book.documents.push_back(name);
  }
  return book;
}

// Highest resident size so far, in KiB, or 0 when the field is absent. The offset 6 skips
// "VmHWM:", and atol passes over the blanks after it.
long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Writing 5 here makes Linux reset the peak to the current resident size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs a program found through PATH and waits for it. The arguments are taken by value because
// args points into their buffers, and the list must end in a null pointer. Returns the exit
// status, or -1 if the program could not start or was ended by a signal.
int run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to one run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path root = fs::temp_directory_path() / ("mq-bench-export-" + std::to_string(::getpid()));
  const Book book = generate(root / "book");
  const mq::compilation::Manuscript manuscript =
      mq::compilation::assemble_manuscript(book.folder.string(), "The Long Road", book.documents);
  const fs::path markdown = root / "compiled.md";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // pandoc reads it.
  std::ofstream(markdown, std::ios::binary) << manuscript.content;

  double ours = 1e30, pandoc = 1e30;
  long peak = 0;
  std::size_t package_bytes = 0;
  bool pandoc_ok = true;
  for (int r = 0; r < runs; ++r) {
    reset_peak();
    // Read straight after the reset, this is the resident size before the export, so the later
    // difference is what the export added.
    const long before = peak_kib();
    const auto t0 = Clock::now();
    mq::compilation::ExportJob job{book.folder.string(),
                                   "The Long Road",
                                   book.documents,
                                   manuscript.content,
                                   mq::docx::DocxMetadata{"Ann Lee", "", "1 High Street\nLeeds", ""},
                                   true};
    auto [prepared, package] = mq::compilation::prepare_export_output(std::move(job));
    // The write is inside the timed part because pandoc's time also includes writing its file.
    std::ofstream(root / "ours.docx", std::ios::binary) << package;
    ours = std::min(ours, ms_since(t0));
    peak = std::max(peak, peak_kib() - before);
    package_bytes = package.size();

    const auto t1 = Clock::now();
    // The image links are relative to the book folder while compiled.md lies in its parent, so
    // pandoc is told where to look.
    const int status = run({"pandoc", "-f", "markdown", "-t", "docx", "--resource-path=" + book.folder.string(), "-o",
                            (root / "pandoc.docx").string(), markdown.string()});
    // One failed run is enough to drop pandoc's time and the ratio from the output and make the
    // program exit with 1.
    if (status != 0) pandoc_ok = false;
    pandoc = std::min(pandoc, ms_since(t1));
  }
  std::printf("export_manuscript_words: %llu words\n", static_cast<unsigned long long>(manuscript.word_count));
  std::printf("export_docx_package: %.1f KiB\n", package_bytes / 1024.0);
  std::printf("export_docx_ours: %.1f ms\n", ours);
  if (pandoc_ok) {
    std::printf("export_docx_pandoc: %.1f ms\n", pandoc);
    std::printf("export_docx_ours_over_pandoc: %.3f ratio\n", ours / pandoc);
  } else {
    std::printf("export_docx_pandoc: failed\n");
  }
  std::printf("export_docx_peak_memory: %.1f MiB\n", peak / 1024.0);
  // Setting the variable to any value, even an empty one, keeps the book and the .docx files for
  // inspection.
  if (!std::getenv("MQ_BENCH_KEEP")) fs::remove_all(root);
  return pandoc_ok ? 0 : 1;
}
