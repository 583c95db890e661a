// The rule group's lint loop and caches, and the expression-rule drivers:
// which units exist, which matches are accepted, what context a rule sees,
// and when a unit is served from a cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/document/document.h"
#include "engine/document/engine_services.h"
#include "engine/expr/combinators.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/word_matchers.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/lint_group/lint_group.h"
#include "engine/lint_group/segment_reuse.h"

using namespace parsel;

namespace {

// Reports every match of its pattern over the matched tokens and records the
// context it was given.
class RecordingRule final : public ExprLinter {
 public:
  // Takes any pattern, so one class serves single words, sequences and the zero-width case. The
  // counters stay readable after registration because tests keep their own shared pointer to the
  // rule.
  explicit RecordingRule(ExprBox pattern, std::string message = "found")
      : pattern_(std::move(pattern)), message_(std::move(message)) {}
  const Expr& expr() const override { return *pattern_; }
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars,
                                                 std::optional<LintContext> context) const override {
    ++calls;
    // 99 marks a call that came without a context, so it cannot be mistaken for a context with
    // zero tokens on that side.
    contexts.push_back({context ? context->before.size() : 99, context ? context->after.size() : 99});
    // Declining happens after the call has been recorded, so calls counts the matches offered to
    // the rule, not the lints it produced.
    if (decline) return std::nullopt;
    Lint l;
    // A zero-width match hands over no tokens, and front() and back() must not be called on an
    // empty range, hence the fixed empty span.
    l.span = matched.empty() ? Span{0, 0} : Span{matched.front().span.start, matched.back().span.end};
    l.message = message_;
    return l;
  }
  std::string_view description() const override { return "Records its matches."; }

  // Mutable because the matching method is const and still has to record what it was given.
  mutable int calls = 0;
  mutable std::vector<std::pair<size_t, size_t>> contexts;
  bool decline = false;

 private:
  ExprBox pattern_;
  std::string message_;
};

std::shared_ptr<RecordingRule> word_rule(std::string_view word, std::string message = "found") {
  return std::make_shared<RecordingRule>(box(WordExpr(word)), std::move(message));
}

// A rule that reports a span far outside the unit it ran on.
class StrayRule final : public ExprLinter {
 public:
  const Expr& expr() const override { return pattern_; }
  std::optional<Lint> match_to_lint(Tokens, Chars) const override {
    Lint l;
    // The span lies far beyond the short text of the test that uses this rule, so it cannot fall
    // inside the unit that was checked.
    l.span = Span{1000000, 1000001};
    return l;
  }
  std::string_view description() const override { return "Reports outside its unit."; }

 private:
  WordExpr pattern_{"stray"};
};

std::vector<Span> spans_of(const std::vector<Lint>& lints) {
  std::vector<Span> out;
  for (const Lint& l : lints) out.push_back(l.span);
  return out;
}

TEST(LintLoop, ChunksEndAfterCommasAndSentencesAfterFullStops) {
  const Document doc = document_from_plain_text("word, word.");
  LintGroup group = lint_group_new();
  group.add_chunk_rule("Chunky", word_rule("word"));
  // The pattern needs the comma and the word after it in one unit. Chunks are cut after the comma,
  // so it can match only when the whole sentence is searched.
  group.add_sentence_rule(
      "Sentency", std::make_shared<RecordingRule>(box(SequenceExpr()
                                                          .then_word("word")
                                                          .then_punctuation(Punctuation::of(PunctuationKind::Comma))
                                                          .then_whitespace()
                                                          .then_word("word"))));
  lint_group_set_all(group, RuleState::On);
  const PerRuleLints by_rule = lint_group_lint(group, doc);
  // The chunks are "word," and " word.", and together they form one sentence. With empty caches,
  // each unit is one miss.
  EXPECT_EQ(group.stats().chunk_misses, 2u);
  EXPECT_EQ(group.stats().sentence_misses, 1u);
  EXPECT_EQ(spans_of(by_rule.at("Chunky")), (std::vector<Span>{{0, 4}, {6, 10}}));
  // A pattern across the comma is found by a sentence rule only.
  EXPECT_EQ(spans_of(by_rule.at("Sentency")), (std::vector<Span>{{0, 10}}));
}

