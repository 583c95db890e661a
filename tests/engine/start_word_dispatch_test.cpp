// A rule group runs each expression rule only at the tokens where its
// pattern can start: the findings must be those of running every rule at
// every token, for each kind of pattern and for the whole curated set.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/expr/alternatives.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/lint_group/lint_group.h"
#include "engine/lint_group/segment_reuse.h"
#include "engine/linting/curated_rule_set.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/parser.h"
#include "engine/wendle/source_table.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"

using namespace parsel;

namespace {

// Reports every match, so a missed or extra start shows as a finding.
class PatternRule final : public ExprLinter {
 public:
  // Takes over the pattern, which must not be null: expr() dereferences it without a check.
  explicit PatternRule(ExprBox pattern) : pattern_(std::move(pattern)) {}
  const Expr& expr() const override { return *pattern_; }
  std::optional<Lint> match_to_lint(Tokens matched, Chars source) const override {
    // A match for which no bounds can be given yields no finding, so the group and the brute-force
    // run both drop it in the same way.
    const std::optional<Span> span = token_span_bounds(matched);
    if (!span) return std::nullopt;
    Lint lint;
    lint.span = *span;
    lint.message = chars_to_utf8(span_content(*span, source));
    return lint;
  }
  std::string_view description() const override { return "Reports each match."; }

