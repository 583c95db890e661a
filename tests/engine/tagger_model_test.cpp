// Reading the tagger model document: the strict rules and what fails.
#include <gtest/gtest.h>

#include <string>

#include "tagger/brill_tagger.h"

using namespace parsel;

namespace {

// Both arguments are spliced in as raw JSON without quoting or checking, which lets the refusal
// cases pass a wrong type or broken text through unchanged.
std::string model(const std::string& base, const std::string& patches) {
  return R"({"base": )" + base + R"(, "patches": )" + patches + "}";
}
// A valid lexicon shared by the cases about patches, so that what fails there is the patch and not
// the base.
const std::string kBase = R"({"mapping": {"plan": "NOUN"}})";
// The tags are valid, leaving the criteria as the one part a caller can break.
std::string one_patch(const std::string& criteria) {
  return model(kBase, R"([{"from": "NOUN", "to": "VERB", "criteria": )" + criteria + "}]");
}

// The text puts "patches" before "base", "to" before "from" and "b" before "a", and scatters
// unknown keys at several levels, one of them holding nested values. Fields must be matched by
// name, not by position.
TEST(TaggerModel, ReadsEveryVariantAndIgnoresOrderAndExtraKeys) {
  BrillTagger t = read_tagger_model(R"({"patches": [
      {"criteria": {"Combined": {"b": {"NounPhraseAt": {"relative": 2, "is_np": true}},
                                 "a": {"Combined": {"a": {"WordIsTaggedWith": {"relative": -4, "is_tagged": "DET"}},
                                                    "b": {"AnyWordIsTaggedWith": {"max_relative": 3, "is_tagged": "AUX"}}}}}},
       "to": "VERB", "from": "NOUN", "note": [1, {"x": null}]},
      {"from": "ADV", "to": "ADJ", "criteria": {"SandwichTaggedWith": {"prev_word_tagged": "DET", "post_word_tagged": "NOUN"}}},
      {"from": "PRON", "to": "PROPN", "criteria": {"WordIs": {"word": "US", "relative": 0, "extra": 1}}}
    ], "base": {"mapping": {"the": "DET", "’s": "PART"}, "unused": true}, "comment": "x"})");
  // Patches keep their order in the array, which the indices below rely on.
  ASSERT_EQ(t.patches.size(), 3u);
  EXPECT_EQ(t.base.mapping.size(), 2u);
  const PatchCriteria& c = t.patches[0].criteria;
  ASSERT_EQ(c.kind, CriteriaKind::Combined);
  EXPECT_EQ(c.b->kind, CriteriaKind::NounPhraseAt);
  EXPECT_TRUE(c.b->is_np);
  EXPECT_EQ(c.a->a->relative, -4);
  EXPECT_EQ(c.a->a->is_tagged, UPOS::DET);
  EXPECT_EQ(c.a->b->kind, CriteriaKind::AnyWordIsTaggedWith);
  // The criterion's "max_relative" lands in the same `relative` member that the other criteria use
  // for their offset, so code reading it must look at `kind` first.
  EXPECT_EQ(c.a->b->relative, 3);
  EXPECT_EQ(t.patches[1].criteria.prev_word_tagged, UPOS::DET);
  EXPECT_EQ(t.patches[2].criteria.word, "US");
  EXPECT_EQ(t.patches[2].to, UPOS::PROPN);
}

// The result still has one entry per word, each of them none, so callers can index it alongside
// the words.
TEST(TaggerModel, EmptyModelTagsNothing) {
  BrillTagger t = read_tagger_model(R"({"base": {"mapping": {}}, "patches": []})");
  EXPECT_EQ(brill_tag_sentence(t, {"the", "plan"}), (TagVector{std::nullopt, std::nullopt}));
}

TEST(TaggerModel, RefusesDocumentsThatBreakTheRules) {
  struct Case {
    const char* what;
    std::string text;
    // Matched as a substring of the error, so the wording around it may change without breaking a
    // row.
    const char* message_part;
  } cases[] = {
      {"lower-case tag", model(R"({"mapping": {"plan": "noun"}})", "[]"), "unknown variant `noun`"},
      {"null tag", model(R"({"mapping": {"plan": null}})", "[]"), "invalid type"},
      {"bare criterion", one_patch(R"("WordIs")"), "WordIs"},
      {"missing relative", one_patch(R"({"WordIs": {"word": "to"}})"), "missing field `relative`"},
      {"fraction", one_patch(R"({"WordIs": {"relative": 1.0, "word": "to"}})"), "1.0"},
      {"string integer", one_patch(R"({"WordIs": {"relative": "1", "word": "to"}})"), "invalid type"},
      {"too large", one_patch(R"({"WordIs": {"relative": 9223372036854775808, "word": "to"}})"), "i64"},
      {"unknown variant", one_patch(R"({"WordWas": {"relative": 1, "word": "to"}})"), "unknown variant `WordWas`"},
      {"two variants", one_patch(R"({"WordIs": {"relative": 1, "word": "to"}, "NounPhraseAt": {}})"), "exactly one"},
      {"repeated field", one_patch(R"({"WordIs": {"relative": 1, "relative": 2, "word": "to"}})"),
       "duplicate field `relative`"},
      {"repeated base", R"({"base": {"mapping": {}}, "base": {"mapping": {}}, "patches": []})",
       "duplicate field `base`"},
      {"missing patches", R"({"base": {"mapping": {}}})", "missing field `patches`"},
      {"patches not an array", model(kBase, "{}"), "invalid type"},
      {"mapping not an object", R"({"base": {"mapping": []}, "patches": []})", "invalid type"},
      {"trailing text", model(kBase, "[]") + " x", "parse error"},
      {"malformed", R"({"base": )", "parse error"},
      {"too deep", std::string(129, '[') + std::string(129, ']'), "recursion limit"},
  };
  for (const Case& c : cases) {
    try {
      // The returned model is dropped, since a correct run throws before there is one.
      read_tagger_model(c.text);
      // Reached only when the document was accepted. `ADD_FAILURE` records that and lets the loop
      // go on to the remaining rows, where a fatal assertion would end the test.
      ADD_FAILURE() << c.what << ": read without error";
    } catch (const std::runtime_error& e) {
      // Only `std::runtime_error` and types derived from it are caught; an error of another type
      // would leave the loop and fail the test without checking the later rows.
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(TaggerModel, NestingUpToTheLimitStillReads) {
  // These 126 arrays inside the outer object make 127 levels, which still read, while the 129 of
  // the "too deep" row are refused. They sit under an unknown key, so the value is ignored but
  // must still parse.
  std::string deep = std::string(126, '[') + std::string(126, ']');
  EXPECT_NO_THROW(read_tagger_model(R"({"x": )" + deep + R"(, "base": {"mapping": {}}, "patches": []})"));
}

// Words in the mapping may repeat, unlike the model's own fields: a second "base" or "relative" is
// refused as a duplicate.
TEST(TaggerModel, RepeatedWordKeepsTheLaterTag) {
  BrillTagger t = read_tagger_model(R"({"base": {"mapping": {"a": "DET", "a": "NOUN"}}, "patches": []})");
  EXPECT_EQ(dictionary_tag_of(t.base, "a"), UPOS::NOUN);
}

}  // namespace