TEST(LintLoop, ADocumentWithoutTokensRunsOnlyThePlainRules) {
  const Document doc = document_from_plain_text("");
  LintGroup inner = lint_group_new();
  LintGroup group = lint_group_new();
  group.add_chunk_rule("Chunky", word_rule("word"));
  // A nested group is registered among the plain rules under its own name, which is why it still
  // runs here.
  lint_group_add_group(group, "Nested", std::move(inner));
  lint_group_set_all(group, RuleState::On);
  const PerRuleLints by_rule = lint_group_lint(group, doc);
  // The nested group gets an entry in the result even though it found nothing, while the chunk
  // rule gets none because there was no unit to run it on.
  EXPECT_EQ(by_rule.size(), 1u);
  EXPECT_TRUE(by_rule.count("Nested"));
  EXPECT_EQ(group.chunk_cache_size(), 0u);
}

TEST(LintLoop, RepeatedUnitsAreServedFromTheCacheAtTheirOwnPosition) {
  const Document doc = document_from_plain_text("A word here.\n\nA word here.");
  LintGroup group = lint_group_new();
  auto rule = word_rule("word");
  group.add_sentence_rule("Words", rule);
  lint_group_set_all(group, RuleState::On);
  const std::vector<Lint> lints = group.lint(doc);
  // The second sentence starts at 14, after twelve characters and two line breaks. The cached
  // finding at offset 2 of the unit is therefore reported at 16, which shows that spans are moved
  // to the unit being served.
  EXPECT_EQ(spans_of(lints), (std::vector<Span>{{2, 6}, {16, 20}}));
  EXPECT_EQ(group.stats().sentence_hits, 1u);
  EXPECT_EQ(rule->calls, 1);  // the second sentence never reached the rule
}

TEST(LintLoop, CheckingTwiceRunsNoExpressionRuleTheSecondTime) {
  const Document doc = document_from_plain_text("One word, two words. Three word!");
  LintGroup group = lint_group_new();
  auto rule = word_rule("word");
  group.add_chunk_rule("Words", rule);
  lint_group_set_all(group, RuleState::On);
  const std::vector<Lint> first = group.lint(doc);
  // The counter is read after the first pass, so the comparison below covers the second pass
  // alone.
  const uint64_t runs = group.stats().expr_rule_runs;
  const std::vector<Lint> second = group.lint(doc);
  EXPECT_EQ(first, second);
  EXPECT_EQ(group.stats().expr_rule_runs, runs);
  // Two calls, both from the first pass: "words" is a different word and does not match.
  EXPECT_EQ(rule->calls, 2);

  // Switching the rule off changes the key: every unit misses once; back on,
  // the earlier entries serve again.
  lint_config_set(group.config(), "Words", RuleState::Off);
  EXPECT_TRUE(group.lint(doc).empty());
  lint_config_set(group.config(), "Words", RuleState::On);
  // Read after the pass with the rule off, whose misses are expected, so that only misses of the
  // next pass would show up.
  const uint64_t misses = group.stats().chunk_misses;
  EXPECT_EQ(group.lint(doc), first);
  EXPECT_EQ(group.stats().chunk_misses, misses);
}

TEST(LintLoop, TheLeastRecentlyUsedUnitsAreEvictedBeyondTheCapacity) {
  std::string text;
  // The running number makes each chunk a different text, so no two of the 1100 can share a cache
  // entry.
  for (int i = 0; i < 1100; ++i) text += "w" + std::to_string(i) + ", ";
  const Document doc = document_from_plain_text(text);
  LintGroup group = lint_group_new();
  group.add_chunk_rule("Words", word_rule("w5"));
  lint_group_set_all(group, RuleState::On);
  group.lint(doc);
  EXPECT_EQ(group.chunk_cache_size(), LintGroup::kCacheCapacity);
  const uint64_t misses = group.stats().chunk_misses;
  // The units come round in the same order. When a cache that drops the least recently used entry
  // is smaller than the list, early units are gone by the time they are needed again, so the
  // second pass has to miss.
  group.lint(doc);
  EXPECT_GT(group.stats().chunk_misses, misses);
}

TEST(LintLoop, ALintOutsideItsUnitIsDropped) {
  const Document doc = document_from_plain_text("A stray word.");
  LintGroup group = lint_group_new();
  group.add_chunk_rule("Stray", std::make_shared<StrayRule>());
  lint_group_set_all(group, RuleState::On);
  EXPECT_TRUE(group.lint(doc).empty());
  // The lint is discarded silently for the caller; the counter is the only trace of it checked
  // here.
  EXPECT_EQ(group.stats().dropped_lints, 1u);
}

