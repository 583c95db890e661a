/*
 * Holds the quick folding, UTF-8 checking and searching code to slow versions written out here.
 * The reference fold lowers text one character at a time and records where each piece came from;
 * the reference search builds on it and yields the hits that search_files must return, in the same
 * order. Further tests pin down snippets, limits and the rule that a newer request displaces a
 * running one. That rule rests on a request id shared by the whole process, so most searches here
 * take a fresh, rising id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "common/case_mapping.h"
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

// Newer than any request announced so far.
std::uint64_t next_request() {
  // Static, so the numbers keep rising from one test to the next within a run.
  static std::uint64_t id = 1000;
  // Some tests announce ids of their own, such as next_request() + 10; taking the larger value
  // first keeps the next id above those as well.
  id = std::max(id, latest_search_request()) + 1;
  return id;
}

// Folding and searching done the plain way, character by character, as the
// rules read: the fast paths must give exactly this.
FoldedText reference_fold(std::string_view text) {
  // The four maps are indexed by byte offset in the folded text and hold offsets in the source, in
  // UTF-16 units or bytes. Start maps answer for a hit's first byte and end maps for the position
  // just after its last.
  FoldedText r;
  // One entry even for empty text, because offset 0 is both its start and its end. From here on
  // each map is one longer than the folded text.
  for (auto* map : {&r.utf16_start, &r.utf16_end, &r.byte_start, &r.byte_end}) map->assign(1, 0);
  std::uint32_t utf16 = 0, byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t before = i;
    const char32_t c = parsel::next_scalar(text, i);
    const auto length = static_cast<std::uint32_t>(i - before);
    // Characters beyond the BMP take a surrogate pair in UTF-16.
    const std::uint32_t units = c >= 0x10000 ? 2 : 1;
    const parsel::CaseMapped m = parsel::char_to_lower_full(c);
    // One source character may lower to several. Each of them maps back to the whole source
    // character, so a hit on part of an expansion covers the character it came from: for İ at
    // offset 1, both "i" and U+0307 start at 1 and end at 2.
    for (std::uint8_t k = 0; k < m.size; ++k) {
      const std::size_t n = r.folded.size();
      parsel::append_utf8(r.folded, m.chars[k]);
      const std::size_t e = r.folded.size();
      // New offsets begin as kNoBoundary; only the first byte of a folded character then gets a
      // start and the position after it an end. Offsets inside a multi-byte character keep the
      // marker.
      for (auto* map : {&r.utf16_start, &r.utf16_end, &r.byte_start, &r.byte_end}) map->resize(e + 1, kNoBoundary);
      r.utf16_start[n] = utf16;
      r.utf16_end[e] = utf16 + units;
      r.byte_start[n] = byte;
      r.byte_end[e] = byte + length;
    }
    // Moved on only after the loop, so the parts of an expansion share one start.
    utf16 += units;
    byte += length;
  }
  return r;
}

using Document = std::pair<std::string, std::string>;  // name, text; given in the search's order

// Documents must come in the order the search visits them, since the limit on hits counts across
// all of them and decides which ones are left out.
std::vector<SearchHit> reference_search(const std::vector<Document>& documents, const std::string& query) {
  std::vector<SearchHit> hits;
  const std::string q = reference_fold(query).folded;
  for (const auto& [name, text] : documents) {
    // One bad byte excludes the whole document, not just the line holding it.
    if (!parsel::is_valid_utf8(text)) continue;
    const FoldedText f = reference_fold(text);
    for (std::size_t from = 0; hits.size() < kMaxSearchHits;) {
      const std::size_t a = f.folded.find(q, from);
      if (a == std::string::npos) break;
      const std::size_t b = a + q.size();
      // Set before the boundary test, so a rejected match is stepped over as well and hits never
      // overlap: "aa" in "aaaa" is found at 0 and 2, not at 1.
      from = b;
      // Ends that are not character boundaries have no place in the source to report.
      if (f.utf16_start[a] == kNoBoundary || f.utf16_end[b] == kNoBoundary) continue;
      const std::size_t start = f.byte_start[a];
      // At 0 the subtraction would wrap round and rfind would look through the whole text.
      // Starting one before the hit also means that a hit beginning with a line feed belongs to
      // the line it closes.
      const std::size_t last_feed = start == 0 ? std::string::npos : text.rfind('\n', start - 1);
      const std::size_t line_start = last_feed == std::string::npos ? 0 : last_feed + 1;
      std::size_t line_end = text.find('\n', line_start);
      if (line_end == std::string::npos) line_end = text.size();
      std::size_t line = 1;
      // Lines count from 1, so the number is one more than the line feeds before this line.
      for (std::size_t k = 0; k < line_start; ++k) line += text[k] == '\n';
      // The snippet works with byte offsets inside the line, while the last two fields are UTF-16
      // offsets in the whole document.
      hits.push_back(SearchHit{name, line,
                               cut_snippet(std::string_view(text).substr(line_start, line_end - line_start),
                                           start - line_start, f.byte_end[b] - line_start),
                               f.utf16_start[a], f.utf16_end[b]});
    }
  }
  return hits;
}

// Mixed-script lines: ß and ẞ, dotted and dotless i, final sigma, Kelvin and
// ohm signs, Ⱥ (two bytes lowering to three), Deseret (cased beyond the
// BMP), CJK and emoji.
const char* const kMixedLines[] = {
    "Stra\xC3\x9F"
    "e STRASSE \xE1\xBA\x9E gro\xC3\x9F"
    "er Fu\xC3\x9F"
    "weg",
    "\xC4\xB0stanbul \xC4\xB1\xC4\xB1 Iii \xC4\xB0\xC4\xB0",
    "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91 \xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 "
    "\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3 \xE1\xBD\x88\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x8D\xCF\x82",
    "\xD0\x81\xD0\x9B\xD0\x9A\xD0\x90 \xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
    "\xE6\x9D\xB1\xE4\xBA\xAC \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x8C\x8A \xF0\x9F\x95\xAF\xEF\xB8\x8F caf\xC3\xA9 CAF\xC3\x89",
    "\xE2\x84\xAA \xE2\x84\xA6 \xC8\xBA\xC8\xBA \xF0\x90\x90\x80\xF0\x90\x90\xA8 KELVIN ohm\r",
};

}  // namespace

TEST(StorageTextMatch, FastFoldMatchesThePlainFold) {
  // Lengths on both sides of eight bytes try the eight-byte steps and what remains after them. The
  // characters @, [, ` and { sit directly beside the letter ranges in ASCII, where a range test
  // that is off by one would show. The last text has NUL bytes, hence its explicit length.
  std::vector<std::string> texts = {"", "A", "ABCDEFGH", "ABCDEFGHI@[`{Zz", std::string("\0NUL\0", 5)};
  std::string all;
  for (const char* line : kMixedLines) {
    texts.push_back(line);
    all += std::string(line) + "\n";
  }
  texts.push_back(all);
  // Every character of the BMP, and of the planes beyond in steps, so the
  // table and the per-block answers are checked against the plain mapping.
  std::string every;
  // Surrogates are left out because UTF-8 cannot carry them. U+0000 is not in this range, but the
  // text with NUL bytes above covers it.
  for (char32_t c = 1; c < 0x110000; c += c < 0x10000 ? 1 : 7)
    if (c < 0xD800 || c > 0xDFFF) parsel::append_utf8(every, c);
  // The old contents show that the fold replaces what the buffer held and does not append to it.
  std::string folded = "old contents";
  ASSERT_TRUE(fold_case_checked(every, folded));
  // Compared as a bool so that a failure does not print the whole enormous text.
  EXPECT_TRUE(folded == reference_fold(every).folded);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const FoldedText expected = reference_fold(text);
    // The same buffer is passed from text to text, so leftovers of a longer result would show up
    // in a shorter one.
    ASSERT_TRUE(fold_case_checked(text, folded));
    EXPECT_EQ(folded, expected.folded);
    fold_case_into(text, folded);
    EXPECT_EQ(folded, expected.folded);
    const FoldedText got = fold_case_with_offsets(text);
    EXPECT_EQ(got.folded, expected.folded);
    EXPECT_EQ(got.utf16_start, expected.utf16_start);
    EXPECT_EQ(got.utf16_end, expected.utf16_end);
    EXPECT_EQ(got.byte_start, expected.byte_start);
    EXPECT_EQ(got.byte_end, expected.byte_end);
  }
  // A text of characters that all grow when lowered still folds whole.
  std::string growing;
  // Both characters take two bytes and lower to three, so 2000 bytes become 3000. An output buffer
  // sized by the input would be too small.
  for (int i = 0; i < 1000; ++i) growing += i % 2 ? "\xC4\xB0" : "\xC8\xBA";
  ASSERT_TRUE(fold_case_checked(growing, folded));
  EXPECT_EQ(folded, reference_fold(growing).folded);
}

TEST(StorageTextMatch, FoldRejectsWhatIsNotUtf8) {
  // Each bad sequence alone, after ASCII that fills the eight-byte steps to
  // various points, and at the very end (cut off).
  const std::vector<std::string> bad = {
      "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xC3", "\xC3(", "\xE0\x80\xAF", "\xE0\x9F\xBF", "\xED\xA0\x80",
      "\xED\xBF\xBF", "\xE6\x97", "\xE6\x97(", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
      "\xF0\x9F\x8C", "\xFE", "\xFF", "\xF4\x8F\xBF",
      // A good character, then a bad one.
      "\xC3\x89\xC3", "\xC3\x89\x80", "\xE4\xB8\xAD\xE4\xB8", "\xE4\xB8\xAD\xED\xA0\x80", "\xF0\x9F\x98\x80\x80"};
  // The edges of what is valid: the first characters of two, three and four bytes, the two
  // neighbours of the surrogate range, and U+10FFFF. Refusing one of these would mean that a range
  // is a step too narrow.
  const std::vector<std::string> good = {"\xC2\x80",     "\xE0\xA0\x80",     "\xED\x9F\xBF",
                                         "\xEE\x80\x80", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"};
  std::string folded;
  // Leads of 0 to 17 bytes put the sequence at each position of an eight-byte step, and past two
  // whole steps.
  for (std::size_t lead = 0; lead < 18; lead += 1) {
    const std::string ascii(lead, 'A');
    for (const std::string& seq : bad) {
      for (const std::string& text : {ascii + seq, ascii + seq + "ABCDEFGHIJ", seq + ascii}) {
        SCOPED_TRACE(testing::PrintToString(text));
        // Makes sure that the sample really is invalid before the fold is blamed for accepting it.
        ASSERT_FALSE(parsel::is_valid_utf8(text));
        EXPECT_FALSE(fold_case_checked(text, folded));
        // A refusal leaves the output empty, not holding the part folded before the bad byte.
        EXPECT_TRUE(folded.empty());
        // The unchecked fold reads the bad bytes as the engine repairs
        // them, and never the bytes beyond its text.
        const std::string beyond = text + "\x80\xBFZ";
        fold_case_into(std::string_view(beyond).substr(0, text.size()), folded);
        // The expected text takes two steps, repairing and then folding; the fold under test must
        // reach the same result directly from the broken bytes.
        EXPECT_EQ(folded, reference_fold(parsel::utf8_replace_invalid(text)).folded);
      }
    }
    for (const std::string& seq : good) {
      const std::string text = ascii + seq + ascii;
      EXPECT_TRUE(fold_case_checked(text, folded)) << testing::PrintToString(text);
      EXPECT_EQ(folded, reference_fold(text).folded);
    }
  }
}

TEST(StorageTextMatch, FastChecksAgreeWithThePlainOnes) {
  // Random mixes of ASCII, well-formed characters of every length and stray
  // or broken bytes, at every alignment: the sixteen-byte check of UTF-8 must
  // agree with the plain one, and the finder with folding and finding.
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           " ",
                                           "\n",
                                           "\xC3\xA9",
                                           "\xC3\x89",
                                           "\xC4\xB0",
                                           "\xC4\xB1",
                                           "\xCE\xA3",
                                           "\xCF\x82",
                                           "\xE1\xBA\x9E",
                                           "\xE2\x84\xAA",
                                           "\xE6\x9D\xB1",
                                           "\xF0\x90\x90\x80",
                                           "\xF0\x9F\x8C\x8A",
                                           "\x80",
                                           "\xC0\xAF",
                                           "\xE0\x80\xAF",
                                           "\xED\xA0\x80",
                                           "\xF4\x90\x80\x80",
                                           "\xF8\x88\x80\x80\x80",
                                           "\xC3",
                                           "\xE6\x9D",
                                           "\xF0\x9F\x8C"};
  // Several of these match only through folding: "k" finds the Kelvin sign, "i" and U+0307 each
  // find a part of İ, and ß finds ẞ.
  const std::vector<std::string> queries = {"a",
                                            "z ",
                                            "\xC3\xA9",
                                            "i",
                                            "i\xCC\x87",
                                            "\xCC\x87",
                                            "\xCF\x83",
                                            "k",
                                            "\xC3\x9F",
                                            "\xE6\x9D\xB1a",
                                            "\xF0\x90\x90\xA8",
                                            "\xF0\x9F\x8C\x8A\n",
                                            "az\xC3\xA9"};
  std::vector<FoldedFinder> finders;
  // The finder is given a query that is already folded, while the text it searches below is passed
  // unfolded.
  for (const std::string& q : queries) finders.emplace_back(reference_fold(q).folded);
  // A fixed seed repeats the same texts in every run, so a failure can be reproduced.
  unsigned state = 12345;
  auto next = [&state] {
    // Unsigned arithmetic wraps by definition. The low bits of such a generator repeat quickly, so
    // the upper ones are handed out.
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  int invalid = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Up to 39 pieces, and sometimes none, so the empty text is tried too.
    const unsigned count = next() % 40;
    const bool clean = round % 2 == 0;
    for (unsigned k = 0; k < count; ++k) {
      // The first 15 pieces are well formed and the rest broken. Even rounds draw from those 15
      // alone and give valid text; without them long random texts would nearly always be invalid
      // and the finders hardly tested.
      const unsigned pick = next() % (clean ? 15 : pieces.size());
      text += pieces[pick];
    }
    const bool valid = !parsel::find_utf8_problem(text);
    invalid += !valid;
    ASSERT_EQ(parsel::is_valid_utf8(text), valid) << testing::PrintToString(text);
    if (!valid) continue;
    const std::string folded = reference_fold(text).folded;
    for (std::size_t q = 0; q < queries.size(); ++q)
      ASSERT_EQ(finders[q].found_in(text), folded.find(reference_fold(queries[q]).folded) != std::string::npos)
          << testing::PrintToString(text) << " " << queries[q];
  }
  // Shows that the broken pieces really were drawn: of the 1500 odd rounds, over 1000 have to be
  // invalid.
  EXPECT_GT(invalid, 1000);
}

TEST(StorageSearch, HitsMatchThePlainSearch) {
  ScratchFolder folder;
  // More documents than the threads keep ahead, so the answer's order and
  // its limit are those of one thread reading them in turn.
  std::vector<Document> documents;
  for (int d = 0; d < 90; ++d) {
    std::string text;
    // Each document starts at a different line of the six, and every third one uses CRLF, so hits
    // fall at varied offsets and the handling of "\r" is tried.
    for (int line = 0; line < 6; ++line) text += std::string(kMixedLines[(d + line) % 6]) + (d % 3 ? "\n" : "\r\n");
    // The line is far longer than a snippet: with "été" at character 101 the cut starts at 21, so
    // text is dropped on both sides.
    if (d % 7 == 0) text += std::string(100, 'x') + " \xC3\xA9t\xC3\xA9 " + std::string(500, 'y');
    // The query "endi" stops inside İ's expansion and "endİ" takes all of it; both hits must end
    // at the end of the character.
    if (d % 5 == 0) text += "\nEND\xC4\xB0";  // a hit that ends the text
    if (d % 11 == 5)
      text +=
          "\n\xC3\x28 Stra\xC3\x9F"
          "e \xC4\xB0";  // not UTF-8: passed over
    char name[16];
    // Two digits with a leading zero make name order equal creation order, which the reference
    // search relies on.
    std::snprintf(name, sizeof name, "doc-%02d.md", d);
    documents.emplace_back(name, text);
    write_text(folder / name, text);
  }
  // Lowering does not turn ß into "ss", so "straße" and "STRASSE" are different queries. İ alone,
  // its "i" and its combining dot are asked for separately, and "zebra" has no hits.
  const std::vector<std::string> queries = {
      "stra\xC3\x9F"
      "e",
      "STRASSE",
      "ss",
      "\xE1\xBA\x9E",
      "\xC3\x9F",
      "i",
      "I",
      "\xC4\xB0",
      "\xC4\xB1",
      "i\xCC\x87",
      "\xCC\x87",
      "\xCF\x83",
      "\xCF\x82",
      "\xCE\xA3",
      "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",
      "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0",
      "\xE6\x9D\xB1\xE4\xBA\xAC",
      "\xF0\x9F\x8C\x8A",
      "\xF0\x90\x90\xA8",
      "k",
      "\xCF\x89",
      "\xE2\xB1\xA5",
      "CAF\xC3\x89",
      "\xC3\xA9t\xC3\xA9",
      "m\r",
      "zebra",
      "yyyy",
      "endi",
      "end\xC4\xB0"};
  for (const std::string& query : queries) {
    SCOPED_TRACE(query);
    const std::vector<SearchHit> expected = reference_search(documents, query);
    const std::vector<SearchHit> got = search_files(folder.str(), query, next_request());
    // Has to stop here on a mismatch, since the loop below indexes both lists.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].file, expected[k].file) << k;
      EXPECT_EQ(got[k].line, expected[k].line) << k;
      EXPECT_EQ(got[k].snippet, expected[k].snippet) << k;
      EXPECT_EQ(got[k].from, expected[k].from) << k;
      EXPECT_EQ(got[k].to, expected[k].to) << k;
    }
  }
  // The limit is reached part way through the folder.
  EXPECT_EQ(search_files(folder.str(), "i", next_request()).size(), kMaxSearchHits);
}

TEST(StorageTextMatch, FoldKeepsOffsetMaps) {
  const FoldedText empty = fold_case_with_offsets("");
  // Even empty text has one entry in its maps, for offset 0.
  EXPECT_EQ(empty.utf16_start, std::vector<std::uint32_t>{0});
  EXPECT_EQ(empty.byte_end, std::vector<std::uint32_t>{0});

  // "Aİ😀b": İ folds to "i" + U+0307, the emoji counts two UTF-16 units.
  const FoldedText f = fold_case_with_offsets(
      "A\xC4\xB0\xF0\x9F\x98\x80"
      "b");
  EXPECT_EQ(f.folded,
            "ai\xCC\x87\xF0\x9F\x98\x80"
            "b");
  // The folded text is 9 bytes: "a", "i", two for U+0307, four for the emoji, and "b". The maps
  // therefore have 10 entries, the last for the position after "b".
  ASSERT_EQ(f.utf16_start.size(), f.folded.size() + 1);
  EXPECT_EQ(f.utf16_start[1], 1u);           // "i" starts at İ
  EXPECT_EQ(f.utf16_end[2], 2u);             // "i" ends where İ ends
  EXPECT_EQ(f.utf16_start[2], 1u);           // U+0307 also maps to İ
  EXPECT_EQ(f.utf16_start[3], kNoBoundary);  // inside U+0307
  EXPECT_EQ(f.utf16_start[4], 2u);           // the emoji
  EXPECT_EQ(f.utf16_end[8], 4u);
  // "b" follows 1 + 2 + 4 = 7 source bytes, although it is at 8 in the folded text because İ grew
  // by one.
  EXPECT_EQ(f.byte_start[8], 7u);  // "b"
  // The position after the text can end a hit but not start one.
  EXPECT_EQ(f.utf16_start[f.folded.size()], kNoBoundary);
}

TEST(StorageTextMatch, Snippets) {
  std::string line(1000, 'x');
  // A repeating alphabet, not one letter, makes a window that is shifted by a few characters
  // compare unequal.
  for (int i = 0; i < 1000; ++i) line[i] = static_cast<char>('a' + i % 26);
  // The cut starts 80 characters before the hit, 500 - 80 = 420, and takes 400; dots mark each
  // side where text was dropped.
  EXPECT_EQ(cut_snippet(line, 500, 503), "..." + line.substr(420, 400) + "...");
  EXPECT_EQ(cut_snippet(line, 50, 53), line.substr(0, 400) + "...");
  EXPECT_EQ(cut_snippet(line, 80, 83), line.substr(0, 400) + "...");
  // One character further than the case above, so the window starts at 1 and the leading dots
  // appear although a single character is missing.
  EXPECT_EQ(cut_snippet(line, 81, 83), "..." + line.substr(1, 400) + "...");
  // The carriage return of a CRLF line is not part of the snippet.
  EXPECT_EQ(cut_snippet("short line\r", 0, 5), "short line");
  // Offsets beyond the line are tolerated and give the whole line.
  EXPECT_EQ(cut_snippet("abc", 10, 20), "abc");
  // A hit reaching past 400 characters is kept whole.
  EXPECT_EQ(cut_snippet(line, 10, 600), line.substr(0, 600) + "...");
  // Characters, not bytes.
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xC3\xA9";
  // The hit is at byte 200, which is character 100. Going back 80 characters reaches character 20,
  // at byte 40; counting bytes would have started at 120.
  EXPECT_EQ(cut_snippet(wide + "hit", 200, 203), "..." + wide.substr(40) + "hit");
}

TEST(StorageSearch, FindsCaseInsensitiveHitsWithUtf16Offsets) {
  ScratchFolder folder;
  write_text(folder / "alpha.md", "\xF0\x9F\x98\x80 \xC3\x84pfel\nsecond line \xC4\xB0 here\r\n");
  write_text(folder / "Zeta.md", "aaaa");
  // Both this file and notes.txt contain "Ä", so the single hit expected below shows that invalid
  // UTF-8 and other extensions are passed over.
  write_text(folder / "bad.md", std::string("\xFF\xC3\x84"));
  write_text(folder / "notes.txt", "aaaa \xC3\x84");

  auto hits = search_files(folder.str(), "\xC3\xA4", next_request());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].file, "alpha.md");
  EXPECT_EQ(hits[0].line, 1u);
  // The emoji counts two units and the space one, so "Ä" starts at 3.
  EXPECT_EQ(hits[0].from, 3u);
  EXPECT_EQ(hits[0].to, 4u);

  hits = search_files(folder.str(), "i", next_request());
  bool found_dotted = false;
  for (const auto& h : hits)
    if (h.line == 2 && h.snippet == "second line \xC4\xB0 here") {
      // Offsets run through the whole document, not the line: the first line takes 9 units with
      // its line feed and "second line " takes 12, giving 21. The folded "i" is one part of İ, yet
      // the hit spans the full character.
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
  // 150 hits here leave room for 50 of the 100 in B.md, so the limit falls inside the second file.
  // Its place after a.md shows that letter case does not decide the order.
  for (int i = 0; i < 150; ++i) first += "hit\n";
  for (int i = 0; i < 100; ++i) second += "hit\n";
  write_text(folder / "a.md", first);
  write_text(folder / "B.md", second);
  // 2,097,152 bytes is 2 MiB, the largest size still searched; bigger.md is one byte more. In this
  // folder the limit on hits is used up before either counts, so they get a folder of their own
  // below.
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
  // A query of 256 characters is still allowed and simply finds nothing; one more is an error.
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
  EXPECT_EQ(latest_search_request(), newer);
  // An id equal to the latest one is not treated as overtaken.
  EXPECT_EQ(search_files(folder.str(), "word", newer).size(), 1u);  // the same id still answers
}

// An older request that reaches the search while a newer one is still
// running answers nothing; once no search runs, any id is searched, however
// large the ids before it were.
TEST(StorageSearch, OnlyARunningSearchHoldsOffSmallerIds) {
  ScratchFolder folder;
  write_text(folder / "a.md", "word");
  const std::uint64_t newer = next_request() + 10;
  // 99 means that the inner search has not run yet. It cannot be mistaken for an answer, as the
  // folder holds a single hit.
  std::size_t overtaken = 99;
  // The hook runs while the outer search is reading, which makes it possible to start a request
  // with a smaller id in the middle of a newer one.
  EXPECT_EQ(search_files(folder.str(), "word", newer,
                         [&](const std::string&) {
                           if (overtaken == 99) overtaken = search_files(folder.str(), "word", newer - 1).size();
                         })
                .size(),
            1u);
  EXPECT_EQ(overtaken, 0u);
  // The ids jump up and down, starting at the largest 64-bit value and including 2^63, which would
  // turn negative if it were held as a signed number.
  for (const std::uint64_t id : {std::uint64_t{18446744073709551615u}, std::uint64_t{4}, std::uint64_t{3},
                                 std::uint64_t{9223372036854775808u}, std::uint64_t{5}})
    EXPECT_EQ(search_files(folder.str(), "word", id).size(), 1u) << id;
}

// A search cancelled part-way (a newer request announced once the first
// document has been read) answers nothing, though every document holds a hit,
// and reads no further than the documents already in hand.
TEST(StorageSearch, ASupersededSearchStopsPartWayAndAnswersNothing) {
  constexpr int kDocuments = 100;
  ScratchFolder many;
  for (int i = 0; i < kDocuments; ++i) write_text(many / ("doc" + std::to_string(i) + ".md"), "a word");
  // Shared with the hook, which a helper still reading may call after the
  // search has answered.
  struct Watch {
    // Left empty, because the newer search needs no results; starting it is enough to overtake the
    // older one.
    ScratchFolder newer_folder;
    // Atomic because the hook may be called from several threads at once.
    std::atomic<int> reads{0};
    std::atomic<bool> cancelled{false};
    std::uint64_t newer = 0;
  };
  auto watch = std::make_shared<Watch>();
  // Taken before the newer id, so that the search started first really has the smaller number.
  const std::uint64_t older = next_request();
  watch->newer = next_request();
  const std::vector<SearchHit> hits = search_files(many.str(), "word", older, [watch](const std::string&) {
    ++watch->reads;
    // exchange returns the previous value, so just one caller sees false and starts the newer
    // search, however many threads arrive together.
    if (!watch->cancelled.exchange(true)) search_files(watch->newer_folder.str(), "word", watch->newer);
  });
  EXPECT_TRUE(watch->cancelled);
  EXPECT_TRUE(hits.empty()) << hits.size() << " hits from a cancelled search";
  EXPECT_LT(watch->reads.load(), kDocuments);
  // Uncancelled, the same search reads every document.
  auto reads = std::make_shared<std::atomic<int>>(0);
  // One hit in each of 100 documents stays below the limit of 200, so the limit cannot be what
  // ends this search early.
  EXPECT_EQ(search_files(many.str(), "word", next_request(), [reads](const std::string&) { ++*reads; }).size(),
            std::size_t{kDocuments});
  EXPECT_EQ(reads->load(), kDocuments);
}
