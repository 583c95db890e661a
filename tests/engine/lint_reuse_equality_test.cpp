// The rule group's shortcuts (the chunk and sentence caches, the start-word
// dispatch, the reuse of paragraph segments from one check to the next, the
// new segments of a long text shared out among threads) must
// give exactly the findings of running every rule at every token of every
// unit afresh: for the whole curated set over a long mixed text, reordered and
// edited, and for rules that read characters outside their unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/document/paragraph_segments.h"
#include "engine/expr/word_matchers.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/lint_group/lint_group.h"
#include "engine/lint_group/segment_reuse.h"
#include "engine/linting/curated_rule_set.h"
#include "engine/support/engine_document.h"
#include "engine/wendle/parser.h"
#include "engine/wendle/source_table.h"

using namespace parsel;

namespace {

// Every rule at every index of its units, nothing cached, groups
// recursively, in the group's output order.
std::vector<Lint> afresh(LintGroup& group, const Document& doc) {
  std::map<std::string, std::vector<Lint>, std::less<>> by_name;
  for (const auto& [name, rule] : group.plain_rules()) {
    if (!group.config().is_enabled(name)) continue;
    auto* nested = dynamic_cast<LintGroup*>(rule.get());
    std::vector<Lint> lints = nested ? afresh(*nested, doc) : rule->lint(doc);
    std::vector<Lint>& slot = by_name[name];
    slot.insert(slot.end(), lints.begin(), lints.end());
  }
  for (const RuleUnit unit : {RuleUnit::Chunk, RuleUnit::Sentence})
    for (const auto& [name, rule] : unit == RuleUnit::Chunk ? group.chunk_rules() : group.sentence_rules()) {
      if (!group.config().is_enabled(name)) continue;
      std::vector<Lint> lints = expr_rule_lint(*rule, unit, doc);
      std::vector<Lint>& slot = by_name[name];
      slot.insert(slot.end(), lints.begin(), lints.end());
    }
  std::vector<Lint> out;
  for (auto& [name, lints] : by_name) out.insert(out.end(), lints.begin(), lints.end());
  return out;
}

std::string join_paragraphs(const std::vector<std::string>& paragraphs) {
  std::string out;
  for (const std::string& p : paragraphs) out += p + "\n\n";
  return out;
}

// Prose of our own (headings without stops, lists, quotes, units that start
// after a comma, a stop or a paragraph break) and the example sentences of
// every rule-language source.
const std::vector<std::string>& mixed_paragraphs() {
  static const std::vector<std::string> paragraphs = [] {
    std::vector<std::string> p = {
        "# Chapter the first",
        "need help with the boxes, said the porter, and they need help too.",
        "It was a quiet morning in the village, and any body who walked past the mill could hear the water.",
        "He was, so to speak, a fool. He was. so to speak, a fool; so to speak.",
        "We flew to cape town on monday; I am bias, imo, but the over time pay was fair.",
        "\"I would argue that the house is ready,\" she said. 'Prepare dinner,' he answered.",
        "- the files needed are here\n- want help, need help\n- to a certain degree",
        "She said she would come, and she did, without further adieu. They wanted go home.",
        "Its a long way to the the river, and their going there anyway.",
        "The committee have decided, to a certain degree, that the plan needs work.",
        "They left at once. Prepare dinner for them, she said; prepare dinner.",
        "He was so",
        "eager go home that he ran.",
        "Well.",
        "eager go home that he ran.",
    };
    for (const WendleSource& source : wendle_sources()) {
      const auto parsed = wendle_parse_statements(source.text, false);
      const SharedStatements* statements = std::get_if<SharedStatements>(&parsed);
      if (!statements) continue;
      for (const WendleStatement& st : **statements)
        if (st.kind == WendleStatement::Kind::Test || st.kind == WendleStatement::Kind::Allows) p.push_back(st.text);
    }
    return p;
  }();
  return paragraphs;
}

LintGroup curated_all_on() {
  LintGroup group = curated_rule_set_new(curated_dictionary(), DialectFlags::AMERICAN);
  lint_group_set_all(group, RuleState::On);
  return group;
}

// The mixed text, then the same paragraphs reordered, run together, split
// and edited, so that units recur after other neighbours than before.
std::vector<std::string> checked_texts() {
  const std::vector<std::string>& base = mixed_paragraphs();
  std::vector<std::string> reversed(base.rbegin(), base.rend());
  std::vector<std::string> edited = base;
  for (size_t i = 0; i < edited.size(); i += 7) {
    const size_t at = edited[i].find(" the ");
    if (at != std::string::npos) edited[i].replace(at, 5, " a ");
  }
  std::vector<std::string> joined;
  for (size_t i = 0; i < base.size(); i += 2)
    joined.push_back(i + 1 < base.size() ? base[i] + (i % 4 == 0 ? ", " : " ") + base[i + 1] : base[i]);
  return {join_paragraphs(base), join_paragraphs(reversed), join_paragraphs(edited), join_paragraphs(joined),
          join_paragraphs(base)};
}

TEST(ReuseEquality, EveryShortcutGivesTheFindingsOfTheCuratedSetAfresh) {
  LintGroup reference = curated_all_on();
  LintGroup cached = curated_all_on();
  LintGroup reusing = curated_all_on();
  SegmentLintCache segments;
  size_t total = 0;
  for (const std::string& text : checked_texts()) {
    const Document doc = engine_document(text);
    const std::vector<Lint> expected = afresh(reference, doc);
    total += expected.size();
    EXPECT_EQ(cached.lint(doc), expected);
    EXPECT_EQ(reusing.lint_reusing(doc, segments), expected);
  }
  EXPECT_GT(total, 2000u);
  // The shortcuts were taken, not bypassed.
  EXPECT_GT(cached.stats().chunk_hits, cached.stats().chunk_misses);
  EXPECT_GT(reusing.stats().segment_hits, reusing.stats().segment_misses);
}

// Calls `each` with every expression rule of the group and of its nested groups.
void each_expr_rule(LintGroup& group,
                    const std::function<void(const std::string&, const ExprLinter&, RuleUnit)>& each) {
  for (const auto& [name, rule] : group.plain_rules())
    if (auto* nested = dynamic_cast<LintGroup*>(rule.get())) each_expr_rule(*nested, each);
  for (const auto& [name, rule] : group.chunk_rules()) each(name, *rule, RuleUnit::Chunk);
  for (const auto& [name, rule] : group.sentence_rules()) each(name, *rule, RuleUnit::Sentence);
}

std::vector<Lint> lints_over(const ExprLinter& rule, Tokens unit, Chars source) {
  std::vector<Lint> lints;
  ExprMatches matches(rule.expr(), unit, source);
  expr_rule_collect_lints(lints, matches, rule, unit, source);
  return lints;
}

// The caches and the segment reuse key a unit by its own characters and
// tokens. A rule whose findings change when only the characters around its
// unit change must say so (reading_beyond_unit), or a cache would hand it
// another place's findings. Each unit is checked with the characters of every
// other unit of the opposite parity overwritten.
TEST(UnitReach, ARuleThatReadsOutsideItsUnitSaysSo) {
  const Document doc = engine_document(join_paragraphs(mixed_paragraphs()));
  const Chars source = doc.chars();
  LintGroup group = curated_all_on();
  std::set<std::string> unmarked_readers;
  for (const RuleUnit kind : {RuleUnit::Chunk, RuleUnit::Sentence}) {
    std::vector<Tokens> units;
    std::vector<Span> bounds;
    for (Tokens unit : kind == RuleUnit::Chunk ? doc.chunks() : doc.sentences()) {
      const std::optional<Span> span = token_span_bounds(unit);
      if (!span) continue;
      units.push_back(unit);
      bounds.push_back(*span);
    }
    for (const char32_t filler : {U'x', U','})
      for (size_t parity = 0; parity < 2; ++parity) {
        std::vector<char32_t> masked(source.begin(), source.end());
        for (size_t u = 0; u < units.size(); ++u)
          if (u % 2 != parity)
            for (uint64_t c = bounds[u].start; c < bounds[u].end; ++c) masked[c] = filler;
        each_expr_rule(group, [&](const std::string& name, const ExprLinter& rule, RuleUnit unit_kind) {
          if (unit_kind != kind || rule.sees_beyond_unit() || unmarked_readers.count(name)) return;
          for (size_t u = parity; u < units.size(); u += 2)
            if (lints_over(rule, units[u], source) != lints_over(rule, units[u], Chars(masked))) {
              unmarked_readers.insert(name);
              return;
            }
        });
      }
  }
  EXPECT_TRUE(unmarked_readers.empty()) << ::testing::PrintToString(unmarked_readers);
}

// Reports a match when the character before its unit, white space skipped,
// is a comma: it sees beyond its unit and says so.
class AfterCommaRule final : public ExprLinter {
 public:
  const Expr& expr() const override { return pattern_; }
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override {
    size_t i = matched.front().span.start;
    if (context) i = context->before.empty() ? i : context->before.front().span.start;
    while (i > 0 && (source[i - 1] == U' ' || source[i - 1] == U'\n')) --i;
    if (i == 0 || source[i - 1] != U',') return std::nullopt;
    Lint lint;
    lint.span = Span{matched.front().span.start, matched.back().span.end};
    lint.message = "after a comma";
    return lint;
  }
  std::string_view description() const override { return "Finds a word whose unit follows a comma."; }