TEST(LintLoop, AHashMatchWithAnotherTextIsNoHit) {
  UnitCache cache(2);
  const std::vector<char32_t> a = utf8_to_chars("alpha"), b = utf8_to_chars("bravo");
  // Stored under a key made up for the test. Looking up "bravo" under the same two numbers
  // imitates a hash collision, and the cache has to compare the stored text before it answers.
  cache.insert({1, 2}, CachedUnit{a, {}, {}});
  EXPECT_NE(cache.find({1, 2}, Chars(a.data(), a.size())), nullptr);
  EXPECT_EQ(cache.find({1, 2}, Chars(b.data(), b.size())), nullptr);
}

TEST(LintLoop, TheUnitCacheKeepsExactlyTheMostRecentlyUsedEntries) {
  // Against a plain list as the model: inserts, refreshing lookups, evictions.
  constexpr size_t kCapacity = 37;
  UnitCache cache(kCapacity);
  // The position in the list is the age of the entry: a used key moves to the front, and the last
  // one is the next to be evicted.
  std::vector<uint64_t> model;  // most recent first
  const std::vector<char32_t> text = utf8_to_chars("unit");
  const Chars chars(text.data(), text.size());
  uint64_t state = 12345;
  for (int step = 0; step < 5000; ++step) {
    // A linear congruential step from a fixed seed, so each run replays the same operations.
    // Unsigned overflow wraps by definition in C++.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // 120 possible keys against a capacity of 37 give a mix of hits, misses and evictions. The key
    // comes from the high bits, which vary better than the low ones in this kind of generator.
    const uint64_t k = (state >> 33) % 120;
    // The multiplication puts k into both 32-bit halves of the first number: k = 5 gives
    // 0x500000005. Different k therefore always give different keys.
    const UnitCacheKey key{k * 0x100000001ull, 7};
    const auto at = std::find(model.begin(), model.end(), k);
    if ((state >> 20) & 1) {
      EXPECT_EQ(cache.find(key, chars) != nullptr, at != model.end()) << step;
      // A successful lookup counts as a use, so the model moves the key to the front. A failed
      // lookup changes nothing.
      if (at != model.end()) model.erase(at), model.insert(model.begin(), k);
    } else {
      cache.insert(key, CachedUnit{text, {}, {}});
      // Inserting a key that is already held replaces its entry and makes it the newest. Removing
      // it first keeps the model free of duplicates and its size unchanged.
      if (at != model.end()) model.erase(at);
      model.insert(model.begin(), k);
      if (model.size() > kCapacity) model.pop_back();
    }
    // An ASSERT, so the loop stops at the first step where the sizes part instead of reporting
    // thousands of follow-up failures.
    ASSERT_EQ(cache.size(), model.size());
  }
}

TEST(LintLoop, TheUnitCacheHoldsATableForItsEntriesNotItsCapacity) {
  // The app checks the visible lines: a few dozen units of a thousand.
  UnitCache cache(1000);
  const std::vector<char32_t> text = utf8_to_chars("unit");
  const Chars chars(text.data(), text.size());
  for (uint64_t k = 0; k < 20; ++k) cache.insert({k * 0x100000001ull, 7}, CachedUnit{text, {}, {}});
  // Twenty entries must not pay for a table sized for the full thousand.
  EXPECT_LT(cache.table_bytes(), 8192u);
  // The first twenty keys are inserted again and replace themselves, so the cache ends with
  // exactly 1000 entries, its capacity. Finding them all afterwards shows that growing the table
  // loses none and that nothing was evicted early.
  for (uint64_t k = 0; k < 1000; ++k) cache.insert({k * 0x100000001ull, 7}, CachedUnit{text, {}, {}});
  for (uint64_t k = 0; k < 1000; ++k) EXPECT_NE(cache.find({k * 0x100000001ull, 7}, chars), nullptr) << k;
}

