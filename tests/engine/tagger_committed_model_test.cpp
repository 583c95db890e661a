// The committed tagger model as the engine embeds it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tagger/brill_tagger.h"

using namespace parsel;

namespace {

std::vector<std::string> names(const TagVector& tags) {
  std::vector<std::string> out;
  for (const auto& t : tags) out.push_back(t ? std::string(upos_name(*t)) : "none");
  return out;
}

TEST(CommittedTaggerModel, TagsPlainSentences) {
  auto tagger = shared_tagger();
  using V = std::vector<std::string>;
  EXPECT_EQ(names(brill_tag_sentence(*tagger, {"The", "cat", "sat", "on", "the", "mat", "."})),
            (V{"DET", "NOUN", "VERB", "ADP", "DET", "NOUN", "PUNCT"}));
  EXPECT_EQ(names(brill_tag_sentence(*tagger, {"I", "want", "to", "go", "."})),
            (V{"PRON", "VERB", "PART", "VERB", "PUNCT"}));
  EXPECT_EQ(names(brill_tag_sentence(*tagger, {"The"})), (V{"DET"}));
  EXPECT_EQ(names(brill_tag_sentence(*tagger, {"qqqzzzx"})), (V{"none"}));
  // A rare noun that an old corpus also spells a dialect's auxiliary with
  // ("kin" for "can") is the noun; a real auxiliary stays one.
  EXPECT_EQ(names(brill_tag_sentence(*tagger, {"Our", "kin", "came", "."})), (V{"PRON", "NOUN", "VERB", "PUNCT"}));
  EXPECT_EQ(names(brill_tag_sentence(*tagger, {"We", "can", "go", "."})), (V{"PRON", "AUX", "VERB", "PUNCT"}));
}

TEST(CommittedTaggerModel, IsReadOncePerProcessAndShared) {
  auto first = shared_tagger();
  const BrillTagger* other = nullptr;
  std::thread([&] { other = shared_tagger().get(); }).join();
  EXPECT_EQ(first.get(), other);
  EXPECT_GT(first->base.mapping.size(), 26900u);
  EXPECT_GT(first->patches.size(), 100u);
}

}  // namespace