 private:
  WordExpr pattern_{"word"};
};

LintGroup after_comma_group() {
  LintGroup group = lint_group_new();
  group.add_chunk_rule("AfterComma", reading_beyond_unit(std::make_shared<AfterCommaRule>()));
  group.add_sentence_rule("AfterCommaSentence", reading_beyond_unit(std::make_shared<AfterCommaRule>()));
  group.add_plain_rule("AfterCommaWalk", std::make_unique<ExprRuleLinter>(
                                             reading_beyond_unit(std::make_shared<AfterCommaRule>()), RuleUnit::Chunk));
  lint_group_set_all(group, RuleState::On);
  return group;
}

// The same unit text after a comma and after a stop, in one document and
// across checks, whole paragraphs included: every occurrence gets its own
// findings, never those of the occurrence that filled the cache.
TEST(UnitReach, ARuleReadingOutsideItsUnitIsNeverServedAnotherPlacesFindings) {
  const std::string texts[] = {
      "One, word. Two. word.",
      "Two. word. One, word.",
      "One,\n\nword here.",
      "One\n\nword here.",
      "One;\n\nword here.\n\nOne,\n\nword here.",
  };
  LintGroup cached = after_comma_group();
  LintGroup reusing = after_comma_group();
  SegmentLintCache segments;
  for (const std::string& text : texts) {
    const Document doc = document_from_plain_text(text);
    LintGroup fresh = after_comma_group();
    const std::vector<Lint> expected = afresh(fresh, doc);
    EXPECT_EQ(cached.lint(doc), expected) << text;
    EXPECT_EQ(reusing.lint_reusing(doc, segments), expected) << text;
  }
  const Document first = document_from_plain_text(texts[0]);
  // The chunk rule and the walk at the first "word." only; no sentence there
  // follows a comma.
  EXPECT_EQ(cached.lint(first).size(), 2u);
  EXPECT_GT(cached.stats().chunk_hits, 0u);
  EXPECT_GT(reusing.stats().segment_hits, 0u);
}

// Calls `each` with every plain rule of the group and of its nested groups
// that is not a group itself.
void each_plain_rule(LintGroup& group, const std::function<void(const std::string&, Linter&)>& each) {
  for (const auto& [name, rule] : group.plain_rules()) {
    if (auto* nested = dynamic_cast<LintGroup*>(rule.get()))
      each_plain_rule(*nested, each);
    else
      each(name, *rule);
  }
}

// The rule over each paragraph segment as a document of its own, in
// document spans: what the segment reuse remembers of a paragraph-local rule.
std::vector<Lint> paragraph_by_paragraph(Linter& rule, const Document& doc) {
  std::vector<Lint> out;
  const Tokens tokens = doc.token_slice();
  for (size_t first = 0; first < tokens.size();) {
    const size_t last = paragraph_segment_end(tokens, first);
    const SegmentDocument own = paragraph_segment_document(tokens.subspan(first, last - first), first, doc.chars());
    for (Lint lint : rule.lint(own.document)) {
      lint.span = Span{lint.span.start + own.start, lint.span.end + own.start};
      out.push_back(std::move(lint));
    }
    first = last;
  }
  return out;
}

// A plain rule that says it reads one paragraph at a time is remembered per
// paragraph: over the mixed texts (quotes, lists, headings, paragraphs run
// together and reordered) each paragraph taken alone must give the findings
// it has in the whole text, in the same order.
TEST(ParagraphReach, ARuleThatSaysItReadsOneParagraphFindsTheSameInEachAlone) {
  LintGroup group = curated_all_on();
  std::set<std::string> differing;
  size_t local = 0, findings = 0;
  for (const std::string& text : checked_texts()) {
    const Document doc = engine_document(text);
    each_plain_rule(group, [&](const std::string& name, Linter& rule) {
      if (!rule.paragraph_local()) return;
      ++local;
      const std::vector<Lint> whole = rule.lint(doc);
      findings += whole.size();
      if (paragraph_by_paragraph(rule, doc) != whole) differing.insert(name);
    });
  }
  EXPECT_TRUE(differing.empty()) << ::testing::PrintToString(differing);
  EXPECT_GT(local, 0u);
  EXPECT_GT(findings, 0u);
}

// A quote whose twin stands in another paragraph keeps no twin in its own
// paragraph's document; one paired inside keeps its twin, renumbered.
TEST(ParagraphReach, ASegmentDocumentKeepsOnlyTheQuotePairsInsideIt) {
  const Document doc = engine_document("He said \"go home.\n\nNow\" and \"here\" too.");
  const Tokens tokens = doc.token_slice();
  const size_t second = paragraph_segment_end(tokens, 0);
  ASSERT_LT(second, tokens.size());
  const SegmentDocument own = paragraph_segment_document(tokens.subspan(second), second, doc.chars());
  EXPECT_EQ(own.start, tokens[second].span.start);
  std::vector<std::optional<uint64_t>> twins;
  std::vector<uint64_t> at;
  for (size_t i = 0; i < own.document.tokens.size(); ++i) {
    const Token& t = own.document.tokens[i];
    EXPECT_EQ(token_text(t, own.document.chars()), token_text(tokens[second + i], doc.chars()));
    if (const Punctuation* p = t.kind.punctuation(); p && p->kind == PunctuationKind::Quote) {
      twins.push_back(p->quote.twin);
      at.push_back(i);
    }
  }
  ASSERT_EQ(twins.size(), 3u);
  EXPECT_EQ(twins[0], std::nullopt);
  EXPECT_EQ(twins[1], std::optional<uint64_t>(at[2]));
  EXPECT_EQ(twins[2], std::optional<uint64_t>(at[1]));
}

}  // namespace