TEST(LintLoop, OutputIsGroupedByRuleNameInByteOrder) {
  const Document doc = document_from_plain_text("b a! a b!");
  LintGroup group = lint_group_new();
  group.add_chunk_rule("b", word_rule("b", "b"));
  // The names are crossed on purpose: rule "B" looks for the word "a". Sorting by position would
  // put b0 first, but grouping by rule name puts both findings of "B" ahead, each group keeping
  // its order in the text.
  group.add_chunk_rule("B", word_rule("a", "a"));  // "B" sorts before "b"
  lint_group_set_all(group, RuleState::On);
  std::vector<std::string> messages;
  for (const Lint& l : group.lint(doc)) messages.push_back(l.message + std::to_string(l.span.start));
  EXPECT_EQ(messages, (std::vector<std::string>{"a2", "a5", "b0", "b7"}));
}

TEST(LintLoop, TheSameTextWithOtherTokenAnnotationsIsNoHit) {
  Document doc = document_from_plain_text("A word here.");
  LintGroup group = lint_group_new();
  auto rule = word_rule("word");
  group.add_sentence_rule("Words", rule);
  lint_group_set_all(group, RuleState::On);
  group.lint(doc);
  DictWordMetadata noun;
  noun.pos_tag = UPOS::NOUN;
  // Token 2 follows "A" and the space. Only its kind is replaced; span and text stay the same, so
  // a cache that compared text alone would wrongly serve the old result.
  doc.tokens[2].kind = TokenKind::word(std::move(noun));  // "word", now tagged
  group.lint(doc);
  EXPECT_EQ(rule->calls, 2);
  EXPECT_EQ(group.stats().sentence_hits, 0u);
  // Nothing changed since the previous pass, so the newly tagged sentence is now served from the
  // cache.
  group.lint(doc);
  EXPECT_EQ(rule->calls, 2);
  EXPECT_EQ(group.stats().sentence_hits, 1u);
}

// A plain rule over the whole document: the first word, and how often it ran.
class FirstWordRule final : public Linter {
 public:
  // The counter lives outside the rule because the group takes ownership of the rule. The int must
  // outlive the group.
  explicit FirstWordRule(int* runs) : runs_(runs) {}
  std::vector<Lint> lint(const Document& document) override {
    ++*runs_;
    for (const Token& t : document.tokens) {
      if (!t.kind.is_word()) continue;
      Lint l;
      l.span = t.span;
      l.message = "first";
      return {l};
    }
    return {};
  }
  std::string_view description() const override { return "Finds the first word."; }

 private:
  int* runs_;
};

// Names interleave the kinds: "A" is a chunk and a sentence rule, "M" a
// nested group, "P" a whole-document rule, "Z" a sentence rule.
LintGroup mixed_group(int* plain_runs) {
  LintGroup nested = lint_group_new();
  nested.add_chunk_rule("Inner", word_rule("word", "inner"));
  nested.add_sentence_rule(
      "Pair", std::make_shared<RecordingRule>(box(SequenceExpr().then_word("two").then_whitespace().then_word("words")),
                                              "pair"));
  // Switching on the outer group later sets the outer names only, so the nested group has to
  // enable its own rules before it is moved in.
  lint_group_set_all(nested, RuleState::On);
  LintGroup group = lint_group_new();
  group.add_chunk_rule("A", word_rule("word", "a"));
  lint_group_add_group(group, "M", std::move(nested));
  group.add_plain_rule("P", std::make_unique<FirstWordRule>(plain_runs));
  group.add_sentence_rule("Z", word_rule("two", "z"));
  // Adding a second rule named "A" directly would be refused, since a name is registered once
  // across the rule kinds. Merging replaces only within one kind, so the sentence rule can join
  // the chunk rule of that name.
  LintGroup more = lint_group_new();
  more.add_sentence_rule("A", word_rule("word", "a in a sentence"));
  group.merge(std::move(more));
  // Comes after the merge so that the merged names are covered too. One entry for "A" governs both
  // the chunk rule and the sentence rule.
  lint_group_set_all(group, RuleState::On);
  return group;
}

