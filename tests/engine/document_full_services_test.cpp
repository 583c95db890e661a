// The document build with the real dictionary, tagger and chunker.
#include <gtest/gtest.h>

#include "engine/document/dictionary_lookup.h"
#include "engine/document/document.h"
#include "engine/document/title_case.h"

using namespace parsel;

namespace {

class FullServices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dictionary = new DictionaryHandle(curated_dictionary()); }
  static void TearDownTestSuite() {
    delete dictionary;
    dictionary = nullptr;
  }
  static DictionaryHandle* dictionary;
};
DictionaryHandle* FullServices::dictionary = nullptr;

TEST_F(FullServices, WordsCarryMetadataTagsAndFlags) {
  const FullDocumentServices services = full_document_services(*dictionary);
  Document doc = document_new("The dog barked at the zqxjv.\n", MarkdownOptions{}, services);
  size_t known = 0, tagged = 0;
  for (const Token& t : doc.tokens) {
    if (!t.kind.is_word()) continue;
    const std::string text = token_text(t, doc.chars());
    const DictWordMetadata* m = t.kind.word_metadata();
    if (text == "zqxjv") {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_NE(m, nullptr) << text;
    ++known;
    if (m->pos_tag) ++tagged;
    EXPECT_TRUE(m->np_member.has_value()) << text;
  }
  EXPECT_EQ(known, 5u);
  EXPECT_GE(tagged, 4u);
}

TEST_F(FullServices, TitleCaseWithTheCuratedDictionary) {
  const FullDocumentServices services = full_document_services(*dictionary);
  const WordLookup lookup = word_lookup_of(**dictionary);
  auto title = [&](const std::string& text) {
    Document doc = document_new(text, MarkdownOptions{}, services);
    auto out = make_title_case(doc.token_slice(), doc.chars(), lookup);
    return out ? chars_to_utf8(*out) : std::string("<none>");
  };
  EXPECT_EQ(title("the king of the hills"), "The King of the Hills");
  EXPECT_EQ(title("war: an overview"), "War: An Overview");
  EXPECT_EQ(title("The King of the Hills"), "<none>");
  // A name the word list stores in lower camel case keeps its spelling,
  // marked as a proper noun or not, first word included.
  EXPECT_EQ(title("the iPhone story"), "The iPhone Story");
  EXPECT_EQ(title("iphone sales"), "iPhone Sales");
  EXPECT_EQ(title("ebay and the ipad"), "eBay and the iPad");
  EXPECT_EQ(title("the pH scale"), "The pH Scale");
  EXPECT_EQ(title("The iPhone Story"), "<none>");
}

}  // namespace