 private:
  ExprBox pattern_;
};

// Builds the phrases used below: words({"over", "time"}) is the two words with white space between
// them, so the second word stands two tokens after the first.
SequenceExpr words(std::initializer_list<std::string_view> w) { return seq_of_spaced_words(w); }

// One pattern with the answer expected of it. It holds a factory, not a pattern, because a rule
// takes ownership of its pattern and the group test needs two fresh ones for each case.
struct PatternCase {
  const char* what;
  std::function<ExprBox()> make;
  bool starts_at_words;  // what start_words should answer
};

// The list is built on first use and shared by the tests. Its order matters: the group test
// numbers its rules by position and turns off the chunk rule of the first case. The names matter
// too, since anchor_cases looks patterns up by them.
const std::vector<PatternCase>& pattern_cases() {
  static const std::vector<PatternCase> cases = {
      {"word", [] { return box(WordExpr("the")); }, true},
      {"exact-case word", [] { return box(WordExpr("Ado", WordCaseMode::ExactCase)); }, true},
      {"consistent-case word", [] { return box(WordExpr("adieu", WordCaseMode::ConsistentCase)); }, true},
      {"word set",
       [] {
         // A set of words names a key for each member. The empty set further down still answers
         // true, with no keys, which says that it can start nowhere rather than anywhere.
         return box(WordSet{"a", "an", "the"});
       },
       true},
      {"empty word set", [] { return box(WordSet{}); }, true},
      {"sequence",
       [] {
         return box(words({"over", "time"}));
       },
       true},
      {"sequence from an optional step",
       [] { return box(SequenceExpr().then_optional(seq_of_word("the")).then_word("end")); }, false},
      {"sequence from a tag", [] { return box(SequenceExpr().then_upos_set({UPOS::NOUN}).then_whitespace()); }, false},
      {"empty sequence", [] { return box(SequenceExpr()); }, false},
      {"fixed phrase", [] { return box(fixed_phrase_from_str("further adieu")); }, true},
      {"phrase from a number", [] { return box(fixed_phrase_from_str("1 the")); }, false},
      {"longest of phrases",
       [] {
         // A choice can name its start words only if each member can. Here both begin with "a"; in
         // the next case one member is a tag, which is not tied to particular words, so the answer
         // turns to false.
         return box(LongestOfExpr(expr_list(words({"a", "lots"}), words({"a", "lot"}))));
       },
       true},
      {"longest of a phrase and a tag",
       [] {
         return box(LongestOfExpr(expr_list(words({"a", "lots"}), UposSet{UPOS::DET})));
       },
       false},
      {"first of",
       [] {
         return box(FirstOfExpr(expr_list(WordExpr("the"), WordSet{"end", "dog"})));
       },
       true},
      {"all of with one word member", [] { return box(AllOfExpr(expr_list(UposSet{UPOS::NOUN}, WordExpr("dog")))); },
       true},
      {"all of tags", [] { return box(AllOfExpr(expr_list(UposSet{UPOS::NOUN}, UposSet{UPOS::DET}))); }, false},
      {"within",
       [] {
         // The start words come from the first member, where the match begins. The next case swaps
         // in an any-token step there, and the word in second place does not help.
         return box(WithinExpr(expr_list(words({"the", "end"}), WordExpr("end"))));
       },
       true},
      {"within from any token", [] { return box(WithinExpr(expr_list(AnyTokenStep(), WordExpr("the")))); }, false},
      {"not", [] { return box(NotExpr(box(WordExpr("the")))); }, false},
      {"repeat at least once", [] { return box(RepeatExpr(box(WordExpr("the")), 1)); }, true},
      {"repeat any number", [] { return box(RepeatExpr(box(WordExpr("the")), 0)); }, false},
      {"shared",
       [] {
         return box(SharedExpr<SequenceExpr>(words({"the", "dog"})));
       },
       true},
      {"alternatives list",
       [] {
         TextAlternatives list;
         list.push(words({"a", "lots"}), "x");
         list.push(seq_of_word("dog"), "y");
         return box(std::move(list));
       },
       true},
      {"first-word alternatives",
       [] {
         // Both phrases begin with "new", so they share one key while differing in length.
         FirstWordAlternatives alternatives(FirstWordAlternatives::Tie::First);
         alternatives.push_phrase(box(fixed_phrase_from_str("new york")), "new york");
         alternatives.push_phrase(box(fixed_phrase_from_str("new york city")), "new york city");
         return box(std::move(alternatives));
       },
       true},
      {"first-word alternatives with one anywhere",
       [] {
         // One tag among the alternatives is enough to make the whole list startable anywhere,
         // though the phrase beside it has a start word.
         FirstWordAlternatives alternatives(FirstWordAlternatives::Tie::Last);
         alternatives.push_phrase(box(fixed_phrase_from_str("new york")), "new york");
         alternatives.push(box(UposSet{UPOS::NOUN}), {});
         return box(std::move(alternatives));
       },
       false},
      {"rule language",
       [] { return std::get<ExprBox>(wendle_expr_from_str("[(a lots), (over time), <(the end), end>]")); }, true},
      {"any token", [] { return any_token_step(); }, false},
      // Anchored: a word a few steps on (anchor_cases).
      {"tag, white space, word",
       [] { return box(SequenceExpr().then_upos_set({UPOS::NOUN}).then_whitespace().then_word("end")); }, false},
      {"any word, white space, word set, word",
       [] {
         return box(
             SequenceExpr().then(any_word_step()).then_whitespace().then_word_set(WordSet{"the", "a"}).then_word("x"));
       },
       false},
      {"any token, white space, phrase",
       [] {
         // The first word of the phrase is the anchor. In "dog the end" the match begins at token
         // 0 and "the" is token 2, so the anchor leads two tokens back.
         return box(SequenceExpr().then(any_token_step()).then_whitespace().then_seq(words({"the", "end"})));
       },
       false},
      {"longest of an anchored sequence and a word",
       [] {
         // The two members put their words at different distances from the start: "dog" two tokens
         // on, "end" at the start itself. An index of anchors has to keep the distance with each
         // word.
         return box(LongestOfExpr(
             expr_list(SequenceExpr().then(any_word_step()).then_whitespace().then_word("dog"), WordExpr("end"))));
       },
       false},
      {"all of a tag and an anchored sequence",
       [] {
         // The members of an all-of must succeed at the same token, so the anchor of one member is
         // enough, and the tag needs none.
         return box(AllOfExpr(
             expr_list(UposSet{UPOS::DET}, SequenceExpr().then(any_word_step()).then_whitespace().then_word("end"))));
       },
       false},
      {"white space or a hyphen, then a word",
       [] { return box(SequenceExpr().then_whitespace_or_hyphen().then_word("end")); }, false},
  };
  return cases;
}

// Texts with the patterns' words in every letter case, at unit edges,
// beside punctuation, numbers, non-ASCII letters and paragraph breaks.
const std::vector<std::string>& texts() {
  // The last two entries are the edge cases: a document with no text, and one whose single word is
  // both first and last in its unit.
  static const std::vector<std::string> t = {
      "The dog saw the end. THE END, the end!",
      "a lots of over time pay; A LOTS. Over Time, over  time.",
      "We left without further adieu, further Adieu and FURTHER ADIEU. Ado ado ADO.",
      "the the the\n\nthe end the",
      "1 the 2 the, 3.5 the end",
      "\u00dcber the dog \u2014 the\u00a0end \U0001F600 the dog.",
      "\"The end,\" she said. 'the dog' (the end)",
      "new york city and New York, NEW YORK CITY; new  york.",
      "",
      "end",
  };
  return t;
}

// Whether the pattern succeeds at each index of each unit only on a word
// token with one of its keys.
void expect_matches_start_at_keys(const Expr& pattern, const StartWordKeys& keys, const Document& doc,
                                  const std::string& what) {
  const Chars source = doc.chars();
  // Both kinds of unit are tried because a rule can be registered for either. The index i counts
  // from the start of the unit, not of the document.
  for (const PieceRange units : {doc.chunks(), doc.sentences()})
    for (Tokens unit : units)
      for (size_t i = 0; i < unit.size(); ++i) {
        if (!pattern.run(i, unit, source)) continue;
        // A failed ASSERT leaves only this helper; the calling test goes on with its next text.
        ASSERT_TRUE(unit[i].kind.is_word()) << what << " at token " << i;
        // The key is a hash of the folded word, so a pattern that heeds letter case may share its
        // key with spellings it rejects. That is harmless here: a match must have a key, but a key
        // need not give a match.
        const uint64_t key = folded_text_hash(token_chars(unit[i], source));
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end())
            << what << ": " << chars_to_utf8(token_chars(unit[i], source));
      }
}

