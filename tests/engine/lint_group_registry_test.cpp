// Registration, merging and configuration of the rule group, and the group
// of rule-language rules built from the embedded sources.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/document/document.h"
#include "engine/fatal_error.h"
#include "engine/expr/word_matchers.h"
#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/rule_rows.h"
#include "engine/linting/rule_families.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/rule_list.h"
#include "engine/wendle/source_table.h"

using namespace parsel;

namespace {

class WordRule final : public ExprLinter {
 public:
  // The message doubles as the description, so a test can tell which of two rules with one name
  // was kept without running them.
  WordRule(std::string_view word, std::string message) : pattern_(word), message_(std::move(message)) {}
  const Expr& expr() const override { return pattern_; }
  std::optional<Lint> match_to_lint(Tokens matched, Chars) const override {
    Lint l;
    // Reads the first and last token without a check. That relies on the pattern consuming at
    // least one token, which a word pattern does.
    l.span = Span{matched.front().span.start, matched.back().span.end};
    l.message = message_;
    return l;
  }
  std::string_view description() const override { return message_; }

 private:
  WordExpr pattern_;
  std::string message_;
};

// Ignores the document and always reports one lint, so its message appears whenever the group runs
// it.
class PlainRule final : public Linter {
 public:
  explicit PlainRule(std::string message) : message_(std::move(message)) {}
  std::vector<Lint> lint(const Document&) override {
    Lint l;
    l.message = message_;
    return {l};
  }
  std::string_view description() const override { return message_; }