TEST(SegmentReuse, EveryEditGivesTheListOfAFreshGroup) {
  const std::string base = "One word, two words.\n\nword word. Two words!\n\nNothing here.\n\nA word.";
  const std::string texts[] = {
      base,
      "One word, two words.\n\nword word. Two words!\n\nNothing here.\n\nA word.",  // unchanged
      "One word, two words.\n\nword word. Two words!\n\nNothing word here.\n\nA word.",
      "One word, two words. word word. Two words!\n\nNothing here.\n\nA word.",        // joined
      "One word,\n\ntwo words.\n\nword word. Two words!\n\nNothing here.\n\nA word.",  // split
      "Start two words.\n\n" + base,
      base + " two words",
      "",
      base,
  };
  int runs = 0, fresh_runs = 0;
  LintGroup group = mixed_group(&runs);
  // Lives across the whole loop, so each text is checked against segments remembered from the
  // texts before it. The fresh group in each round has no memory and gives the expected list.
  SegmentLintCache cache;
  for (const std::string& text : texts) {
    const Document doc = document_from_plain_text(text);
    LintGroup fresh = mixed_group(&fresh_runs);
    EXPECT_EQ(group.lint_reusing(doc, cache), fresh.lint(doc)) << text;
  }
  // One run for each of the nine texts, including the empty one and the unchanged repeat.
  EXPECT_EQ(runs, 9);  // the whole-document rule runs on every call

  // The same document again: every segment is served whole, no rule runs.
  const Document doc = document_from_plain_text(base);
  const LintGroupStats before = group.stats();
  const std::vector<Lint> again = group.lint_reusing(doc, cache);
  // The base text has four paragraphs, and the last text of the loop was the same base, so all
  // four are remembered.
  EXPECT_EQ(group.stats().segment_hits, before.segment_hits + 4);
  EXPECT_EQ(group.stats().expr_rule_runs, before.expr_rule_runs);
  // The chunk counter rises as well, although no expression rule ran.
  EXPECT_GT(group.stats().chunk_hits, before.chunk_hits);

  // A rule switched off: nothing remembered applies, and its findings go.
  lint_config_set(group.config(), "A", RuleState::Off);
  LintGroup fresh = mixed_group(&fresh_runs);
  lint_config_set(fresh.config(), "A", RuleState::Off);
  const std::vector<Lint> without = group.lint_reusing(doc, cache);
  EXPECT_EQ(without, fresh.lint(doc));
  EXPECT_LT(without.size(), again.size());
  // Still the count from before the switch: this call added no segment hit, because the
  // configuration is part of what a remembered segment depends on.
  EXPECT_EQ(group.stats().segment_hits, before.segment_hits + 4);
}

// The remembered segments keep one copy of each word's metadata between
// them, not one per word, and a word whose metadata differs from the copy
// is still not served from it.
TEST(SegmentReuse, RememberedWordsShareTheirMetadata) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "The cat sat on the mat " + std::to_string(i) + " times.\n\n";
  // Uses the full engine document rather than the plain text helper, as this test needs words that
  // carry metadata.
  const Document doc = engine_document(text);
  int runs = 0, fresh_runs = 0;
  LintGroup group = mixed_group(&runs);
  LintGroup fresh = mixed_group(&fresh_runs);
  SegmentLintCache cache;
  EXPECT_EQ(group.lint_reusing(doc, cache), fresh.lint(doc));
  EXPECT_EQ(cache.size(), 40u);
  EXPECT_GT(cache.metadata_copies(), 0u);
  // Each line has seven words ("The cat sat on the mat" and "times"), which makes 280 over 40
  // lines, but very few distinct ones.
  EXPECT_LT(cache.metadata_copies(), 20u);  // of 280 words

  Document changed = doc;
  // The search starts at the middle token, so it finds a repeated "cat" and not the first one in
  // the document. Its metadata is the kind that would be shared with earlier segments.
  const auto cat =
      std::find_if(changed.tokens.begin() + changed.tokens.size() / 2, changed.tokens.end(),
                   [&](const Token& t) { return chars_to_utf8(span_content(t.span, changed.chars())) == "cat"; });
  ASSERT_NE(cat, changed.tokens.end());
  ASSERT_NE(cat->kind.word_metadata(), nullptr);
  // Flips one flag and leaves the text alone, so the difference can be noticed only by comparing
  // metadata.
  cat->kind.word_metadata()->common = !cat->kind.word_metadata()->common;
  const uint64_t misses = group.stats().segment_misses;
  EXPECT_EQ(group.lint_reusing(changed, cache), fresh.lint(changed));
  // Just the segment with the altered word misses; the other 39 are still served.
  EXPECT_EQ(group.stats().segment_misses, misses + 1);
  EXPECT_EQ(group.lint_reusing(doc, cache), fresh.lint(doc));
  // Returning to the unchanged document adds no miss, so remembering the altered segment did not
  // push out the earlier one.
  EXPECT_EQ(group.stats().segment_misses, misses + 1);
}

