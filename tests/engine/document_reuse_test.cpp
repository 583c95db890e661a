// The grammar check's document build remembers each paragraph segment's
// annotations; after any edit the document must equal one built afresh,
// token for token (kinds, spans, tags, flags, metadata, quote twins).
#include <gtest/gtest.h>

#include <string>

#include "engine/document/engine_services.h"

using namespace parsel;

namespace {

std::string token_fault(const Token& a, const Token& b) {
  if (a.span.start != b.span.start || a.span.end != b.span.end) return "span";
  if (a.kind.tag() != b.kind.tag()) return "kind";
  if (a.kind.is_word()) {
    const DictWordMetadata* x = a.kind.word_metadata();
    const DictWordMetadata* y = b.kind.word_metadata();
    if (!x != !y || (x && !dict_word_metadata_eq(*x, *y))) return "word metadata";
  }
  if (a.kind.punctuation() && !(*a.kind.punctuation() == *b.kind.punctuation())) return "punctuation";
  if (a.kind.number() && !(*a.kind.number() == *b.kind.number())) return "number";
  if (a.kind.count() != b.kind.count()) return "count";
  return "";
}

// Empty when the two documents are the same, else where they first differ.
std::string document_fault(const Document& a, const Document& b) {
  if (a.tokens.size() != b.tokens.size())
    return "token counts " + std::to_string(a.tokens.size()) + " and " + std::to_string(b.tokens.size());
  for (size_t i = 0; i < a.tokens.size(); ++i) {
    const std::string fault = token_fault(a.tokens[i], b.tokens[i]);
    if (!fault.empty())
      return fault + " of token " + std::to_string(i) + " (" + document_token_text(a, a.tokens[i]) + ")";
  }
  return "";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(DocumentReuse, EveryEditGivesTheDocumentOfAFreshBuild) {
  const DictionaryHandle dictionary = curated_dictionary();
  const std::string base =
      "# The run\n\n"
      "They run fast. The run was long, and \"the end\" came.\n\n"
      "She said \"run\" twice. 1st of May, U.S.A. and etc. too...\n\n"
      "- A list item about the run.\n"
      "- Another item.\n\n"
      "    an indented code block\n\n"
      "Last words.";
  const std::string edits[] = {
      replaced(base, "They run fast.", "They ran fast."),
      replaced(base, "came.\n\nShe said", "came. She said"),  // two paragraphs joined
      replaced(base, "long, and", "long.\n\nAnd"),            // one split
      replaced(base, "\"the end\"", "the end\""),             // a quote loses its twin
      "\"" + base,                                            // quote twins shift everywhere
      replaced(base, "Another item.", "Another item about the run."),
      replaced(base, "    an indented", "an indented"),  // code becomes prose
      "Intro.\n\n" + base,
      base + " More.\n",
      "",
  };
  engine_document_memo_clear();
  const Document first = engine_document(base);
  EXPECT_EQ(document_fault(first, engine_document_fresh(base, *dictionary)), "");
  for (const std::string& text : edits) {
    engine_document(base);  // the memo holds the base text's segments
    const EngineDocumentMemoStats before = engine_document_memo_stats();
    const Document reused = engine_document(text);
    const EngineDocumentMemoStats after = engine_document_memo_stats();
    EXPECT_EQ(document_fault(reused, engine_document_fresh(text, *dictionary)), "") << text;
    if (!text.empty()) {
      EXPECT_GT(after.segment_hits, before.segment_hits) << text;
    }
  }
  engine_document_memo_clear();
  EXPECT_EQ(engine_document_memo_stats().held_chars, 0u);
}

// A long text is annotated on several threads; each paragraph must get what
// one thread gives it, whichever thread took it.
TEST(DocumentReuse, ALongTextBuiltOnSeveralThreadsEqualsABuildOnOne) {
  const DictionaryHandle dictionary = curated_dictionary();
  const std::string paragraphs[] = {
      "They run fast. The run was long, and \"the end\" came.",
      "She said \"run\" twice. 1st of May, U.S.A. and etc. too...",
      "- A list item about the run.\n- Another item.",
      "# A heading without a stop",
      "It was a quiet morning in the village; any body who walked past could hear the water.",
      "\"I would argue that,\" he said, \"the house is ready.\" 'Prepare dinner,' she answered.",
  };
  std::string text;
  for (int i = 0; text.size() < 200000; ++i)
    text += paragraphs[i % 6] + (i % 7 == 0 ? " Number " + std::to_string(i) + "." : std::string()) + "\n\n";
  engine_document_memo_clear();
  EXPECT_EQ(document_fault(engine_document(text), engine_document_fresh(text, *dictionary)), "");
  engine_document_memo_clear();
}

TEST(DocumentReuse, TheMemoStaysWithinItsBudget) {
  // Ten distinct texts of 100,000 characters each: the memo keeps the most
  // recent ones only, and the newest is served whole again.
  engine_document_memo_clear();
  std::string last;
  for (int t = 0; t < 10; ++t) {
    std::string text;
    for (int p = 0; text.size() < 100000; ++p)
      text += "Text " + std::to_string(t) + " paragraph " + std::to_string(p) + ".\n\n";
    engine_document(text);
    last = text;
  }
  EXPECT_LE(engine_document_memo_stats().held_chars, 600000u);
  const EngineDocumentMemoStats before = engine_document_memo_stats();
  engine_document(last);
  EXPECT_EQ(engine_document_memo_stats().segment_misses, before.segment_misses);
  engine_document_memo_clear();
}

}  // namespace