 private:
  std::string message_;
};

std::shared_ptr<WordRule> word(std::string_view w, std::string message) {
  return std::make_shared<WordRule>(w, std::move(message));
}

// Keeps the order in which the group returns its lints, which the merge test depends on.
std::vector<std::string> messages(LintGroup& group, const Document& doc) {
  std::vector<std::string> out;
  for (const Lint& l : group.lint(doc)) out.push_back(l.message);
  return out;
}

TEST(LintGroupRegistry, ANameIsRegisteredOnceAcrossAllThreeMaps) {
  LintGroup group = lint_group_new();
  EXPECT_TRUE(group.add_chunk_rule("Rule", word("a", "first")));
  EXPECT_FALSE(group.add_sentence_rule("Rule", word("a", "second")));
  EXPECT_FALSE(group.add_plain_rule("Rule", std::make_unique<PlainRule>("third")));
  // The list gets one item per refused registration, so two refusals of the same name appear
  // twice.
  EXPECT_EQ(group.duplicate_names(), (std::vector<std::string>{"Rule", "Rule"}));
  // The first registration stays in place; later ones neither replace it nor land in another map.
  EXPECT_EQ(group.chunk_rules().at("Rule")->description(), "first");
  EXPECT_TRUE(group.sentence_rules().empty());
  EXPECT_TRUE(group.config().entries().empty());  // registration configures nothing
  EXPECT_EQ(group.description(), "A collection of linters that can be run as one.");
}

TEST(LintGroupRegistry, OnlyAnExplicitOnRunsARule) {
  const Document doc = document_from_plain_text("a");
  LintGroup group = lint_group_new();
  group.add_chunk_rule("Rule", word("a", "found"));
  EXPECT_TRUE(messages(group, doc).empty());
  // Unset behaves like Off. The closing On checks that a rule comes back after having been
  // disabled.
  for (RuleState state : {RuleState::On, RuleState::Off, RuleState::Unset, RuleState::On}) {
    lint_config_set(group.config(), "Rule", state);
    EXPECT_EQ(messages(group, doc).size(), state == RuleState::On ? 1u : 0u);
  }
  // Replacing the configuration discards the earlier On entry. The rule stays registered but has
  // no state, so it does not run.
  group = lint_group_with_config(std::move(group), LintGroupConfig{});
  EXPECT_TRUE(messages(group, doc).empty());
}

TEST(LintGroupRegistry, SetAllTouchesOnlyRegisteredNames) {
  LintGroup group = lint_group_new();
  group.add_chunk_rule("A", word("a", "a"));
  group.add_plain_rule("B", std::make_unique<PlainRule>("b"));
  lint_config_set(group.config(), "Elsewhere", RuleState::On);
  lint_group_set_all(group, RuleState::On);
  EXPECT_TRUE(lint_config_is_enabled(group.config(), "A"));
  EXPECT_TRUE(lint_config_is_enabled(group.config(), "B"));
  lint_group_set_all(group, RuleState::Unset);
  EXPECT_FALSE(lint_config_is_enabled(group.config(), "A"));
  // Setting Unset removes an entry instead of storing a third value. "A" and "B" are gone, and
  // what remains is the one name that is not registered in this group.
  EXPECT_EQ(group.config().size(), 1u);
  EXPECT_TRUE(lint_config_is_enabled(group.config(), "Elsewhere"));
}

TEST(LintGroupRegistry, MergeReplacesWithinAMapKindAndCarriesOnAndOffEntries) {
  const Document doc = document_from_plain_text("a");
  LintGroup group = lint_group_new();
  group.add_plain_rule("Plain", std::make_unique<PlainRule>("old plain"));
  group.add_chunk_rule("Both", word("a", "chunk"));
  lint_config_set(group.config(), "Plain", RuleState::On);
  lint_config_set(group.config(), "Both", RuleState::On);
  lint_config_set(group.config(), "Kept", RuleState::On);

  LintGroup other = lint_group_new();
  other.add_plain_rule("Plain", std::make_unique<PlainRule>("new plain"));
  // Here "Both" is a plain rule, while the receiving group holds a chunk rule of that name. The
  // kinds differ, so the merge keeps the two side by side.
  other.add_plain_rule("Both", std::make_unique<PlainRule>("plain of both"));
  lint_config_set(other.config(), "Kept", RuleState::Unset);  // skipped
  lint_config_set(other.config(), "Plain", RuleState::Off);
  lint_group_merge(group, std::move(other));

  // An Unset in the incoming configuration does not overwrite the state already held.
  EXPECT_EQ(group.config().state_of("Kept"), RuleState::On);
  EXPECT_EQ(group.config().state_of("Plain"), RuleState::Off);
  // The merge brought an Off for "Plain", so it has to be switched on again before its replacement
  // can show up in the output.
  lint_config_set(group.config(), "Plain", RuleState::On);
  // Both maps hold "Both": the plain rule's lints come before the chunk rule's.
  EXPECT_EQ(messages(group, doc), (std::vector<std::string>{"plain of both", "chunk", "new plain"}));
}

TEST(LintGroupRegistry, ANestedGroupRunsWhenItsNameIsOnAndThenByItsOwnConfiguration) {
  const Document doc = document_from_plain_text("a b");
  LintGroup inner = lint_group_new();
  inner.add_chunk_rule("A", word("a", "inner a"));
  inner.add_chunk_rule("B", word("b", "inner b"));
  // "B" is left without a state, so it serves as the rule that must stay silent even when the
  // family runs.
  lint_config_set(inner.config(), "A", RuleState::On);
  LintGroup outer = lint_group_new();
  lint_group_add_group(outer, "Family", std::move(inner));
  // The outer group has no entry for "Family" yet, so the inner On for "A" has no effect.
  EXPECT_TRUE(messages(outer, doc).empty());
  // This sets "Family" in the outer configuration and does not reach into the inner one, which is
  // why "inner b" is absent below.
  lint_group_set_all(outer, RuleState::On);
  EXPECT_EQ(messages(outer, doc), (std::vector<std::string>{"inner a"}));
}

TEST(WendleRuleList, HoldsEverySourceWithFamiliesAsNestedGroupsAllSwitchedOn) {
  LintGroup list = wendle_rule_list();
  size_t top = 0;
  std::set<std::string> families;
  for (const WendleSource& s : wendle_sources()) {
    if (s.family.empty()) {
      ++top;
      EXPECT_TRUE(list.chunk_rules().count(s.name) || list.sentence_rules().count(s.name)) << s.name;
    } else {
      // The set reduces the many members of a family to one name, which must match one nested
      // group.
      families.insert(std::string(s.family));
    }
  }
  // The loop proved that each source without a family is registered. Equal totals add the reverse:
  // the list holds no chunk or sentence rule beyond those sources.
  EXPECT_EQ(list.chunk_rules().size() + list.sentence_rules().size(), top);
  EXPECT_EQ(list.plain_rules().size(), families.size());
  for (const std::string& family : families) {
    EXPECT_TRUE(list.plain_rules().count(family)) << family;
    EXPECT_TRUE(lint_config_is_enabled(list.config(), family)) << family;
  }
  // Checks that a rule whose pattern has to reach across punctuation was placed among the sentence
  // rules. An empty source table is let through.
  if (wendle_sources().size() > 0 && list.sentence_rules().count("IncludingButNotLimitedToPunctuation") == 0)
    ADD_FAILURE() << "IncludingButNotLimitedToPunctuation should be a sentence rule";
  EXPECT_TRUE(list.duplicate_names().empty());

  // A family member's finding comes out of its family.
  const std::vector<Lint> lints = list.lint(document_from_plain_text("So may of us came."));
  // An ASSERT because the next line indexes the list, which must not happen when it is empty.
  ASSERT_EQ(lints.size(), 1u);
  EXPECT_EQ(lints[0].message, "Did you mean `many of us`?");
}

// Matches the constructor type of the plain column of a row; the function below matches the
// expression column. Neither uses its inputs, so an empty RuleInputs is enough in these tests.
std::unique_ptr<Linter> plain_row_rule(const RuleInputs&) { return std::make_unique<PlainRule>("plain"); }
std::shared_ptr<const ExprLinter> expr_row_rule(const RuleInputs&) { return word("a", "expr"); }

TEST(RuleRows, EachRowGoesIntoItsMapAndARepeatedNameKeepsTheFirstRule) {
  const RuleRow rows[] = {
      {"Plain", RuleMap::Plain, &plain_row_rule, nullptr, "plain"},
      {"Expr", RuleMap::Chunk, nullptr, &expr_row_rule, "expr"},
      {"Plain", RuleMap::Chunk, nullptr, &expr_row_rule, "expr"},
  };
  LintGroup group = lint_group_new();
  // Rows are added in order. The third one asks for a chunk rule but reuses the name "Plain", so
  // it is refused and recorded as a duplicate, and the plain rule from the first row stays.
  lint_group_add_rule_rows(group, rows, RuleInputs{});
  EXPECT_EQ(group.plain_rules().size(), 1u);
  EXPECT_TRUE(group.plain_rules().contains("Plain"));
  EXPECT_TRUE(group.chunk_rules().contains("Expr"));
  EXPECT_FALSE(group.chunk_rules().contains("Plain"));
  EXPECT_EQ(group.duplicate_names(), std::vector<std::string>{"Plain"});
}

TEST(RuleRows, ARowWithoutTheConstructorOfItsMapIsAFaultNamingTheRow) {
  // The row asks for the chunk map but fills the column of the plain constructor, leaving the one
  // that is needed null.
  const RuleRow rows[] = {{"Broken", RuleMap::Chunk, &plain_row_rule, nullptr, "broken"}};
  LintGroup group = lint_group_new();
  try {
    lint_group_add_rule_rows(group, rows, RuleInputs{});
    // FAIL leaves the test at once, so the checks below run only after the expected error was
    // caught.
    FAIL() << "no FatalError";
  } catch (const FatalError& error) {
    // The message has to carry the rule name, so that someone editing a long table can find the
    // row at fault.
    EXPECT_NE(std::string(error.what()).find("Broken"), std::string::npos);
  }
  // The fault is raised before anything is registered under that name.
  EXPECT_FALSE(group.contains("Broken"));
}

TEST(RuleRows, EveryFamilyOnTheListHasADistinctName) {
  std::set<std::string_view> names;
  // insert reports false in its second member when the name was already in the set, so a repeated
  // family name fails at the point where it is met.
  for (const RuleFamily& family : rule_families()) EXPECT_TRUE(names.insert(family.name).second) << family.name;
}

}  // namespace
