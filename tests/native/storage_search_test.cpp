#include <gtest/gtest.h>
#include <thread>

#include "lib/storage/search.h"
#include "lib/storage/text_match.h"
#include "lib/storage/utf8.h"
#include "native/support/storage_fixture.h"

using namespace mq::storage;
using storage_test::error_of;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

std::uint64_t next_request() {
  static std::uint64_t id = 1000;
  return ++id;
}

}  // namespace

TEST(StorageTextMatch, FoldKeepsOffsetMaps) {
  const FoldedText empty = fold_case_with_offsets("");
  EXPECT_EQ(empty.utf16_start, std::vector<std::uint32_t>{0});
  EXPECT_EQ(empty.byte_end, std::vector<std::uint32_t>{0});

  // "Aİ😀b": İ folds to "i" + U+0307, the emoji counts two UTF-16 units.
  const FoldedText f = fold_case_with_offsets(
      "A\xC4\xB0\xF0\x9F\x98\x80"
      "b");
  EXPECT_EQ(f.folded,
            "ai\xCC\x87\xF0\x9F\x98\x80"
            "b");
  ASSERT_EQ(f.utf16_start.size(), f.folded.size() + 1);
  EXPECT_EQ(f.utf16_start[1], 1u);           // "i" starts at İ
  EXPECT_EQ(f.utf16_end[2], 2u);             // "i" ends where İ ends
  EXPECT_EQ(f.utf16_start[2], 1u);           // U+0307 also maps to İ
  EXPECT_EQ(f.utf16_start[3], kNoBoundary);  // inside U+0307
  EXPECT_EQ(f.utf16_start[4], 2u);           // the emoji
  EXPECT_EQ(f.utf16_end[8], 4u);
  EXPECT_EQ(f.byte_start[8], 7u);  // "b"
  EXPECT_EQ(f.utf16_start[f.folded.size()], kNoBoundary);
}

TEST(StorageTextMatch, Snippets) {
  std::string line(1000, 'x');
  for (int i = 0; i < 1000; ++i) line[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(cut_snippet(line, 500, 503), "..." + line.substr(420, 400) + "...");
  EXPECT_EQ(cut_snippet(line, 50, 53), line.substr(0, 400) + "...");
  EXPECT_EQ(cut_snippet(line, 80, 83), line.substr(0, 400) + "...");
  EXPECT_EQ(cut_snippet(line, 81, 83), "..." + line.substr(1, 400) + "...");
  EXPECT_EQ(cut_snippet("short line\r", 0, 5), "short line");
  EXPECT_EQ(cut_snippet("abc", 10, 20), "abc");
  // A hit reaching past 400 characters is kept whole.
  EXPECT_EQ(cut_snippet(line, 10, 600), line.substr(0, 600) + "...");
  // Characters, not bytes.
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(cut_snippet(wide + "hit", 200, 203), "..." + wide.substr(40) + "hit");
}

TEST(StorageSearch, FindsCaseInsensitiveHitsWithUtf16Offsets) {
  ScratchFolder folder;
  write_text(folder / "alpha.md", "\xF0\x9F\x98\x80 \xC3\x84pfel\nsecond line \xC4\xB0 here\r\n");
  write_text(folder / "Zeta.md", "aaaa");
  write_text(folder / "bad.md", std::string("\xFF\xC3\x84"));
  write_text(folder / "notes.txt", "aaaa \xC3\x84");

  auto hits = search_files(folder.str(), "\xC3\xA4", next_request());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].file, "alpha.md");
  EXPECT_EQ(hits[0].line, 1u);
  EXPECT_EQ(hits[0].from, 3u);
  EXPECT_EQ(hits[0].to, 4u);

  hits = search_files(folder.str(), "i", next_request());
  bool found_dotted = false;
  for (const auto& h : hits)
    if (h.line == 2 && h.snippet == "second line \xC4\xB0 here") {
      if (h.to - h.from == 1 && h.from == 21) found_dotted = true;
    }
  EXPECT_TRUE(found_dotted);
  hits = search_files(folder.str(), "\xC4\xB0", next_request());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].from, 21u);

  hits = search_files(folder.str(), "aa", next_request());
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].file, "Zeta.md");
  EXPECT_EQ(hits[0].from, 0u);
  EXPECT_EQ(hits[1].from, 2u);
}

TEST(StorageSearch, LimitsAndOrder) {
  ScratchFolder folder;
  std::string first, second;
  for (int i = 0; i < 150; ++i) first += "hit\n";
  for (int i = 0; i < 100; ++i) second += "hit\n";
  write_text(folder / "a.md", first);
  write_text(folder / "B.md", second);
  write_text(folder / "big.md", std::string(2097152 - 3, ' ') + "hit");
  write_text(folder / "bigger.md", std::string(2097153 - 3, ' ') + "hit");
  auto hits = search_files(folder.str(), "HIT", next_request());
  ASSERT_EQ(hits.size(), 200u);
  EXPECT_EQ(hits[149].file, "a.md");
  EXPECT_EQ(hits[150].file, "B.md");
  EXPECT_EQ(hits[199].line, 50u);

  ScratchFolder sizes;
  write_text(sizes / "big.md", std::string(2097152 - 3, ' ') + "hit");
  write_text(sizes / "bigger.md", std::string(2097153 - 3, ' ') + "hit");
  hits = search_files(sizes.str(), "hit", next_request());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].file, "big.md");

  EXPECT_TRUE(search_files(folder.str(), "", next_request()).empty());
  EXPECT_EQ(search_files(folder.str(), std::string(256, 'q'), next_request()).size(), 0u);
  EXPECT_EQ(error_of([&] { search_files(folder.str(), std::string(257, 'q'), next_request()); }),
            "Search query exceeds the 256 character limit");
  EXPECT_EQ(
      error_of([&] { search_files(folder.str() + "/missing", "x", next_request()); }).rfind("Invalid workspace: ", 0),
      0u);
}

TEST(StorageSearch, NewerRequestsWin) {
  ScratchFolder folder;
  write_text(folder / "a.md", "word");
  const std::uint64_t newer = next_request() + 10;
  EXPECT_EQ(search_files(folder.str(), "word", newer).size(), 1u);
  EXPECT_TRUE(search_files(folder.str(), "word", newer - 1).empty());
  EXPECT_EQ(latest_search_request().load(), newer);
  EXPECT_EQ(search_files(folder.str(), "word", newer).size(), 1u);  // the same id still answers
  // An older search stops before its next document once a newer one is announced.
  ScratchFolder many;
  for (int i = 0; i < 300; ++i)
    write_text(many / ("doc" + std::to_string(i) + ".md"), std::string(20000, 'w') + " word");
  const std::uint64_t older = newer + 1;
  std::vector<SearchHit> older_hits{SearchHit{}};
  std::thread worker([&] { older_hits = search_files(many.str(), "word", older); });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  search_files(folder.str(), "word", older + 1);
  worker.join();
  EXPECT_TRUE(older_hits.empty() || older_hits.size() == 200u);
}
