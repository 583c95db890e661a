// The document build with the real dictionary, tagger and chunker.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/document/dictionary_lookup.h"
#include "engine/document/document.h"
#include "engine/document/engine_services.h"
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
  // a preposition's spelling after a determiner is a noun
  EXPECT_EQ(title("no past, no future"), "No Past, No Future");
  EXPECT_EQ(title("a walk past the mill"), "A Walk past the Mill");
  EXPECT_EQ(title("PostgreSQL vs other databases"), "PostgreSQL vs Other Databases");
  // A name the word list stores in lower camel case keeps its spelling,
  // marked as a proper noun or not, first word included.
  EXPECT_EQ(title("the iPhone story"), "The iPhone Story");
  EXPECT_EQ(title("iphone sales"), "iPhone Sales");
  EXPECT_EQ(title("ebay and the ipad"), "eBay and the iPad");
  EXPECT_EQ(title("the pH scale"), "The pH Scale");
  EXPECT_EQ(title("The iPhone Story"), "<none>");
  // Capitals inside a name are its spelling, beside a name of the same
  // letters ("Tex"); a name written small still takes its stored form.
  EXPECT_EQ(title("Compile TeX with SyncTeX"), "<none>");
  EXPECT_EQ(title("compile TeX with tex"), "Compile TeX with Tex");
  // A preposition of four letters keeps the case it is written in (guides
  // part on it); a shorter one is lowered.
  EXPECT_EQ(title("Inserting a Graphic From a File"), "<none>");
  EXPECT_EQ(title("Zooming With the Keypad Into Slides"), "<none>");
  EXPECT_EQ(title("inserting a graphic from a file"), "Inserting a Graphic from a File");
  EXPECT_EQ(title("To Apply a Background To Text"), "To Apply a Background to Text");
  // A verb's particle is an adverb, capital kept; so is one paired with
  // another; followed by its object it is a preposition.
  EXPECT_EQ(title("Turning Off AutoCorrect"), "<none>");
  EXPECT_EQ(title("To Set Up Alternating Page Styles"), "<none>");
  EXPECT_EQ(title("Turning Recognition On or Off in Tables"), "<none>");
  EXPECT_EQ(title("To Move a Heading Up or Down in the Document"), "<none>");
  EXPECT_EQ(title("Notes On the Page"), "Notes on the Page");
  // "up", "off", "out" and "down" after a verb are its particle before its
  // object too; a preposition opening a hyphened compound is no preposition.
  EXPECT_EQ(title("Writing Off a Bad Debt"), "<none>");
  EXPECT_EQ(title("Setting Up the Quote Retrieval"), "<none>");
  EXPECT_EQ(title("Climbing In the Window"), "Climbing in the Window");
  EXPECT_EQ(title("GnuCash On-line Assistance"), "GnuCash On-Line Assistance");
  EXPECT_EQ(title("Notes On Line Three"), "Notes on Line Three");
  EXPECT_EQ(title("Files On the Desktop"), "Files on the Desktop");
  EXPECT_EQ(title("Getting Copies To Print In The Correct Order"), "Getting Copies to Print in the Correct Order");
  EXPECT_EQ(title("Reversing The Order Of Objects"), "Reversing the Order of Objects");
  // After a prefix's hyphen the word keeps its case; letters glued to a
  // number are the number's.
  EXPECT_EQ(title("Creating Non-printing Text"), "<none>");
  EXPECT_EQ(title("Writing Multi-Line Text"), "<none>");
  EXPECT_EQ(title("19xx/20xx Years"), "<none>");
  EXPECT_EQ(title("writing multi-line text in the 3rd edition"), "Writing Multi-line Text in the 3rd Edition");
  EXPECT_EQ(title("Drag-And-Drop a Range"), "Drag-and-Drop a Range");
  // A name in small letters with a digit, a host's name and a call's
  // parameters are kept as typed; the words around them still take title
  // case.
  EXPECT_EQ(title("welcome to libgit2"), "Welcome to libgit2");
  EXPECT_EQ(title("access to nodejs.org"), "Access to nodejs.org");
  EXPECT_EQ(title("using RegisterBenchmark(name, fn, args...)"), "Using RegisterBenchmark(name, fn, args...)");
  EXPECT_EQ(title("using it (name and args)"), "Using It (Name and Args)");
}

