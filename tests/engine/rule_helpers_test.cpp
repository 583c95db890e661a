// The small shared helpers: written laughter and the relative pronouns.
#include <gtest/gtest.h>

#include "common/chars.h"
#include "engine/linting/kit/rule_pieces.h"
#include "common/chars.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/word_lists.h"

using namespace parsel;

namespace {

// Laughter is h and a in turn, starting with h, in either case and at least two letters long:
// "hah" passes, "aha" starts wrongly, "h" is too short and "hahs" breaks the run.
TEST(RuleHelpers, IsLaughter) {
  const struct {
    const char* word;
    bool laughter;
  } cases[] = {
      {"ha", true},   {"hah", true}, {"haha", true}, {"HaHa", true},  {"hahah", true}, {"Ha", true}, {"HAHA", true},
      {"aha", false}, {"h", false},  {"hee", false}, {"hahs", false}, {"ahah", false}, {"", false},
  };
  for (const auto& c : cases) {
    const std::vector<char32_t> chars = utf8_to_chars(c.word);
    EXPECT_EQ(is_laughter(Chars(chars.data(), chars.size())), c.laughter) << c.word;
  }
}

TEST(RuleHelpers, RelativePronouns) {
  const WordSet set = parsel::relative_pronoun_set();
  // With the size fixed at five, the five lookups below prove that the set holds nothing else.
  EXPECT_EQ(set.size(), 5u);
  for (const char* w : {"that", "which", "who", "whom", "whose"}) EXPECT_TRUE(set.contains(w)) << w;
  EXPECT_FALSE(set.contains("what"));
}

}  // namespace
