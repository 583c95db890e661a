// The tagger's lexicon against a plain map: the same answers for every word
// added, replaced or never seen, through the index's growth and collisions.
#include <gtest/gtest.h>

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