// A title's period joins the name after it, and ends the sentence before a
// capitalised word that opens sentences, in both builds of a document.
TEST_F(FullServices, TitlesJoinNamesAndEndSentencesBeforeSentenceOpeners) {
  const FullDocumentServices services = full_document_services(*dictionary);
  struct Row {
    const char* text;
    size_t sentences;
  };
  const Row rows[] = {
      {"Mr. Darcy smiled.", 1},         // a name the word list marks
      {"Mrs. Bennet smiled.", 1},       // one it knows only as a noun
      {"Mrs. Long came in.", 1},        // a name that is also an adverb, and a verb
      {"Mr. Brown met Dr. Grant.", 1},  // names that are common words
      {"Dr. Zqxjv spoke.", 1},          // a name it does not know
      {"I went to the Dr. Then home.", 2},
      {"Ask the Dr. The nurse knows.", 2},
      {"We saw Mr. He left.", 2},
      {"Call the Dr. Afterwards rest.", 2},
      {"the Dr. then left.", 1},  // lower case goes on with the sentence
  };
  const auto count = [](const Document& doc) {
    size_t n = 0;
    for (Tokens sentence : doc.sentences())
      n += std::any_of(sentence.begin(), sentence.end(), [](const Token& t) { return t.kind.is_word(); });
    return n;
  };
  for (const Row& row : rows) {
    EXPECT_EQ(count(document_new(row.text, MarkdownOptions{}, services)), row.sentences) << row.text;
    EXPECT_EQ(count(engine_document_memoised(row.text, *dictionary)), row.sentences) << row.text;
  }
}

// A lone capital and its period are a name's initial, unless the period
// ends the sentence: the paragraph ends, or a capitalised word that opens
// sentences follows.
TEST_F(FullServices, LoneCapitalsEndSentencesAndInitialsStayWithNames) {
  const FullDocumentServices services = full_document_services(*dictionary);
  struct Row {
    const char* text;
    size_t sentences;
    const char* dotted;  // the words read with their period, in order
  };
  const Row rows[] = {
      {"It stays between you and I.", 1, ""},
      {"It stays between you and I. Then we left.", 2, ""},
      {"We chose plan B.\n\nIt worked.", 2, ""},
      {"Take route A. It is short.", 2, ""},
      {"J. R. R. Tolkien wrote it.", 1, "J. R. R."},
      {"John F. Kennedy spoke.", 1, "F."},
      {"Mr. I. Smith came.", 1, "Mr. I."},
      {"I. A. Richards wrote it.", 1, "I. A."},
      {"Ask J. Then go.", 2, ""},
  };
  const auto read = [](const Document& doc) {
    size_t n = 0;
    for (Tokens sentence : doc.sentences())
      n += std::any_of(sentence.begin(), sentence.end(), [](const Token& t) { return t.kind.is_word(); });
    std::string dotted;
    for (const Token& t : doc.tokens) {
      const std::string text = token_text(t, doc.chars());
      if (!t.kind.is_word() || text.back() != '.') continue;
      dotted += (dotted.empty() ? "" : " ") + text;
    }
    return std::pair{n, dotted};
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read(document_new(row.text, MarkdownOptions{}, services)),
              std::pair(row.sentences, std::string(row.dotted)))
        << row.text;
    EXPECT_EQ(read(engine_document_memoised(row.text, *dictionary)), std::pair(row.sentences, std::string(row.dotted)))
        << row.text;
  }
}

}  // namespace