TEST(ExprMatches, AcceptsMatchesThatStartAtOrAfterTheLastAcceptedEnd) {
  const Document doc = document_from_plain_text("w w w w");  // 7 tokens
  const SequenceExpr pair = SequenceExpr().then_any_token().then_whitespace().then_any_token();
  ExprMatches it = expr_matches(pair, doc.token_slice(), doc.chars());
  // The lower bound is zero because nothing is known to match before searching; the upper bound is
  // the number of tokens, one possible start for each.
  EXPECT_EQ(it.size_hint(), (std::pair<uint64_t, uint64_t>{0, 7}));
  EXPECT_EQ(it.next(), (TokenSpan{0, 3}));
  EXPECT_EQ(it.next(), (TokenSpan{4, 7}));  // [2, 5) was dropped
  EXPECT_EQ(it.next(), std::nullopt);
  // Asking again after the end keeps giving nothing, so callers may poll a finished iterator.
  EXPECT_EQ(it.next(), std::nullopt);
  ExprMatches again = expr_matches(pair, doc.token_slice(), doc.chars());
  // The index counts from zero and refers to accepted matches, so 1 is the second accepted match,
  // not the dropped one at [2, 5).
  EXPECT_EQ(again.nth(1), (TokenSpan{4, 7}));
  ExprMatches skipping = expr_matches(pair, doc.token_slice(), doc.chars());
  // The result is the number of steps that could not be made: of five requested, two matches
  // existed, leaving three.
  EXPECT_EQ(skipping.skip(5), 3u);
}

TEST(ExprMatches, AnEmptySequenceMatchesWithZeroWidthAtEveryTokenButNotAtTheEnd) {
  const Document three = document_from_plain_text("a b");
  const SequenceExpr empty;
  auto it = matches_iter_boxed(empty, three);
  EXPECT_EQ(it->next(), (TokenSpan{0, 0}));
  // A zero-width match ends where it starts, so the next start is already past its end and is
  // accepted. The search still moves on by a token, otherwise it would stay at 0 for ever.
  EXPECT_EQ(it->next(), (TokenSpan{1, 1}));
  EXPECT_EQ(it->next(), (TokenSpan{2, 2}));
  EXPECT_EQ(it->next(), std::nullopt);
  const Document none = document_from_plain_text("");
  EXPECT_EQ(matches_iter_boxed(empty, none)->next(), std::nullopt);
  // Not bounded by chunks.
  const Document comma = document_from_plain_text("a,b");
  const SequenceExpr across =
      SequenceExpr().then_any_token().then_punctuation(Punctuation::of(PunctuationKind::Comma)).then_any_token();
  EXPECT_EQ(matches_iter_boxed(across, comma)->next(), (TokenSpan{0, 3}));
}

TEST(ExprRuleLint, EachMatchGetsTheTokensOfItsOwnUnitAsContext) {
  const Document doc = document_from_plain_text("a a a! b a");
  RecordingRule rule(box(WordExpr("a")));
  const std::vector<Lint> lints = expr_rule_lint(rule, RuleUnit::Sentence, doc);
  EXPECT_EQ(lints.size(), 4u);
  // Sentence one: a _ a _ a . (6 tokens); sentence two: _ b _ a (4 tokens).
  EXPECT_EQ(rule.contexts, (std::vector<std::pair<size_t, size_t>>{{0, 5}, {2, 3}, {4, 1}, {3, 0}}));

  RecordingRule declining(box(WordExpr("a")));
  declining.decline = true;
  EXPECT_TRUE(expr_rule_lint(declining, RuleUnit::Chunk, doc).empty());
  // The four occurrences of "a" were all offered, yet declining them left the list empty.
  EXPECT_EQ(declining.calls, 4);
  EXPECT_TRUE(expr_rule_lint(rule, RuleUnit::Chunk, document_from_plain_text("")).empty());

  // A zero-width match at the start: no matched tokens, all of the unit after.
  RecordingRule zero(box(SequenceExpr()));
  // This pattern matches at each of the three tokens, so the check below looks at the first
  // recorded context only.
  expr_rule_lint(zero, RuleUnit::Chunk, document_from_plain_text("a b"));
  EXPECT_EQ(zero.contexts.front(), (std::pair<size_t, size_t>{0, 3}));
}

}  // namespace