// Every rule at every index of its units, groups recursively, in the
// group's output order.
std::vector<Lint> every_rule_everywhere(LintGroup& group, const Document& doc) {
  // Gathers findings under their rule name. The comparisons with the group are of whole vectors,
  // so order counts: names in sorted order, and under one name the plain rule's findings, then the
  // chunk rule's, then the sentence rule's.
  std::map<std::string, std::vector<Lint>, std::less<>> by_name;
  for (const auto& [name, rule] : group.plain_rules()) {
    if (!group.config().is_enabled(name)) continue;
    // A nested group is unfolded here instead of being asked to lint itself, since its own lint
    // would use the dispatch under test. Its rules then obey its own configuration, while its name
    // must be enabled in the outer one.
    auto* nested = dynamic_cast<LintGroup*>(rule.get());
    std::vector<Lint> lints = nested ? every_rule_everywhere(*nested, doc) : rule->lint(doc);
    std::vector<Lint>& slot = by_name[name];
    slot.insert(slot.end(), lints.begin(), lints.end());
  }
  for (const RuleUnit unit : {RuleUnit::Chunk, RuleUnit::Sentence})
    for (const auto& [name, rule] : unit == RuleUnit::Chunk ? group.chunk_rules() : group.sentence_rules()) {
      if (!group.config().is_enabled(name)) continue;
      // Runs the rule alone over the units of its kind, without the group's choice of tokens,
      // which makes this the reference result.
      std::vector<Lint> lints = expr_rule_lint(*rule, unit, doc);
      std::vector<Lint>& slot = by_name[name];
      slot.insert(slot.end(), lints.begin(), lints.end());
    }
  std::vector<Lint> out;
  for (auto& [name, lints] : by_name) out.insert(out.end(), lints.begin(), lints.end());
  return out;
}

TEST(StartWordDispatch, EachPatternKindNamesTheWordsItCanStartAt) {
  for (const PatternCase& c : pattern_cases()) {
    const ExprBox pattern = c.make();
    StartWordKeys keys;
    // The call also fills keys, which the match check below relies on.
    EXPECT_EQ(pattern->start_words(keys), c.starts_at_words) << c.what;
    if (!c.starts_at_words) continue;
    for (const std::string& text : texts())
      expect_matches_start_at_keys(*pattern, keys, document_from_plain_text(text), c.what);
  }
}

