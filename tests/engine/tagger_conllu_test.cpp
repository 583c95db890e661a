// The treebank reader shared by the tagging driver, the dev-split check and
// the tagger benchmark.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tagger/conllu.h"

using namespace parsel;

namespace {

const std::string kWord = "1\tDogs\tdog\tNOUN\tNNS\t_\t2\tnsubj\t_\t_";

struct Case {
  const char* what;
  std::string line;
  bool word;
};

TEST(Conllu, OnlyTenColumnsWithANumericIdAreWords) {
  const Case cases[] = {
      {"a word line", kWord, true},
      {"a multiword token", "1-2\tdon't\t_\t_\t_\t_\t_\t_\t_\t_", false},
      {"an empty node", "1.1\tgo\tgo\tVERB\t_\t_\t_\t_\t_\t_", false},
      {"nine columns", "1\tDogs\tdog\tNOUN\tNNS\t_\t2\tnsubj\t_", false},
      {"an empty id", "\tDogs\tdog\tNOUN\tNNS\t_\t2\tnsubj\t_\t_", false},
      // An empty last field is still a field.
      {"an empty tenth column", "1\tDogs\tdog\tNOUN\tNNS\t_\t2\tnsubj\t_\t", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_conllu_word(split_conllu_columns(c.line)), c.word) << c.what;
  }
}

TEST(Conllu, SentencesKeepEveryLineAndIndexTheirWords) {
  std::istringstream in("# text = Dogs bark\r\n" + kWord + "\r\n1-2\tx\t_\t_\t_\t_\t_\t_\t_\t_\n" +
                        "2\tbark\tbark\tVERB\tVBP\t_\t0\troot\t_\t_\n\n\n# tail\n" + kWord);
  ConlluSentence s;
  ASSERT_TRUE(read_conllu_sentence(in, s));
  EXPECT_EQ(s.lines.size(), 4u);
  EXPECT_EQ(s.lines[0], "# text = Dogs bark");  // line endings of either kind dropped
  ASSERT_EQ(s.words.size(), 2u);
  EXPECT_EQ(s.word_line, (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(s.words[1][1], "bark");
  EXPECT_TRUE(s.ended_by_blank);

  // Blank lines that run together give an empty sentence, which the driver
  // echoes as a blank line.
  ASSERT_TRUE(read_conllu_sentence(in, s));
  EXPECT_TRUE(s.lines.empty());
  EXPECT_TRUE(s.ended_by_blank);

  // A last sentence without its blank line is still read.
  ASSERT_TRUE(read_conllu_sentence(in, s));
  EXPECT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.words.size(), 1u);
  EXPECT_FALSE(s.ended_by_blank);
  EXPECT_FALSE(read_conllu_sentence(in, s));
}

}  // namespace
