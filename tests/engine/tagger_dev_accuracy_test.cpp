// Quality of the committed models on the treebank's dev split, measured the
// way the engine tags: the tagger, then the dictionary's inferred tag for
// words it leaves untagged; the chunker against the noun-phrase labels
// derived from the dependency trees. Skipped where the treebank is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/spell/dictionary.h"
#include "tagger/brill_tagger.h"
#include "tagger/chunker/cached_chunker.h"
#include "engine/document/infer_pos_tag.h"
#include "tagger/conllu.h"

using namespace parsel;

namespace {

const std::string kDev = std::string(MQ_SHARED_DIR) + "/data/ud-english-ewt/en_ewt-ud-dev.conllu";

// `head` counts words from 1, as the treebank does, and 0 stands for a word without a head, so
// `s[head - 1]` is the head only after a check that `head` is above 0.
struct Word {
  std::string form, upos, deprel;
  std::size_t head = 0;
};
using Sentence = std::vector<Word>;

std::vector<Sentence> read_conllu(const std::string& path) {
  std::ifstream in(path);
  std::vector<Sentence> out;
  ConlluSentence s;
  while (read_conllu_sentence(in, s)) {
    // Runs of blank lines and blocks of comments alone come back as sentences without words;
    // dropping them keeps the sentence count below honest.
    if (s.words.empty()) continue;
    Sentence& words = out.emplace_back();
    for (const auto& cols : s.words) {
      // Columns count from 0: 1 is the form, 3 the tag, 6 the head and 7 the relation. A head of
      // `_` has no digits and would make `std::stoul` throw, so it is read as 0.
      words.push_back(Word{cols[1], cols[3], cols[7], cols[6] == "_" ? 0 : std::stoul(cols[6])});
    }
  }
  return out;
}

// Nominal heads and their determiners, possessives, numerals, adjectival and
// compound modifiers (and flat names).
std::vector<bool> np_labels(const Sentence& s) {
  auto nominal = [](const std::string& t) { return t == "NOUN" || t == "PROPN" || t == "PRON"; };
  static const char* relations[] = {"det", "det:poss", "det:predet", "nmod:poss", "nummod", "amod", "compound", "flat"};
  std::vector<bool> labels(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    labels[i] = nominal(s[i].upos);
    // In "The cat", "The" has head 2, so `s[1]`, a NOUN, is looked up and the relation "det" makes
    // "The" part of the phrase. The range check keeps 0 and a head past the sentence's end from
    // indexing outside it.
    if (s[i].head > 0 && s[i].head <= s.size() && nominal(s[s[i].head - 1].upos)) {
      // Or-ing onto the label keeps a nominal true whatever its own relation is. Relations match
      // whole, so a subtype missing from the list does not count.
      for (const char* r : relations) labels[i] = labels[i] || s[i].deprel == r;
    }
  }
  return labels;
}

TEST(ModelQuality, DevSplitAccuracy) {
  if (!std::filesystem::exists(kDev)) GTEST_SKIP() << "the treebank is not at " << kDev;
  auto sentences = read_conllu(kDev);
  ASSERT_GT(sentences.size(), 1000u);
  auto tagger = shared_tagger();
  CachedNpChunker chunker(shared_np_chunker(), 100);
  DictionaryHandle dictionary = curated_dictionary();
  std::size_t tokens = 0, tags_right = 0, np_gold_right = 0, np_ours_right = 0;
  for (const Sentence& s : sentences) {
    std::vector<std::string> forms;
    TagVector gold;
    for (const Word& w : s) {
      forms.push_back(w.form);
      gold.push_back(upos_from_name(w.upos));
    }
    TagVector ours = brill_tag_sentence(*tagger, forms);
    std::vector<bool> labels = np_labels(s);
    // Running the chunker on the treebank's tags as well as ours separates its own errors from
    // those the tagger passes on.
    std::vector<bool> with_gold = neural_chunker_run(*chunker.chunker, forms, gold);
    std::vector<bool> with_ours = neural_chunker_run(*chunker.chunker, forms, ours);
    for (std::size_t i = 0; i < s.size(); ++i) {
      std::optional<UPOS> tag = ours[i];
      if (!tag) {
        // The inferred tag counts towards tag accuracy alone: `with_ours` was computed before it,
        // from tags that still hold none for such words. A word the dictionary lacks too stays
        // untagged and scores as wrong.
        if (const DictWordMetadata* m = dictionary->word_metadata_str(forms[i])) tag = infer_pos_tag(*m);
      }
      ++tokens;
      tags_right += tag && std::string(upos_name(*tag)) == s[i].upos;
      np_gold_right += with_gold[i] == labels[i];
      np_ours_right += with_ours[i] == labels[i];
    }
  }
  const double tag_accuracy = double(tags_right) / tokens;
  const double np_gold = double(np_gold_right) / tokens;
  const double np_ours = double(np_ours_right) / tokens;
  std::printf(
      "tagging-path token accuracy: %.2f %%\nchunker agreement, gold tags: %.2f %%\n"
      "chunker agreement, our tags: %.2f %%\n",
      100 * tag_accuracy, 100 * np_gold, 100 * np_ours);
  // Agreement with our own tags is printed above but has no floor here.
  EXPECT_GE(tag_accuracy, 0.90);
  EXPECT_GE(np_gold, 0.95);
}

}  // namespace