// Which of the patterns above that can start anywhere name anchor words.
const std::map<std::string, bool>& anchor_cases() {
  // The names must be spelled exactly as in pattern_cases. The anchor test walks that list and
  // passes over a case it does not find here, so a renamed case would silently drop out.
  static const std::map<std::string, bool> cases = {
      {"sequence from an optional step", false},
      {"sequence from a tag", false},
      {"tag, white space, word", true},
      {"any word, white space, word set, word", true},
      {"any token, white space, phrase", true},
      {"longest of an anchored sequence and a word", true},
      {"longest of a phrase and a tag", false},
      {"all of a tag and an anchored sequence", true},
      {"all of tags", false},
      {"white space or a hyphen, then a word", false},
      {"not", false},
      {"any token", false},
  };
  return cases;
}

// Every chunk and sentence of the mixed texts, each text with a tail that
// puts a number and commas among short words.
template <class Visit>
void for_each_unit(Visit visit) {
  for (std::string text : texts()) {
    // Added to the empty text as well, so that each document has words to look at.
    text += " the dog end. 1 the x, a x the end";
    const Document doc = document_from_plain_text(text);
    const Chars source = doc.chars();
    for (const PieceRange units : {doc.chunks(), doc.sentences()})
      for (Tokens unit : units) visit(unit, source, text);
  }
}

// A unit where a pattern that runs anywhere succeeds holds a word of each
// of its required sets, so skipping the units that do not loses nothing.
TEST(StartWordDispatch, AUnitWithoutTheRequiredWordsHasNoMatch) {
  // Counts the patterns that name required sets. If none did, the loop would prove nothing, and
  // the check after it would fail.
  size_t with_sets = 0;
  for (const PatternCase& c : pattern_cases()) {
    const ExprBox pattern = c.make();
    const RuleStarts starts = rule_starts_of(*pattern);
    // Required sets are tested for patterns that have neither start words nor anchors, the ones
    // that would otherwise run at each token of a unit.
    if (!starts.anywhere || !starts.anchors.empty()) continue;
    with_sets += !starts.required.empty();
    for_each_unit([&](Tokens unit, Chars source, const std::string& text) {
      std::vector<uint64_t> keys;
      append_start_word_keys(unit, source, keys);
      // Nothing is claimed about a unit that holds the words: it may or may not have a match. Only
      // a unit that would be skipped must be free of them.
      if (holds_required_words(starts, keys)) return;
      for (size_t i = 0; i < unit.size(); ++i)
        EXPECT_FALSE(pattern->run(i, unit, source)) << c.what << " at " << i << " in " << text;
    });
  }
  EXPECT_GT(with_sets, 0u);
}

// Every index where an anchored pattern succeeds is among the cursors its
// anchor words lead back to.
TEST(StartWordDispatch, AnAnchoredPatternIsTriedWhereverItCanSucceed) {
  for (const PatternCase& c : pattern_cases()) {
    const auto expected = anchor_cases().find(c.what);
    if (expected == anchor_cases().end()) continue;
    const ExprBox pattern = c.make();
    const RuleStarts starts = rule_starts_of(*pattern);
    EXPECT_TRUE(starts.anywhere) << c.what;
    EXPECT_EQ(!starts.anchors.empty(), expected->second) << c.what;
    if (starts.anchors.empty()) continue;
    // The index holds this single rule, so each entry found for a word belongs to it.
    StartWordIndex index;
    index.add(0, starts);
    index.finish();
    // An anchored rule reports that it can start anywhere, yet must not land in the list of rules
    // run at each token, or the anchors would save nothing.
    EXPECT_TRUE(index.anywhere().empty()) << c.what;
    for_each_unit([&](Tokens unit, Chars source, const std::string& text) {
      std::vector<uint32_t> cursors;
      for (size_t i = 0; i < unit.size(); ++i) {
        // Follows the dispatch itself: look up the rules for each word, then turn the entry's
        // shape and the word's position into the cursors to try. For a tag, white space and "end",
        // the word at token 2 should give cursor 0.
        if (!unit[i].kind.is_word()) continue;
        for (const uint32_t entry : index.rules_for(folded_text_hash(token_chars(unit[i], source))))
          index.append_anchor_cursors(StartWordIndex::shape_of(entry), unit, i, cursors);
      }
      // Runs the pattern at each token and demands that successes are among the cursors. Cursors
      // without a match are allowed, since they cost time but lose no finding.
      for (size_t i = 0; i < unit.size(); ++i)
        if (pattern->run(i, unit, source)) {
          EXPECT_NE(std::find(cursors.begin(), cursors.end(), i), cursors.end())
              << c.what << " at " << i << " in " << text;
        }
    });
  }
}

