// The tagger and the chunker inside `document_new`, with the curated dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/spell/dictionary.h"
#include "engine/document/tagging_services.h"

using namespace parsel;

namespace {

// `self` arrives without its type and is cast back unchecked, so this table may be paired only
// with a pointer to a `Dictionary`, as `words_of` does.
const WordLookupOps kCuratedOps = {
    [](const void* self, Chars word) { return static_cast<const Dictionary*>(self)->word_metadata(word); },
    [](const void* self, Chars word) { return static_cast<const Dictionary*>(self)->correct_capitalization_of(word); },
};

// `tag` and `np` are empty both for a word without metadata and for metadata that leaves them
// unset; `has_metadata` tells the two apart.
struct Annotated {
  std::string text;
  std::optional<UPOS> tag;
  std::optional<bool> np;
  bool has_metadata = false;
};

std::vector<Annotated> words_of(const std::string& text) {
  DictionaryHandle dictionary = curated_dictionary();
  TaggingServices tagging = engine_tagging_services();
  // `dictionary.get()` is a bare pointer that owns nothing, so the handle above has to stay alive
  // while the document is built.
  DocumentServices services{tagging.tagger_seam(), tagging.chunker_seam(), WordLookup{&kCuratedOps, dictionary.get()}};
  Document doc = document_new(text, MarkdownOptions{}, services);
  std::vector<Annotated> out;
  for (const Token& t : doc.tokens) {
    if (!t.kind.is_word()) continue;
    // The text, tag and flag are copied out because `doc` is destroyed when this function returns.
    Annotated a{document_token_text(doc, t), std::nullopt, std::nullopt, false};
    if (const DictWordMetadata* m = t.kind.word_metadata()) {
      a.has_metadata = true;
      a.tag = m->pos_tag;
      a.np = m->np_member;
    }
    out.push_back(a);
  }
  return out;
}

TEST(TaggedDocument, DictionaryWordsCarryTheirTagAndNounPhraseFlag) {
  auto words = words_of("The cat sat on the mat.");
  const std::vector<UPOS> tags{UPOS::DET, UPOS::NOUN, UPOS::VERB, UPOS::ADP, UPOS::DET, UPOS::NOUN};
  // "The cat" and "the mat" are the phrases, with "sat on" outside them. The full stop is not a
  // word, so six entries are expected for seven tokens.
  const std::vector<bool> np{true, true, false, false, true, true};
  ASSERT_EQ(words.size(), tags.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    ASSERT_TRUE(words[i].has_metadata) << words[i].text;
    EXPECT_EQ(words[i].tag, tags[i]) << words[i].text;
    EXPECT_EQ(words[i].np, np[i]) << words[i].text;
  }
}

TEST(TaggedDocument, UnknownWordsCarryNothing) {
  auto words = words_of("The zqxvbnm sat.");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_FALSE(words[1].has_metadata);
  // A known word in the same sentence is checked as well, so the test cannot pass merely because
  // no word received metadata.
  EXPECT_TRUE(words[0].has_metadata);
}

}  // namespace
