// The tagger's lexicon lookup, criteria and patch application, on small
// fixture models written inline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tagger/brill_tagger.h"

using namespace parsel;

namespace {

using Words = std::vector<std::string>;

TagVector tags_of(std::initializer_list<std::optional<UPOS>> t) { return TagVector(t); }

const char* kFixture = R"({
  "base": {"mapping": {"you": "PRON", "plan": "NOUN", "the": "DET", ".": "PUNCT"}},
  "patches": [
    {"from": "NOUN", "to": "VERB", "criteria": {"Combined": {
      "a": {"WordIs": {"relative": -1, "word": "you"}},
      "b": {"WordIs": {"relative": 0, "word": "plan"}}}}}
  ]
})";

TEST(BrillTagger, FixtureModelChangesPlanOnlyAfterYou) {
  BrillTagger t = read_tagger_model(kFixture);
  EXPECT_EQ(brill_tag_sentence(t, Words{"You", "plan", "."}), tags_of({UPOS::PRON, UPOS::VERB, UPOS::PUNCT}));
  EXPECT_EQ(brill_tag_sentence(t, Words{"The", "plan", "."}), tags_of({UPOS::DET, UPOS::NOUN, UPOS::PUNCT}));
  EXPECT_TRUE(brill_tag_sentence(t, Words{}).empty());
  // A word missing from the lexicon keeps no tag through every patch.
  EXPECT_EQ(brill_tag_sentence(t, Words{"You", "dream"}), tags_of({UPOS::PRON, std::nullopt}));
}

// A patch sees the tags it changed earlier in the same sentence, on short
// sentences and on ones longer than 64 words alike; a later patch sees them
// all, including a word it turned back.
TEST(BrillTagger, PatchesSeeEarlierChangesOnSentencesOfAnyLength) {
  BrillTagger t = read_tagger_model(R"({
    "base": {"mapping": {"a": "NOUN", "b": "ADJ"}},
    "patches": [
      {"from": "NOUN", "to": "VERB", "criteria": {"WordIsTaggedWith": {"relative": -1, "is_tagged": "NOUN"}}},
      {"from": "VERB", "to": "NOUN", "criteria": {"WordIs": {"relative": 1, "word": "b"}}},
      {"from": "ADJ", "to": "ADV", "criteria": {"WordIsTaggedWith": {"relative": -1, "is_tagged": "NOUN"}}}
    ]
  })");
  for (const size_t n : {1, 2, 3, 63, 64, 65, 130}) {
    Words words(n, "a");
    words.back() = "b";
    TagVector expected;
    // NOUN VERB NOUN VERB ...: each word follows the tag its neighbour has
    // just been given.
    for (size_t i = 0; i + 1 < n; ++i) expected.push_back(i % 2 == 0 ? UPOS::NOUN : UPOS::VERB);
    // The VERB before "b" turns back to NOUN, so "b" becomes ADV.
    if (n >= 2 && expected.back() == UPOS::VERB) expected.back() = UPOS::NOUN;
    expected.push_back(n >= 2 ? UPOS::ADV : UPOS::ADJ);
    EXPECT_EQ(brill_tag_sentence(t, words), expected) << n << " words";
  }
}

TEST(BrillTagger, LexiconLowerCasesWithTheFullUnicodeMapping) {
  FreqDict d;
  d.mapping = {{"the", UPOS::DET}, {"όσος", UPOS::ADJ}, {"i̇stanbul", UPOS::PROPN}, {"’s", UPOS::PART}};
  EXPECT_EQ(dictionary_tag_of(d, "THE"), UPOS::DET);
  // A capital sigma that ends the word becomes the final small sigma.
  EXPECT_EQ(dictionary_tag_of(d, "ΌΣΟΣ"), UPOS::ADJ);
  // İ maps to two characters (i and a combining dot).
  EXPECT_EQ(dictionary_tag_of(d, "İSTANBUL"), UPOS::PROPN);
  EXPECT_EQ(dictionary_tag_of(d, "’s"), UPOS::PART);
  EXPECT_EQ(dictionary_tag_of(d, "'s"), std::nullopt);  // apostrophes are not normalised
  EXPECT_EQ(dictionary_tag_of(FreqDict{}, "the"), std::nullopt);
}

TEST(BrillTagger, WordIsComparesOverTheShorterText) {
  struct Case {
    const char* text;
    const char* word;
    bool agrees;
  } cases[] = {
      {"I", "in", true},  {"in", "in", true},    {"In", "in", true},    {"Inside", "in", true},
      {"", "that", true}, {"on", "in", false},   {"US", "us", true},    {"us", "US", true},
      {"É", "é", false},  {"été", "étés", true}, {"Ünder", "ü", false}, {"to", "tó", false},
  };
  for (const Case& c : cases) EXPECT_EQ(word_prefix_agrees(c.text, c.word), c.agrees) << c.text << " / " << c.word;
}

