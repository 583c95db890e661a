// Condense passes, sentence annotation through the seams, and title case.
#include <gtest/gtest.h>

#include "engine/document/condense.h"
#include "engine/document/document.h"
#include "engine/support/fake_annotators.h"
#include "engine/support/token_dump.h"
#include "engine/document/title_case.h"

using namespace parsel;

namespace {

std::vector<std::string> plain(const std::string& text) {
  Document doc = document_from_plain_text(text);
  EXPECT_EQ(span_invariant_fault(doc.tokens, doc.source->size()), "") << text;
  return token_summaries(doc.tokens, doc.chars());
}

struct Case {
  const char* text;
  std::vector<std::string> tokens;
};

TEST(DocumentCondense, Table) {
  const std::vector<Case> cases = {
      {"\t  x", {"Space(4)", "Word:x"}},
      {"  \t ", {"Space(5)"}},
      {"a\n\nb", {"Word:a", "ParagraphBreak:\n\n", "Word:b"}},
      {"a\nb", {"Word:a", "Newline(1)", "Word:b"}},
      {"U.S.A. is", {"Word:U.S.A.", "Space(1)", "Word:is"}},
      {"the U.S.A.", {"Word:the", "Space(1)", "Word:U.S.A."}},  // the final pair is examined too
      {"a.", {"Word:a."}},
      {"90's.", {"Number=90/r10/p0:90", "Punctuation.Apostrophe:'", "Word:s", "Punctuation.Period:."}},
      {"90's. Then",
       {"Number=90/r10/p0:90", "Punctuation.Apostrophe:'", "Word:s", "Punctuation.Period:.", "Space(1)", "Word:Then"}},
      {"21st", {"Number=21st/r10/p0:21st"}},
      {"21 st", {"Number=21/r10/p0:21", "Space(1)", "Word:st"}},
      {"2ND", {"Number=2nd/r10/p0:2ND"}},
      {"...", {"Punctuation.Ellipsis:..."}},
      {". .", {"Punctuation.Period:.", "Space(1)", "Punctuation.Period:."}},
      {"\u2026", {"Punctuation.Ellipsis:\u2026"}},
      {"etc. and", {"Word:etc.", "Space(1)", "Word:and"}},
      {"ETC.", {"Word:ETC."}},
      {"vs. it", {"Word:vs.", "Space(1)", "Word:it"}},
      {"et al.", {"Word:et al."}},
      // A title before a name keeps its period; the sentence goes on.
      {"Mr. Darcy", {"Word:Mr.", "Space(1)", "Word:Darcy"}},
      {"Mrs. Bennet", {"Word:Mrs.", "Space(1)", "Word:Bennet"}},
      {"Dr. Lee", {"Word:Dr.", "Space(1)", "Word:Lee"}},
      {"in ms. Then", {"Word:in", "Space(1)", "Word:ms", "Punctuation.Period:.", "Space(1)", "Word:Then"}},
      {"saw Mr.", {"Word:saw", "Space(1)", "Word:Mr", "Punctuation.Period:."}},
      // A file name with a dot inside is one token, like a lone extension.
      {"setup.exe", {"Unlintable:setup.exe"}},
      {"run setup.exe.", {"Word:run", "Space(1)", "Unlintable:setup.exe", "Punctuation.Period:."}},
      // So is a manual-page reference, with the section in brackets.
      {"apt.conf(5)", {"Unlintable:apt.conf(5)"}},
      {"see im-config(8) now", {"Word:see", "Space(1)", "Unlintable:im-config(8)", "Space(1)", "Word:now"}},
      {"exim4-config_files(5)", {"Unlintable:exim4-config_files(5)"}},
      {"printf(3p)", {"Unlintable:printf(3p)"}},
      {"\"dpkg(1)\"", {"Punctuation.Quote:\"", "Unlintable:dpkg(1)", "Punctuation.Quote:\""}},
      {"item (5)",
       {"Word:item", "Space(1)", "Punctuation.OpenRound:(", "Number=5/r10/p0:5", "Punctuation.CloseRound:)"}},
      {"step(10)", {"Word:step", "Punctuation.OpenRound:(", "Number=10/r10/p0:10", "Punctuation.CloseRound:)"}},
      {"libc.so.6 now", {"Unlintable:libc.so.6", "Space(1)", "Word:now"}},
      {"README.md", {"Unlintable:README.md"}},
      // A file path is one token too; a period after it still ends the sentence.
      {"/etc/apt/sources.list.d", {"Unlintable:/etc/apt/sources.list.d"}},
      {"see ~/.ssh/config.", {"Word:see", "Space(1)", "Unlintable:~/.ssh/config", "Punctuation.Period:."}},
      {"in \"/etc/ssh/sshd_config\"",
       {"Word:in", "Space(1)", "Punctuation.Quote:\"", "Unlintable:/etc/ssh/sshd_config", "Punctuation.Quote:\""}},
      {"and/or", {"Word:and", "Punctuation.ForwardSlash:/", "Word:or"}},
      {"in /etc/rc[0-6].d/x now", {"Word:in", "Space(1)", "Unlintable:/etc/rc[0-6].d/x", "Space(1)", "Word:now"}},
      {"[see /etc/x]",
       {"Punctuation.OpenSquare:[", "Word:see", "Space(1)", "Unlintable:/etc/x", "Punctuation.CloseSquare:]"}},
      {"run ../lib/x.sh or ./y",
       {"Word:run", "Space(1)", "Unlintable:../lib/x.sh", "Space(1)", "Word:or", "Space(1)", "Unlintable:./y"}},
      {"a / b", {"Word:a", "Space(1)", "Punctuation.ForwardSlash:/", "Space(1)", "Word:b"}},
      {"end.Then", {"Word:end", "Punctuation.Period:.", "Word:Then"}},
      {"In 3.x the", {"Word:In", "Space(1)", "Unlintable:3.x", "Space(1)", "Word:the"}},
      {"version 1.2.3 is", {"Word:version", "Space(1)", "Unlintable:1.2.3", "Space(1)", "Word:is"}},
      {"in 2019. Then",
       {"Word:in", "Space(1)", "Number=2019/r10/p0:2019", "Punctuation.Period:.", "Space(1)", "Word:Then"}},
      {"a .service unit", {"Word:a", "Space(1)", "Unlintable:.service", "Space(1)", "Word:unit"}},
      {"*.conf", {"Punctuation.Asterisk:*", "Unlintable:.conf"}},
      {"(.local)", {"Punctuation.OpenRound:(", "Unlintable:.local", "Punctuation.CloseRound:)"}},
      {"end. then", {"Word:end", "Punctuation.Period:.", "Space(1)", "Word:then"}},
      {"see .com now", {"Word:see", "Space(1)", "Unlintable:.com", "Space(1)", "Word:now"}},
      {"a.b.com", {"Hostname:a.b.com"}},
      {"x .md y", {"Word:x", "Space(1)", "Unlintable:.md", "Space(1)", "Word:y"}},
      {"(.md)", {"Punctuation.OpenRound:(", "Unlintable:.md", "Punctuation.CloseRound:)"}},
      {"x .Md y", {"Word:x", "Space(1)", "Punctuation.Period:.", "Word:Md", "Space(1)", "Word:y"}},
      {"TL;DR", {"Word:TL;DR"}},
      {"tl;drs", {"Word:tl;drs"}},
      {"R&D", {"Word:R&D"}},
      {"Q&A", {"Word:Q&A"}},
      {"A&B", {"Word:A", "Punctuation.Ampersand:&", "Word:B"}},
      {"n/a", {"Word:n/a"}},
      {"Y/N", {"Word:Y/N"}},
      {"r&d&r", {"Word:r&d", "Punctuation.Ampersand:&", "Word:r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(plain(c.text), c.tokens) << c.text;
}

std::vector<std::optional<uint64_t>> twins(const std::string& text) {
  Document doc = document_from_plain_text(text);
  std::vector<std::optional<uint64_t>> out;
  for (const Token& t : doc.tokens)
    if (t.kind.is_punctuation_kind(PunctuationKind::Quote)) out.push_back(t.kind.punctuation()->quote.twin);
  return out;
}

TEST(DocumentCondense, QuoteTwins) {
  using V = std::vector<std::optional<uint64_t>>;
  // "a" "b": tokens Q0 a1 Q2 _3 Q4 b5 Q6
  EXPECT_EQ(twins("\"a\" \"b\""), (V{2, 0, 6, 4}));
  // Nested in the same marks: the inner pair is twinned, and the outer one
  // closes at the next closing mark after it (Q0 x1 _2 Q3 y4 Q5 _6 z7 Q8).
  EXPECT_EQ(twins("\"x \"y\" z\""), (V{8, 5, 3, 0}));
  // An opening mark after the inner pair closes no outer quotation.
  EXPECT_EQ(twins("\"x \"y\" z \"w"), (V{std::nullopt, 5, 3, std::nullopt}));
  EXPECT_EQ(twins("\"x \"y\""), (V{std::nullopt, 5, 3}));
  // Quotes never pair across a paragraph break.
  EXPECT_EQ(twins("\"a\n\nb\""), (V{std::nullopt, std::nullopt}));
  EXPECT_EQ(twins("\u201cHi,\u201d she said"), (V{3, 0}));
  // A mark named between typographic ones pairs with nothing; they pair
  // (Q0 "1 Q2 _3 Q4 a5 Q6).
  EXPECT_EQ(twins("\u201c\"\u201d \u201ca\u201d"), (V{2, std::nullopt, 0, 6, 4}));
  // A quotation opened after "--" typed for a dash; one hyphen opens nothing.
  EXPECT_EQ(twins("\"Yes,\" he said--\"go.\""), (V{3, 0, 13, 10}));
  EXPECT_EQ(twins("x-\"y\" z"), (V{std::nullopt, std::nullopt}));
  // Straight quotes inside typographic ones: both pairs are twinned.
  // Tokens: “0 A1 _2 "3 B4 "5 _6 C7 ”8
  EXPECT_EQ(twins("\u201cA \"B\" C\u201d"), (V{8, 5, 3, 0}));
  // Quoted values after a slash or an equals sign: "0"/"O" a="b"
  EXPECT_EQ(twins("\"0\"/\"O\" a=\"b\""), (V{2, 0, 6, 4, 12, 10}));
}

TEST(DocumentNew, AnnotatesSentenceBySentence) {
  FakeServices fake;
  DictWordMetadata noun;
  noun.noun = NounData{};
  DictWordMetadata verb;
  verb.verb = VerbData{};
  fake.dictionary.add("dogs", noun);
  fake.dictionary.add("bark", verb);
  fake.dictionary.add("cats", noun);
  fake.tagger.tags = {{"dogs", UPOS::NOUN}};
  fake.chunker.np_words = {"dogs"};
  Document doc = document_new("Dogs bark. Cats zzyzx.\n", {}, fake.services());

  // Two sentences (plus the final break), each seen once by the chunker,
  // without Space tokens.
  ASSERT_EQ(fake.chunker.seen.size(), 3u);
  EXPECT_EQ(fake.chunker.seen[0], (std::vector<std::string>{"Dogs", "bark", "."}));
  EXPECT_EQ(fake.chunker.seen[1], (std::vector<std::string>{"Cats", "zzyzx", "."}));
  EXPECT_EQ(fake.chunker.seen[2], (std::vector<std::string>{""}));

  auto word = [&](const std::string& text) -> const Token& {
    for (const Token& t : doc.tokens)
      if (token_text(t, doc.chars()) == text) return t;
    throw std::runtime_error("no token " + text);
  };
  // "Dogs" is not in the tag map (exact text), so its tag is inferred.
  const DictWordMetadata* dogs = word("Dogs").kind.word_metadata();
  ASSERT_TRUE(dogs);
  EXPECT_EQ(dogs->pos_tag, UPOS::NOUN);
  EXPECT_EQ(dogs->np_member, false);
  const DictWordMetadata* bark = word("bark").kind.word_metadata();
  ASSERT_TRUE(bark);
  EXPECT_EQ(bark->pos_tag, std::nullopt);
  // A word the dictionary does not know carries no metadata.
  EXPECT_TRUE(word("zzyzx").kind.is_word());
  EXPECT_EQ(word("zzyzx").kind.word_metadata(), nullptr);
  EXPECT_EQ(word(".").kind.word_metadata(), nullptr);
}

TEST(DocumentNew, TagsAndFlagsFollowTheTokenTexts) {
  FakeServices fake;
  fake.dictionary.add("dogs", DictWordMetadata{});
  fake.tagger.tags = {{"dogs", UPOS::NOUN}};
  fake.chunker.np_words = {"dogs"};
  Document doc = document_new("the dogs", {}, fake.services());
  const DictWordMetadata* m = doc.tokens.back().kind.word_metadata();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->pos_tag, UPOS::NOUN);
  EXPECT_EQ(m->np_member, true);
}

TEST(DocumentNew, WithoutServicesNothingIsAnnotated) {
  Document doc = document_new("# Title\n", {}, DocumentServices{});
  EXPECT_EQ(token_summaries(doc.tokens, doc.chars()),
            (std::vector<std::string>{"HeadingStart@0", "Word:Title", "ParagraphBreak@7"}));
  Document copy = doc;
  EXPECT_EQ(copy.source.get(), doc.source.get());  // the source is shared, not copied
}

TEST(DocumentIteration, SentencesChunksAndLookups) {
  Document doc = document_from_plain_text("One, two. Three");
  std::vector<std::string> sentences;
  for (Tokens s : doc.sentences()) sentences.push_back(chars_to_utf8(*span_get_content(s, doc.chars())));
  EXPECT_EQ(sentences, (std::vector<std::string>{"One, two.", " Three"}));
  size_t chunks = 0;
  for (Tokens c : doc.chunks()) chunks += c.empty() ? 0 : 1;
  EXPECT_EQ(chunks, 3u);
  EXPECT_EQ(document_token_index_at(doc, 1), 0u);
  EXPECT_EQ(document_token_index_at(doc, 3), 1u);
  EXPECT_FALSE(document_token_index_at(doc, 99));
  EXPECT_EQ(document_first_token_at_or_after(doc, 4), 2u);
  EXPECT_EQ(document_span_string(doc, Span{5, 8}), "two");
  EXPECT_EQ(sentence_token_texts(doc.token_slice(), doc.chars()),
            (std::vector<std::string>{"One", ",", "two", ".", "Three"}));
  EXPECT_EQ(sentence_word_chars(doc.token_slice(), doc.chars()).size(), 3u);
}

// Title case over a heading's tokens with a fake dictionary.
class TitleCase : public ::testing::Test {
 protected:
  void SetUp() override {
    DictWordMetadata prep;
    prep.preposition = true;
    for (const char* w : {"of", "from", "between", "in", "all", "by"}) fake.dictionary.add(w, prep);
    for (const char* w : {"the", "king", "hills", "war", "an", "overview", "and", "meeting", "at", "pm", "x", "trucks"})
      fake.dictionary.add(w, DictWordMetadata{});
    DictWordMetadata proper;
    proper.noun = NounData{true};
    fake.dictionary.add("iPhone", proper);
    fake.dictionary.words["iphone"].metadata.orth_info = OrthographyFlags::LOWER_CAMEL;
    fake.dictionary.add("McDonald", proper);
  }
  std::string title(const std::string& text) {
    Document doc = document_new(text, {}, fake.services());
    auto out = make_title_case(doc.token_slice(), doc.chars(), fake.dictionary.seam());
    return out ? chars_to_utf8(*out) : "<none>";
  }
  FakeServices fake;
};

TEST_F(TitleCase, Table) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"the king of the hills", "The King of the Hills"},
      {"war: an overview", "War: An Overview"},
      {"The King of the Hills", "<none>"},
      {"rock and", "Rock And"},
      {"meeting at 10 pm", "Meeting At 10 pm"},
      {"between you from me", "Between You from Me"},
      {"all in all", "All in All"},
      {"iphone sales", "iPhone Sales"},
      {"mcdonald by the sea", "McDonald by the Sea"},
      {"trucks 4 x 4", "Trucks 4 x 4"},
      {"Trucks 4 X 4", "<none>"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(title(in), out) << in;
  EXPECT_FALSE(make_title_case(Tokens(), Chars(), fake.dictionary.seam()));
}

TEST(TitleCaseRules, TimeSuffix) {
  Document doc = document_from_plain_text("10:30 am pm");
  // tokens: 10 : 30 _ am _ pm
  EXPECT_TRUE(is_time_suffix_after_number(4, doc.token_slice(), doc.chars()));
  EXPECT_FALSE(is_time_suffix_after_number(6, doc.token_slice(), doc.chars()));
  Document start = document_from_plain_text("pm");
  EXPECT_FALSE(is_time_suffix_after_number(0, start.token_slice(), start.chars()));
}

}  // namespace
