// Every rule's examples hold when run through the real engine, one test per
// rule named after it: after applying one of the rule's suggestions a
// `test` input reads as its expected text, and an `allows` text gets no
// finding. Every embedded rule-language source compiles.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/linting/kit/rule_pieces.h"
#include "engine/support/engine_document.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/source_table.h"

using namespace parsel;

namespace {

std::vector<Lint> run_rule(const WendleLinter& rule, const Document& doc) {
  std::vector<Lint> lints;
  const Chars source = doc.chars();
  const auto pieces = rule.scope() == RuleScope::Sentence ? doc.sentences() : doc.chunks();
  for (Tokens piece : pieces)
    for_each_match(rule.expr(), piece, source, [&](const TokenSpan& m) {
      // The tokens around the match, as the rule group hands them over.
      const LintContext around{piece.first(m.start), piece.subspan(m.end)};
      if (auto lint = rule.match_to_lint_with_context(span_tokens(m, piece), source, around))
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
      case SuggestionTag::InsertAfter: text.insert(text.begin() + l.span.end, s.text.begin(), s.text.end()); break;
      case SuggestionTag::Remove: text.erase(text.begin() + l.span.start, text.begin() + l.span.end); break;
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

// One rule's examples: each `Corrects` input reads as its expected text once
// the rule's suggestions are applied, each `Allows` text gets no finding.
struct RuleExample {
  enum class Kind : uint8_t { Corrects, Allows };
  Kind kind;
  std::string input;
  std::string expected;
};

struct RuleExamples {
  std::string name;  // "Rule", or "Family/Member"
  // The rule's findings in a document; unset when the rule could not be
  // built, with `fault` saying why.
  std::function<std::vector<Lint>(const Document&)> lint;
  std::string fault;
  std::vector<RuleExample> examples;
};

std::vector<RuleExamples> rule_source_examples() {
  std::vector<RuleExamples> out;
  for (const WendleSource& source : wendle_sources()) {
    RuleExamples r;
    r.name = full_name(source);
    auto compiled = wendle_compile_rule(source.text);
    if (const WendleError* e = wendle_error_of(compiled)) {
      r.fault = "does not compile: " + wendle_error_place_and_fault(*e);
      out.push_back(std::move(r));
      continue;
    }
    std::shared_ptr<const WendleLinter> rule = std::get<std::shared_ptr<const WendleLinter>>(std::move(compiled));
    for (const WendleStatement& st : rule->statements()) {
      if (st.kind == WendleStatement::Kind::Test)
        r.examples.push_back({RuleExample::Kind::Corrects, st.text, st.expected});
      else if (st.kind == WendleStatement::Kind::Allows)
        r.examples.push_back({RuleExample::Kind::Allows, st.text, {}});
    }
    r.lint = [rule](const Document& doc) { return run_rule(*rule, doc); };
    out.push_back(std::move(r));
  }
  return out;
}

// Every rule with examples, from each provider in turn; a rule table adds
// its provider (one RuleExamples per rule, its example rows) here.
std::vector<RuleExamples> all_rule_examples() {
  std::vector<RuleExamples> all;
  for (auto provider : {&rule_source_examples})
    for (RuleExamples& r : provider()) all.push_back(std::move(r));
  return all;
}

class RuleExamplesTest : public ::testing::TestWithParam<RuleExamples> {};

TEST_P(RuleExamplesTest, Hold) {
  const RuleExamples& r = GetParam();
  ASSERT_TRUE(r.lint) << r.name << ": " << r.fault;
  for (const RuleExample& example : r.examples) {
    if (example.kind == RuleExample::Kind::Allows) {
      EXPECT_TRUE(r.lint(engine_document(example.input)).empty())
          << r.name << ": allows \"" << example.input << "\" gets a finding";
      continue;
    }
    // Suggestions are applied and the text checked again until the rule
    // has nothing more to say, as a writer accepting each finding would.
    bool ok = false;
    std::string got = "no finding";
    for (size_t choice = 0; choice < 10 && !ok; ++choice) {
      std::string text = example.input;
      bool changed = false;
      for (int round = 0; round < 8; ++round) {
        const Document doc = engine_document(text);
        auto result = apply(doc, r.lint(doc), choice);
        if (!result) break;
        text = *result;
        changed = true;
      }
      if (!changed) break;
      if (choice == 0) got = text;
      ok = text == example.expected;
    }
    EXPECT_TRUE(ok) << r.name << ": test \"" << example.input << "\" gave \"" << got << "\", expected \""
                    << example.expected << "\"";
  }
}

std::string test_name(const ::testing::TestParamInfo<RuleExamples>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleExamplesTest, ::testing::ValuesIn(all_rule_examples()), test_name);

// The packed table holds exactly the source files, families as folders.
TEST(WendleSources, TheTableHoldsEverySourceFileOnce) {
  const std::filesystem::path root = std::filesystem::path(MQ_SOURCE_DIR) / "data" / "wendle";
  std::multiset<std::string> files, folders;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
    if (entry.is_directory()) folders.insert(relative.string());
    if (entry.is_regular_file() && entry.path().extension() == ".wendle")
      files.insert((relative.parent_path() / relative.stem()).string());
  }
  std::multiset<std::string> table, families;
  for (const WendleSource& s : wendle_sources()) {
    table.insert(full_name(s));
    if (!s.family.empty()) families.insert(std::string(s.family));
  }
  EXPECT_EQ(table, files);
  EXPECT_EQ(std::set<std::string>(families.begin(), families.end()),
            std::set<std::string>(folders.begin(), folders.end()));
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
  // Each family's members lie together.
  EXPECT_EQ(std::set<std::string>(families.begin(), families.end()).size(), families.size());
  auto todo =
      std::find_if(sources.begin(), sources.end(), [](const WendleSource& s) { return s.name == "ToDoHyphen"; });
  ASSERT_NE(todo, sources.end());
  auto compiled = wendle_compile_rule(todo->text);
  ASSERT_FALSE(wendle_error_of(compiled));
  const auto& rule = *std::get<std::shared_ptr<const WendleLinter>>(compiled);
  EXPECT_EQ(rule.kind(), LintKind::Miscellaneous);
  EXPECT_EQ(rule.strategy(), ReplacementStrategy::MatchCase);
  EXPECT_EQ(rule.scope(), RuleScope::Chunk);
}

}  // namespace
