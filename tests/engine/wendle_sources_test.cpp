// Every embedded rule-language source compiles, and its examples hold when
// run through the real engine: after applying one of the rule's suggestions
// a `test` input reads as its expected text, and an `allows` text gets no
// finding. Failing sources are reported by name.
#include <gtest/gtest.h>

#include <set>

#include "engine/linting/rule_pieces.h"
#include "engine/support/engine_document.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/source_table.h"

namespace {

std::vector<Lint> run_rule(const WendleLinter& rule, const Document& doc) {
  std::vector<Lint> lints;
  const Chars source = doc.chars();
  const auto pieces = rule.scope() == RuleScope::Sentence ? doc.sentences() : doc.chunks();
  for (Tokens piece : pieces)
    for_each_match(rule.expr(), piece, source, [&](const TokenSpan& m) {
      if (auto lint = rule.match_to_lint_with_context(span_tokens(m, piece), source, LintContext{}))
        lints.push_back(std::move(*lint));
    });
  return lints;
}

// The text with the `choice`-th suggestion of every lint applied (lints
// that overlap an applied one are skipped).
std::optional<std::string> apply(const Document& doc, std::vector<Lint> lints, size_t choice) {
  std::sort(lints.begin(), lints.end(), [](const Lint& a, const Lint& b) { return a.span.start > b.span.start; });
  std::vector<char32_t> text(doc.chars().begin(), doc.chars().end());
  uint64_t limit = UINT64_MAX;
  bool applied = false;
  for (const Lint& l : lints) {
    if (l.span.end > limit || choice >= l.suggestions.size()) continue;
    const Suggestion& s = l.suggestions[choice];
    switch (s.tag) {
      case SuggestionTag::ReplaceWith:
        text.erase(text.begin() + l.span.start, text.begin() + l.span.end);
        text.insert(text.begin() + l.span.start, s.text.begin(), s.text.end());
        break;
      case SuggestionTag::InsertAfter:
        text.insert(text.begin() + l.span.end, s.text.begin(), s.text.end());
        break;
      case SuggestionTag::Remove:
        text.erase(text.begin() + l.span.start, text.begin() + l.span.end);
        break;
    }
    limit = l.span.start;
    applied = true;
  }
  if (!applied) return std::nullopt;
  return chars_to_utf8(Chars(text.data(), text.size()));
}

std::string full_name(const WendleSource& s) {
  return s.family.empty() ? std::string(s.name) : std::string(s.family) + "/" + std::string(s.name);
}

TEST(WendleSources, EveryEmbeddedSourceCompilesAndKeepsItsExamples) {
  const auto sources = wendle_sources();
  ASSERT_GE(sources.size(), 54u);
  std::set<std::string> failing;
  for (const WendleSource& source : sources) {
    const std::string name = full_name(source);
    auto compiled = wendle_compile_rule(source.text);
    if (const WendleError* e = wendle_error_of(compiled)) {
      ADD_FAILURE() << name << ": does not compile: " << wendle_error_debug(*e);
      failing.insert(name);
      continue;
    }
    const WendleLinter& rule = *std::get<std::shared_ptr<const WendleLinter>>(compiled);
    for (const WendleStatement& st : rule.statements()) {
      if (st.kind == WendleStatement::Kind::Test) {
        // Suggestions are applied and the text checked again until the rule
        // has nothing more to say, as a writer accepting each finding would.
        bool ok = false;
        std::string got = "no finding";
        for (size_t choice = 0; choice < 10 && !ok; ++choice) {
          std::string text = st.text;
          bool changed = false;
          for (int round = 0; round < 8; ++round) {
            const Document doc = engine_document(text);
            auto result = apply(doc, run_rule(rule, doc), choice);
            if (!result) break;
            text = *result;
            changed = true;
          }
          if (!changed) break;
          if (choice == 0) got = text;
          ok = text == st.expected;
        }
        if (!ok) {
          ADD_FAILURE() << name << ": test \"" << st.text << "\" gave \"" << got << "\", expected \"" << st.expected << "\"";
          failing.insert(name);
        }
      } else if (st.kind == WendleStatement::Kind::Allows) {
        const Document doc = engine_document(st.text);
        if (!run_rule(rule, doc).empty()) {
          ADD_FAILURE() << name << ": allows \"" << st.text << "\" gets a finding";
          failing.insert(name);
        }
      }
    }
  }
  std::string names;
  for (const std::string& n : failing) names += " " + n;
  EXPECT_TRUE(failing.empty()) << "failing sources:" << names;
}

TEST(WendleSources, TableOrderAndFamilies) {
  const auto sources = wendle_sources();
  std::vector<std::string> families;
  std::string previous_top;
  for (const WendleSource& s : sources) {
    if (s.family.empty()) {
      EXPECT_TRUE(families.empty()) << "top-level rules come before the families";
      EXPECT_LT(previous_top, std::string(s.name));
      previous_top = s.name;
    } else if (families.empty() || families.back() != s.family) {
      families.emplace_back(s.family);
    }
  }
  EXPECT_EQ(families.size(), 13u);
  auto todo = std::find_if(sources.begin(), sources.end(), [](const WendleSource& s) { return s.name == "ToDoHyphen"; });
  ASSERT_NE(todo, sources.end());
  auto compiled = wendle_compile_rule(todo->text);
  ASSERT_FALSE(wendle_error_of(compiled));
  const auto& rule = *std::get<std::shared_ptr<const WendleLinter>>(compiled);
  EXPECT_EQ(rule.kind(), LintKind::Miscellaneous);
  EXPECT_EQ(rule.strategy(), ReplacementStrategy::MatchCase);
  EXPECT_EQ(rule.scope(), RuleScope::Chunk);
}

}  // namespace