TEST(StartWordDispatch, AGroupFindsWhatEveryRuleAtEveryTokenFinds) {
  LintGroup group = lint_group_new();
  int n = 0;
  for (const PatternCase& c : pattern_cases()) {
    // Each pattern is registered twice, under separate names, so that it is dispatched over chunks
    // and over sentences.
    group.add_chunk_rule("Chunk" + std::to_string(n), std::make_shared<PatternRule>(c.make()));
    group.add_sentence_rule("Sentence" + std::to_string(n), std::make_shared<PatternRule>(c.make()));
    ++n;
  }
  LintGroup nested = lint_group_new();
  nested.add_chunk_rule("Inner", std::make_shared<PatternRule>(box(words({"the", "end"}))));
  // Turns on the inner rule in the nested group's own configuration, before the group is moved
  // into the outer one.
  lint_group_set_all(nested, RuleState::On);
  lint_group_add_group(group, "Family", std::move(nested));
  lint_group_set_all(group, RuleState::On);
  // Comes after the call that turns everything on, so that it stands. The same pattern stays on as
  // Sentence0, and only the chunk findings must vanish from both sides.
  lint_config_set(group.config(), "Chunk0", RuleState::Off);

  // One cache serves all the texts, so a unit seen in an earlier text can be answered from it.
  // Such reused findings must still equal those of a full run.
  SegmentLintCache segments;
  for (const std::string& text : texts()) {
    const Document doc = document_from_plain_text(text);
    const std::vector<Lint> expected = every_rule_everywhere(group, doc);
    EXPECT_EQ(group.lint(doc), expected) << text;
    EXPECT_EQ(group.lint_reusing(doc, segments), expected) << text;
  }
  // All the texts as one document: the caches now hold some of its units.
  std::string all;
  // The blank line starts a new paragraph for each text. The empty text leaves four newlines in a
  // row.
  for (const std::string& text : texts()) all += text + "\n\n";
  const Document doc = document_from_plain_text(all);
  EXPECT_EQ(group.lint(doc), every_rule_everywhere(group, doc));
}

// The curated set over the example sentences of every rule-language source
// and a passage of plain prose, with the real dictionary and models.
TEST(StartWordDispatch, TheCuratedSetFindsWhatEveryRuleAtEveryTokenFinds) {
  std::string text =
      "It was a quiet morning in the village, and any body who walked past the mill could hear the water. "
      "We flew to cape town on monday; I am bias, imo, but the over time pay was fair. "
      "She said she would come, and she did, without further adieu.\n\n";
  for (const WendleSource& source : wendle_sources()) {
    const auto parsed = wendle_parse_statements(source.text, false);
    // Points into parsed, so it is valid only within this pass of the loop. It is null if the
    // source did not parse, and the check below then ends the test with the source's name.
    const SharedStatements* statements = std::get_if<SharedStatements>(&parsed);
    ASSERT_TRUE(statements) << source.name;
    for (const WendleStatement& st : **statements)
      if (st.kind == WendleStatement::Kind::Test || st.kind == WendleStatement::Kind::Allows) text += st.text + "\n\n";
  }
  const Document doc = engine_document(text);
  LintGroup group = curated_rule_set_new(curated_dictionary(), DialectFlags::AMERICAN);
  // Lets each rule take part whatever state it began in.
  lint_group_set_all(group, RuleState::On);
  const std::vector<Lint> dispatched = group.lint(doc);
  EXPECT_EQ(dispatched, every_rule_everywhere(group, doc));
  // Guards against agreement by silence: two empty results would be equal too.
  EXPECT_GT(dispatched.size(), 500u);
}

}  // namespace