PatchCriteria criterion(CriteriaKind kind, std::int64_t relative, UPOS tag = UPOS::ADJ) {
  PatchCriteria c;
  c.kind = kind;
  c.relative = relative;
  c.is_tagged = tag;
  return c;
}

TEST(BrillTagger, CriteriaSeeOnlyTheSentencesOwnPositions) {
  const Words w{"a", "b", "c", "d"};
  const TagVector t = tags_of({UPOS::DET, UPOS::AUX, std::nullopt, UPOS::NOUN});
  const std::vector<bool> none;
  struct Case {
    PatchCriteria c;
    std::size_t index;
    bool holds;
  };
  std::vector<Case> cases;
  cases.push_back({criterion(CriteriaKind::WordIsTaggedWith, -1, UPOS::DET), 1, true});
  cases.push_back({criterion(CriteriaKind::WordIsTaggedWith, -2, UPOS::DET), 1, false});  // before the start
  cases.push_back({criterion(CriteriaKind::WordIsTaggedWith, 2, UPOS::NOUN), 1, true});
  cases.push_back({criterion(CriteriaKind::WordIsTaggedWith, 1, UPOS::NOUN), 3, false});  // past the end
  cases.push_back({criterion(CriteriaKind::WordIsTaggedWith, INT64_MAX, UPOS::NOUN), 3, false});
  cases.push_back({criterion(CriteriaKind::WordIsTaggedWith, INT64_MIN, UPOS::DET), 3, false});
  // A positive reach covers the word itself and stops short of i + reach.
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, 2, UPOS::AUX), 0, true});
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, 1, UPOS::AUX), 0, false});
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, 1, UPOS::DET), 0, true});
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, 9, UPOS::NOUN), 2, true});  // past the end skipped
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, 0, UPOS::DET), 0, false});
  // A negative reach covers the words before; starting below 0 fails as a whole.
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, -2, UPOS::DET), 2, true});
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, -2, UPOS::DET), 1, false});
  cases.push_back({criterion(CriteriaKind::AnyWordIsTaggedWith, -1, UPOS::AUX), 1, false});
  PatchCriteria s2;
  s2.kind = CriteriaKind::SandwichTaggedWith;
  s2.prev_word_tagged = UPOS::AUX;
  s2.post_word_tagged = UPOS::NOUN;
  cases.push_back({std::move(s2), 2, true});
  PatchCriteria s3;
  s3.kind = CriteriaKind::SandwichTaggedWith;
  s3.prev_word_tagged = UPOS::DET;
  s3.post_word_tagged = UPOS::NOUN;
  cases.push_back({std::move(s3), 0, false});  // never at the first position
  PatchCriteria s4;
  s4.kind = CriteriaKind::SandwichTaggedWith;
  s4.prev_word_tagged = UPOS::DET;
  s4.post_word_tagged = UPOS::ADJ;
  cases.push_back({std::move(s4), 1, false});  // an untagged neighbour matches no tag
  PatchCriteria np = criterion(CriteriaKind::NounPhraseAt, 0);
  np.is_np = true;
  cases.push_back({std::move(np), 0, false});  // no flags while tagging
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(criteria_holds_at(cases[k].c, w, t, none, cases[k].index), cases[k].holds) << "case " << k;
  }
  PatchCriteria np2 = criterion(CriteriaKind::NounPhraseAt, 1);
  np2.is_np = false;
  EXPECT_TRUE(criteria_holds_at(np2, w, t, std::vector<bool>{true, false}, 0));
}

TEST(BrillTagger, PatchesRunLeftToRightInPlace) {
  // The change at position 1 lets the criterion hold at 2, and so on: one
  // patch turns the whole run, and a later patch sees its result.
  BrillTagger t = read_tagger_model(R"({"base": {"mapping": {"x": "NOUN", "go": "VERB"}}, "patches": [
    {"from": "NOUN", "to": "VERB", "criteria": {"WordIsTaggedWith": {"relative": -1, "is_tagged": "VERB"}}},
    {"from": "VERB", "to": "ADJ", "criteria": {"WordIsTaggedWith": {"relative": 1, "is_tagged": "VERB"}}}
  ]})");
  EXPECT_EQ(brill_tag_sentence(t, Words{"go", "x", "x", "x"}), tags_of({UPOS::ADJ, UPOS::ADJ, UPOS::ADJ, UPOS::VERB}));
  // A patch never goes back: the first x precedes the verb and stays a noun.
  EXPECT_EQ(brill_tag_sentence(t, Words{"x", "go", "x"}), tags_of({UPOS::NOUN, UPOS::ADJ, UPOS::VERB}));
}

}  // namespace
