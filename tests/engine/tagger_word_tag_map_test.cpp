// The tagger's lexicon against a plain map: the same answers for every word
// added, replaced or never seen, through the index's growth and collisions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tagger/word_tag_map.h"

using namespace parsel;

namespace {

UPOS tag_for(std::size_t i) { return static_cast<UPOS>(i % kUposCount); }

// Answers as `reference` for every word it holds and for `absent`.
void expect_same(const WordTagMap& map, const std::map<std::string, UPOS>& reference,
                 const std::vector<std::string>& absent) {
  ASSERT_EQ(map.size(), reference.size());
  for (const auto& [word, tag] : reference) {
    const UPOS* found = map.find(word);
    ASSERT_NE(found, nullptr) << word;
    EXPECT_EQ(*found, tag) << word;
  }
  for (const std::string& word : absent) EXPECT_EQ(map.find(word), nullptr) << word;
}

TEST(WordTagMap, AnswersAsAPlainMap) {
  // Words that share prefixes, differ only in length, are not ASCII or are
  // empty, added one at a time from an empty map so the index grows many
  // times; then a third of them take another tag.
  std::vector<std::string> words = {"", "a", "ab", "abc", "the", "thé", "όσος", "i̇stanbul", "’s", "co-op", "e.g."};
  for (std::size_t i = 0; i < 5000; ++i) words.push_back("w" + std::to_string(i * 7919));
  WordTagMap map;
  std::map<std::string, UPOS> reference;
  for (std::size_t i = 0; i < words.size(); ++i) {
    map.insert_or_assign(words[i], tag_for(i));
    reference[words[i]] = tag_for(i);
  }
  for (std::size_t i = 0; i < words.size(); i += 3) {
    map.insert_or_assign(words[i], tag_for(i + 1));
    reference[words[i]] = tag_for(i + 1);
  }
  expect_same(map, reference, {"abcd", "Th", "w1", "όσο", "e.g", " "});

  // Reserved up front, the same words answer the same.
  WordTagMap reserved;
  reserved.reserve(words.size());
  for (const auto& [word, tag] : reference) reserved.insert_or_assign(word, tag);
  expect_same(reserved, reference, {"abcd"});
  EXPECT_TRUE(reserved == map);
}

TEST(WordTagMap, EqualityIgnoresOrderButNotTags) {
  const WordTagMap a = {{"the", UPOS::DET}, {"plan", UPOS::NOUN}};
  const WordTagMap b = {{"plan", UPOS::NOUN}, {"the", UPOS::DET}};
  const WordTagMap other_tag = {{"plan", UPOS::VERB}, {"the", UPOS::DET}};
  const WordTagMap fewer = {{"the", UPOS::DET}};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == other_tag);
  EXPECT_FALSE(a == fewer);
  EXPECT_FALSE(fewer == a);
  EXPECT_TRUE(WordTagMap() == WordTagMap());
  EXPECT_EQ(WordTagMap().find("the"), nullptr);
}

TEST(WordTagMap, VisitsEveryWordOnceInTheOrderFirstAdded) {
  WordTagMap map = {{"b", UPOS::NOUN}, {"a", UPOS::DET}, {"b", UPOS::VERB}};
  std::vector<std::pair<std::string, UPOS>> seen;
  map.for_each([&](std::string_view word, UPOS tag) { seen.emplace_back(word, tag); });
  const std::vector<std::pair<std::string, UPOS>> expected = {{"b", UPOS::VERB}, {"a", UPOS::DET}};
  EXPECT_EQ(seen, expected);
}

}  // namespace

namespace {

// Read in place from its packed bytes, a lexicon answers as the one packed;
// a change afterwards copies the arrays and leaves the bytes as they were;
// bytes that would send a lookup outside them are refused.
TEST(WordTagMap, ReadInPlaceAnswersAsThePackedOne) {
  std::vector<std::string> words = {"", "a", "the", "thé", "όσος", "co-op"};
  for (std::size_t i = 0; i < 300; ++i) words.push_back("w" + std::to_string(i * 7919));
  WordTagMap packed_map;
  std::map<std::string, UPOS> reference;
  for (std::size_t i = 0; i < words.size(); ++i) {
    packed_map.insert_or_assign(words[i], tag_for(i));
    reference[words[i]] = tag_for(i);
  }
  PackWriter w;
  packed_map.pack(w);
  const std::string bytes = w.data();

  WordTagMap map;
  PackReader r(bytes);
  ASSERT_TRUE(map.read_in_place(r));
  EXPECT_TRUE(r.at_end());
  EXPECT_TRUE(map.in_place());
  EXPECT_EQ(map.heap_bytes(), 0u);
  expect_same(map, reference, {"abcd", "w1", " "});

  map.insert_or_assign("the", UPOS::NOUN);
  map.insert_or_assign("added", UPOS::VERB);
  reference["the"] = UPOS::NOUN;
  reference["added"] = UPOS::VERB;
  EXPECT_FALSE(map.in_place());
  expect_same(map, reference, {"abcd"});
  EXPECT_EQ(bytes, w.data());

  // The layout: three counts, the spellings, then entries of 12 bytes and
  // slots of 4, each array at a multiple of 4 from the start.
  std::uint32_t spelling_bytes, entry_count, slot_count;
  std::memcpy(&spelling_bytes, bytes.data(), 4);
  std::memcpy(&entry_count, bytes.data() + 4, 4);
  std::memcpy(&slot_count, bytes.data() + 8, 4);
  const std::size_t entries_at = (12 + spelling_bytes + 3) / 4 * 4, slots_at = entries_at + 12 * entry_count;
  ASSERT_EQ(slots_at + 4 * slot_count, bytes.size());
  std::size_t used_slot = slots_at, other_used_slot = 0;
  while (bytes[used_slot] == 0) used_slot += 4;
  for (other_used_slot = used_slot + 4; bytes[other_used_slot] == 0;) other_used_slot += 4;
  const auto put = [](std::string& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } refused[] = {
      {"cut short", [](std::string& b) { b.pop_back(); }},
      {"a slot past the entries", [&](std::string& b) { put(b, used_slot, entry_count + 1); }},
      {"an entry named twice", [&](std::string& b) { b.replace(other_used_slot, 4, b, used_slot, 4); }},
      {"an entry left out", [&](std::string& b) { put(b, used_slot, 0); }},
      {"a spelling past the end", [&](std::string& b) { put(b, entries_at + 4, spelling_bytes + 1); }},
      {"a tag that is none", [&](std::string& b) { b[entries_at + 8] = static_cast<char>(kUposCount); }},
      {"no empty slot", [&](std::string& b) { put(b, 4, slot_count); }},
  };
  for (const auto& c : refused) {
    std::string damaged = bytes;
    c.damage(damaged);
    WordTagMap refused_map;
    PackReader damaged_reader(damaged);
    EXPECT_FALSE(refused_map.read_in_place(damaged_reader) && damaged_reader.at_end()) << c.what;
  }
}

}  // namespace
