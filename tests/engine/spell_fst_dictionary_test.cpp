// The FST dictionary: exact lookups by identity, the word index, and fuzzy
// lookup checked against a brute-force optimal-string-alignment search.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/spell/curated_word_map.h"
#include "engine/spell/fst_dictionary.h"
#include "engine/spell/fst_map.h"

using namespace parsel;

namespace {

// Gives every word the same default metadata, so that the tests using it depend on spelling alone.
std::shared_ptr<FstDictionary> build(std::initializer_list<const char*> words) {
  std::vector<std::pair<CharString, DictWordMetadata>> pairs;
  for (const char* w : words) pairs.emplace_back(CharString(w), DictWordMetadata{});
  return fst_dictionary_build(std::move(pairs));
}

// Sorts the texts, so a comparison checks which words were found and not the order they came in.
std::vector<std::string> texts(const std::vector<Chars>& words) {
  std::vector<std::string> out;
  for (Chars w : words) out.push_back(chars_to_utf8(w));
  std::sort(out.begin(), out.end());
  return out;
}

// Keeps the order the dictionary answers in, so comparing with a list checks the ranking as well
// as the words. The distance is narrowed to eight bits and must be small and not negative.
std::vector<std::pair<std::string, int>> fuzzy(const Dictionary& d, std::string_view q, int distance,
                                               std::size_t max = 1000) {
  std::vector<std::pair<std::string, int>> out;
  for (const FuzzyMatchResult& r : d.fuzzy_match_str(q, static_cast<std::uint8_t>(distance), max))
    out.emplace_back(chars_to_utf8(r.word), r.edit_distance);
  return out;
}

TEST(FstMap, NumbersKeysInOrder) {
  FstMap::Builder b;
  // The keys stand in ascending byte order, with the empty key first and the one starting with
  // byte C3 after all the ASCII ones. Values count up from 100, so "cb", the eighth key, must
  // answer 107.
  const char* keys[] = {"", "a", "ab", "abc", "b", "bc", "cab", "cb", "\xc3\xa9t\xc3\xa9"};
  for (std::uint64_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(b.insert(keys[i], 100 + i));
  // "a" is already there and also sorts before the last key, so it is refused. The loop below
  // shows that its first value, 101, is untouched.
  EXPECT_FALSE(b.insert("a", 1));
  FstMap fst = b.finish();
  for (std::uint64_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(fst.get(keys[i]), 100 + i) << keys[i];
  // "abcd" runs on past a key, "ca" stops inside "cab", and the lone byte C3 stops inside a
  // character: reaching a state is not enough, it must also end a key.
  for (const char* missing : {"abcd", "c", "ca", "x", "\xc3"}) EXPECT_FALSE(fst.get(missing).has_value());
  // In a map without keys even the empty key is absent, unlike above, where it was inserted.
  EXPECT_FALSE(FstMap::Builder().finish().get("").has_value());
}

TEST(FstMap, SharesSuffixes) {
  FstMap::Builder b;
  int i = 0;
  for (const char* k : {"baking", "making", "raking", "taking"}) b.insert(k, i++);
  FstMap fst = b.finish();
  // A plain trie would need 25 states, the root and six for each word. With the endings shared
  // seven are enough, and the different values 0 to 3 must not keep them apart.
  EXPECT_LE(fst.state_count(), 9u);  // root, four first letters sharing "aking"
}

TEST(FstDictionary, Empty) {
  auto d = fst_dictionary_build({});
  EXPECT_FALSE(d->contains_word_str("a"));
  EXPECT_FALSE(d->word_metadata_str("a"));
  EXPECT_EQ(d->word_count(), 0u);
  EXPECT_FALSE(d->words_iter()->next().has_value());
  EXPECT_TRUE(d->fuzzy_match_str("a", 2, 10).empty());
  EXPECT_FALSE(d->word_from_id(word_id_of_str("a")).has_value());
}

TEST(FstDictionary, ExactLookups) {
  auto d = build({"apple", "don't", "Paris"});
  for (const char* w : {"apple", "Apple", "APPLE"}) EXPECT_TRUE(d->contains_word_str(w)) << w;
  EXPECT_TRUE(d->contains_exact_word_str("apple"));
  EXPECT_FALSE(d->contains_exact_word_str("Apple"));
  EXPECT_EQ(chars_to_utf8(*d->correct_capitalization_of(utf8_to_chars("APPLE"))), "apple");
  // The typographic apostrophe finds the word stored with the straight one, even in the exact
  // check: "exact" is strict about case but not about the kind of apostrophe.
  EXPECT_TRUE(d->contains_word_str("don\u2019t"));
  EXPECT_TRUE(d->contains_exact_word_str("don\u2019t"));
  EXPECT_FALSE(d->contains_word_str("pear"));
  EXPECT_FALSE(d->word_from_id(WordId{12345}).has_value());
  // The identity ignores case, so the id made from "paris" leads to the stored spelling "Paris".
  EXPECT_EQ(chars_to_utf8(*d->word_from_id(word_id_of_str("paris"))), "Paris");
}

TEST(FstDictionary, CaseVariantsShareOneEntry) {
  std::vector<std::pair<CharString, DictWordMetadata>> pairs;
  DictWordMetadata first, second;
  // The mark tells the first "apple" from the third pair, which has the same spelling but default
  // metadata.
  first.common = true;
  pairs.emplace_back(CharString("apple"), first);
  pairs.emplace_back(CharString("Apple"), DictWordMetadata{});
  pairs.emplace_back(CharString("apple"), second);  // same spelling: the first stays
  auto d = fst_dictionary_build(std::move(pairs));
  EXPECT_EQ(d->word_count(), 1u);
  // The index counts spellings, "apple" and "Apple", while word_count above counts identities, of
  // which there is one.
  EXPECT_EQ(d->index().size(), 2u);
  EXPECT_EQ(chars_to_utf8(*d->correct_capitalization_of(utf8_to_chars("APPLE"))), "apple");
  EXPECT_TRUE(d->word_metadata_str("apple")->common);
}

// A packed map lets many entries point at one metadata record: each entry
// still answers with its own metadata when one of them is changed or
// replaced, and after the map is moved.
TEST(WordMap, EntriesSharingARecordAnswerEachForItself) {
  MutableDictionary map;
  DictWordMetadata plural;
  plural.noun = NounData{.is_plural = true};
  // The record is stored once and entries refer to it by this number, which has a meaning only
  // within this map.
  const std::uint32_t shared = map.keep_record(plural);
  std::vector<WordMapEntry> entries;
  for (std::string_view w : {"cats", "dogs", "hens"})
    entries.push_back({word_id_of_str(w), shared, map.keep_spelling(CharString(w).view())});
  ASSERT_TRUE(map.assign_entries(std::move(entries)));
  // This compares pointers: both words answer with the very same record, not with equal copies.
  EXPECT_EQ(map.word_metadata_str("cats"), map.word_metadata_str("hens"));

  // Asking for metadata to update must first give "cats" a record of its own. A write into the
  // shared one would reach "hens" too, which the checks at the end rule out.
  map.metadata_for_update(*map.find(word_id_of_str("cats"))).derived_from = word_id_of_str("cat");
  // "Dogs" has the identity of "dogs", so the insert replaces that entry's spelling and metadata
  // instead of adding a word.
  map.insert(DictWordMetadata{}, CharString("Dogs"));
  MutableDictionary moved = std::move(map);
  EXPECT_EQ(moved.word_metadata_str("cats")->derived_from, word_id_of_str("cat"));
  EXPECT_EQ(moved.word_metadata_str("cats")->noun->is_plural, true);
  EXPECT_EQ(*moved.word_metadata_str("dogs"), DictWordMetadata{});
  EXPECT_EQ(moved.spelling_of(*moved.find(word_id_of_str("dogs"))).to_utf8(), "Dogs");
  EXPECT_FALSE(moved.word_metadata_str("hens")->derived_from.has_value());
  EXPECT_EQ(moved.word_metadata_str("hens")->noun->is_plural, true);
}

// Entries that share a record and name their derivation get their own
// record when first asked for: once per pair of record and derivation, the
// same one for threads that ask at once, and kept through an update.
TEST(WordMap, DerivedEntriesMakeTheirOwnRecordOnFirstUse) {
  MutableDictionary map;
  DictWordMetadata plural;
  plural.noun = NounData{.is_plural = true};
  const std::uint32_t shared = map.keep_record(plural);
  const struct {
    std::string_view word, from;
  } words[] = {{"cats", "cat"}, {"kittens", "cat"}, {"dogs", "dog"}, {"hens", ""}, {"geese", "goose"}};
  std::vector<WordMapEntry> entries;
  // A derivation number goes in the same field as a record number, so an entry can name either.
  // "cats" and "kittens" name the same pair of record and base, and "hens" names the plain record.
  for (const auto& w : words)
    entries.push_back({word_id_of_str(w.word),
                       w.from.empty() ? shared : map.keep_derivation(shared, word_id_of_str(w.from)),
                       map.keep_spelling(CharString(w.word).view())});
  ASSERT_TRUE(map.assign_entries(std::move(entries)));
  // record_of looks at the underlying record without making a derived one. That is why the count
  // is still one below, and why "cats" shows no derivation yet.
  const DictWordMetadata* const shared_record = &map.record_of(*map.find(word_id_of_str("hens")));
  EXPECT_EQ(map.record_count(), 1u);
  EXPECT_FALSE(map.record_of(*map.find(word_id_of_str("cats"))).derived_from.has_value());
  EXPECT_EQ(map.record_of(*map.find(word_id_of_str("cats"))).noun->is_plural, true);

  // "geese" is updated before anyone has asked for its metadata, so the update itself has to bring
  // in the derivation from "goose" or it would be lost.
  map.metadata_for_update(*map.find(word_id_of_str("geese"))).common = true;
  const DictWordMetadata* geese = map.word_metadata_str("geese");
  EXPECT_TRUE(geese->common);
  EXPECT_EQ(geese->derived_from, word_id_of_str("goose"));

  // All eight lists exist before a thread starts, so the references stay valid and each thread
  // fills only its own list.
  std::vector<std::vector<const DictWordMetadata*>> seen(8);
  std::vector<std::thread> threads;
  for (auto& mine : seen)
    threads.emplace_back([&map, &words, &mine] {
      for (const auto& w : words) mine.push_back(map.word_metadata_str(w.word));
    });
  for (std::thread& t : threads) t.join();
  // The lists hold pointers, so equality means that all threads were given the same records, not
  // merely equal ones.
  for (const auto& mine : seen) EXPECT_EQ(mine, seen.front());
  for (std::size_t i = 0; i < std::size(words); ++i) {
    const DictWordMetadata* m = seen.front()[i];
    EXPECT_EQ(m->noun->is_plural, true) << words[i].word;
    if (words[i].from.empty())
      EXPECT_EQ(m, shared_record);
    else
      EXPECT_EQ(m->derived_from, word_id_of_str(words[i].from)) << words[i].word;
  }
  EXPECT_EQ(seen.front()[0], seen.front()[1]);  // both from "cat"
  // The shared one, geese's own, one for "cat" and one for "dog".
  EXPECT_EQ(map.record_count(), 4u);
  MutableDictionary moved = std::move(map);
  // The pointer was taken before the move, so this shows that records made on first use keep their
  // address when the map is moved.
  EXPECT_EQ(moved.word_metadata_str("dogs"), seen.front()[2]);
}

// Spellings are packed end to end in blocks; one longer than a block gets
// its own, and the block being filled goes on after it.
TEST(WordMap, SpellingsKeepTheirCharactersAcrossBlocks) {
  MutableDictionary map;
  const std::string long_word(20000, 'q');
  std::vector<std::string> words;
  for (int i = 0; i < 6000; ++i) {
    words.push_back("word" + std::to_string(i));
    // The long word goes in between "word3000" and "word3001", so short spellings are packed both
    // before and after the one that needs its own block.
    if (i == 3000) words.push_back(long_word);
  }
  for (const std::string& w : words) map.insert(DictWordMetadata{}, CharString(w));
  // Equal sizes show that no two of the 6001 words were merged into one identity.
  ASSERT_EQ(map.size(), words.size());
  for (const std::string& w : words) {
    const WordMapEntry* e = map.find(word_id_of_str(w));
    ASSERT_NE(e, nullptr) << w.substr(0, 10);
    EXPECT_EQ(map.spelling_of(*e).to_utf8(), w) << w.substr(0, 10);
  }
}

// A map may read its identity index in place from packed bytes: the index
// made for its entries finds every word as the one the map builds for
// itself, an insert copies it first (the bytes are never written), and a
// table that would send a lookup astray is refused.
TEST(WordMap, IdentityIndexReadInPlace) {
  std::vector<std::string> words;
  for (int i = 0; i < 300; ++i) words.push_back("w" + std::to_string(i * 7919));
  // Record numbers and spellings belong to one map, so the entries are made anew for each map. The
  // order is the same each time, so that one index table fits them all.
  const auto entries_of = [&](MutableDictionary& map) {
    std::vector<WordMapEntry> entries;
    const std::uint32_t shared = map.keep_record(DictWordMetadata{});
    for (const std::string& w : words)
      entries.push_back({word_id_of_str(w), shared, map.keep_spelling(CharString(w).view())});
    return entries;
  };
  MutableDictionary built;
  ASSERT_TRUE(built.assign_entries(entries_of(built)));
  // This map only lends its storage for making the entries. The resulting table names entries by
  // number, so it can serve another map that has the same entries in the same order.
  MutableDictionary probe_map;
  const std::vector<MutableDictionary::Slot> good = MutableDictionary::index_slots(entries_of(probe_map));

  MutableDictionary in_place;
  // The map reads the table where it lies, so it must outlive that use; the heap bytes of zero
  // below show that no copy was made.
  ASSERT_TRUE(in_place.assign_entries_in_place(entries_of(in_place), good.data(), good.size()));
  EXPECT_TRUE(in_place.index_in_place());
  EXPECT_EQ(in_place.index_heap_bytes(), 0u);
  for (const std::string& w : words) {
    const WordMapEntry* want = built.find(word_id_of_str(w));
    const WordMapEntry* got = in_place.find(word_id_of_str(w));
    ASSERT_NE(got, nullptr) << w;
    // Each map has its own entry array, so positions are compared and not addresses.
    EXPECT_EQ(got - in_place.entries().data(), want - built.entries().data()) << w;
    EXPECT_EQ(in_place.spelling_of(*got).to_utf8(), w);
  }
  EXPECT_EQ(in_place.find(word_id_of_str("absent")), nullptr);

  // A copy to compare with after the insert, since the table itself must stay as it was.
  const std::vector<MutableDictionary::Slot> before = good;
  in_place.insert(DictWordMetadata{}, CharString("added"));
  EXPECT_FALSE(in_place.index_in_place());
  EXPECT_NE(in_place.find(word_id_of_str("added")), nullptr);
  EXPECT_NE(in_place.find(word_id_of_str(words[5])), nullptr);
  EXPECT_TRUE(std::equal(good.begin(), good.end(), before.begin(),
                         [](const auto& a, const auto& b) { return a.tag == b.tag && a.entry == b.entry; }));

  // An entry number of zero marks a free slot, so the 300 words are numbered from 1 to 300 and 301
  // is the first number past the end.
  const auto first_used = [&] {
    return static_cast<std::size_t>(std::find_if(good.begin(), good.end(), [](const auto& s) { return s.entry; }) -
                                    good.begin());
  }();
  // The search starts one past the first used slot, so that the two positions differ and copying
  // one over the other really changes the table.
  const auto second_used = [&] {
    return static_cast<std::size_t>(
        std::find_if(good.begin() + first_used + 1, good.end(), [](const auto& s) { return s.entry; }) - good.begin());
  }();
  using Damage = void (*)(std::vector<MutableDictionary::Slot>&, std::size_t, std::size_t);
  // Each case breaks one rule. Naming an entry twice overwrites another, so the number of used
  // slots is still 300 and counting them would not reveal it. A length of 256 is a power of two
  // but too short for 300 entries, while one extra slot leaves room enough but spoils the power of
  // two.
  const struct {
    const char* what;
    Damage damage;
  } refused[] = {
      {"an entry past the end", [](auto& t, std::size_t a, std::size_t) { t[a].entry = 301; }},
      {"an entry named twice", [](auto& t, std::size_t a, std::size_t b) { t[b] = t[a]; }},
      {"an entry left out", [](auto& t, std::size_t a, std::size_t) { t[a] = {}; }},
      {"another identity's tag", [](auto& t, std::size_t a, std::size_t) { t[a].tag ^= 1; }},
      {"not a power of two long", [](auto& t, std::size_t, std::size_t) { t.push_back({}); }},
      {"fewer slots than entries", [](auto& t, std::size_t, std::size_t) { t.resize(256); }},
  };
  for (const auto& c : refused) {
    // A fresh copy for each case keeps the damage from adding up.
    std::vector<MutableDictionary::Slot> table = good;
    c.damage(table, first_used, second_used);
    MutableDictionary map;
    EXPECT_FALSE(map.assign_entries_in_place(entries_of(map), table.data(), table.size())) << c.what;
    // A refused table leaves the map empty, with no entries taken over halfway.
    EXPECT_EQ(map.size(), 0u) << c.what;
    EXPECT_EQ(map.find(word_id_of_str(words[0])), nullptr) << c.what;
  }
}

TEST(FstDictionary, PrefixQueries) {
  auto d = build({"apple", "applesauce", "apply", "Apex", "banana"});
  // The empty prefix matches every word.
  EXPECT_EQ(d->words_with_prefix({}).size(), 5u);
  EXPECT_EQ(texts(d->words_with_prefix(utf8_to_chars("app"))),
            (std::vector<std::string>{"apple", "applesauce", "apply"}));
  // Unlike lookups by identity, prefixes respect case: "Ap" finds "Apex" but not "apple".
  EXPECT_EQ(texts(d->words_with_prefix(utf8_to_chars("Ap"))), std::vector<std::string>{"Apex"});
  // A word counts as a prefix of itself, so "applesauce" is in its own answer.
  EXPECT_EQ(texts(d->words_that_are_prefixes_of(utf8_to_chars("applesauce"))),
            (std::vector<std::string>{"apple", "applesauce"}));
  auto it = d->words_iter();
  EXPECT_EQ(it->remaining(), 5u);
  it->skip(2);
  EXPECT_EQ(it->remaining(), 3u);
  EXPECT_EQ(chars_to_utf8(*it->next()), "applesauce");  // spelling order: Apex, apple, applesauce
}

TEST(FuzzyMatch, Basics) {
  auto d = build({"the", "bat", "cat", "apple", "Paris", "don't", "caf\u00e9"});
  // Swapping two neighbouring letters is one edit; counted as plain substitutions, "teh" would be
  // two away from "the" and missed here.
  EXPECT_EQ(fuzzy(*d, "teh", 1), (std::vector<std::pair<std::string, int>>{{"the", 1}}));
  EXPECT_TRUE(fuzzy(*d, "the", 2).empty() || fuzzy(*d, "the", 2)[0].first != "the");
  // The lower-case form of the query is "apple" itself, at distance zero, and a word at distance
  // zero is left out.
  for (const auto& r : fuzzy(*d, "Apple", 2)) EXPECT_NE(r.first, "apple");
  // A capital costs an edit here, so although "paris" and "Paris" share an identity, the stored
  // word is still offered as a neighbour.
  EXPECT_EQ(fuzzy(*d, "paris", 1), (std::vector<std::pair<std::string, int>>{{"Paris", 1}}));
  EXPECT_TRUE(fuzzy(*d, "bat", 0).empty());
  // "bat" is within reach, but a maximum of zero results gives none.
  EXPECT_TRUE(fuzzy(*d, "bxt", 2, 0).empty());
  auto ties = fuzzy(*d, "mat", 1);
  // Words at the same distance come in spelling order.
  EXPECT_EQ(ties, (std::vector<std::pair<std::string, int>>{{"bat", 1}, {"cat", 1}}));
  EXPECT_EQ(fuzzy(*d, "don\u2019", 1), fuzzy(*d, "don'", 1));
  // Distance is counted in characters, not bytes: the accented letter takes two bytes in UTF-8 but
  // is one substitution.
  EXPECT_EQ(fuzzy(*d, "cafe", 1), (std::vector<std::pair<std::string, int>>{{"caf\u00e9", 1}}));
  // Capitals: the lower-case form finds words the written form is too far from.
  EXPECT_EQ(fuzzy(*d, "CAT", 1), (std::vector<std::pair<std::string, int>>{{"bat", 1}}));
}

// Optimal string alignment distance.
int osa(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  // One table serves all calls, so this must run on one thread at a time. Values left from an
  // earlier call do no harm, as each cell is written before it is read.
  static int d[64][64];
  // Row and column zero stand for the empty text, so 64 places hold lengths up to 63. A longer
  // word gets 1000, which is beyond any distance asked for and so counts as no match.
  if (a.size() >= 64 || b.size() >= 64) return 1000;
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      int v = std::min(d[i - 1][j] + 1, d[i][j - 1] + 1);
      v = std::min(v, d[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0));
      // A swap builds on the cell before both letters, so a swapped pair is not edited again. For
      // "teh" and "the", the last cell is the one at (1, 1), which is 0, plus 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, d[i - 2][j - 2] + 1);
      d[i][j] = v;
    }
  return d[a.size()][b.size()];
}

TEST(FuzzyMatch, EqualsBruteForceOptimalStringAlignment) {
  std::shared_ptr<const MutableDictionary> curated = curated_word_map();
  // The fixed seed repeats the same run with the same standard library; another library's
  // distributions may draw other words.
  std::mt19937 rng(20261215);
  std::vector<std::string> words;
  std::uniform_int_distribution<std::size_t> pick(0, curated->size() - 1);
  while (words.size() < 5000) words.push_back(curated->spelling_of(curated->entries()[pick(rng)]).to_utf8());
  words.push_back("Colour");  // a case variant beside "colour"
  words.push_back("colour");
  std::vector<std::pair<CharString, DictWordMetadata>> pairs;
  for (const std::string& w : words) pairs.emplace_back(CharString(w), DictWordMetadata{});
  auto d = fst_dictionary_build(std::move(pairs));

  std::vector<std::vector<char32_t>> keys;
  {
    // Words are drawn with repeats, so duplicates are dropped here. "Colour" and "colour" both
    // stay, as they are different spellings to measure against.
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const std::string& w : sorted) keys.push_back(utf8_to_chars(w));
  }
  const std::u32string alphabet = U"abcdeilnorstuy'-A\u00e9";
  int checked = 0;
  for (int q = 0; q < 1000; ++q) {
    std::vector<char32_t> query = utf8_to_chars(words[std::uniform_int_distribution<std::size_t>(0, 4999)(rng)]);
    int edits = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int e = 0; e < edits; ++e) {
      int kind = std::uniform_int_distribution<int>(0, 3)(rng);
      char32_t c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
      std::size_t n = query.size();
      // The position may equal the length, which lets an insertion append. The other edits clamp
      // it to the last character, or for a swap to the last pair.
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, n)(rng);
      if (kind == 0)
        query.insert(query.begin() + static_cast<long>(at), c);
      else if (n == 0)
        continue;
      else if (kind == 1)
        query.erase(query.begin() + static_cast<long>(std::min(at, n - 1)));
      else if (kind == 2)
        query[std::min(at, n - 1)] = c;
      else if (n >= 2)
        std::swap(query[std::min(at, n - 2)], query[std::min(at, n - 2) + 1]);
    }
    // The distance runs through 1, 2 and 3 regardless of the edits made, so some queries end up
    // too far from the word they came from.
    int distance = 1 + q % 3;
    std::vector<char32_t> lower = lowercase_chars_copy(query);
    // Holds the least distance for each identity, because case variants are separate keys but one
    // word in the answer. For the query "colour", "Colour" is at 1 and "colour" at 0, so the
    // identity gets 0 and is dropped below.
    std::map<std::uint64_t, int> best;
    for (const auto& key : keys) {
      std::size_t gap = key.size() > query.size() ? key.size() - query.size() : query.size() - key.size();
      if (gap > static_cast<std::size_t>(distance)) continue;  // cannot be within the distance
      int dist = osa(query, key);
      // The dictionary also tries the lower-case form of a query, so the nearer of the two
      // distances counts.
      if (lower != query) dist = std::min(dist, osa(lower, key));
      if (dist > distance) continue;
      std::uint64_t id = word_id_of_chars(key).hash;
      auto [it, added] = best.try_emplace(id, dist);
      if (!added) it->second = std::min(it->second, dist);
    }
    std::vector<std::pair<std::vector<char32_t>, int>> expected;
    for (auto [id, dist] : best) {
      if (dist == 0) continue;
      // The answer shows the spelling the word map keeps, which may differ in case from the key
      // that was nearest.
      Chars w = *d->word_from_id(WordId{id});
      expected.emplace_back(std::vector<char32_t>(w.begin(), w.end()), dist);
    }
    // The map above is ordered by hash, so the list is put into the order the dictionary promises:
    // by distance, then by characters.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    std::vector<std::pair<std::vector<char32_t>, int>> got;
    // The limit is far above the number of words, so no result is cut off and the lists can be
    // compared whole.
    for (const FuzzyMatchResult& r : d->fuzzy_match(query, static_cast<std::uint8_t>(distance), 100000))
      got.emplace_back(std::vector<char32_t>(r.word.begin(), r.word.end()), r.edit_distance);
    ASSERT_EQ(got, expected) << chars_to_utf8(query) << " at distance " << distance;
    checked += static_cast<int>(expected.size());
  }
  // Two empty lists are equal as well, so without this total the loop could pass while finding
  // nothing.
  EXPECT_GT(checked, 1000);  // the queries do find neighbours
}

}  // namespace
