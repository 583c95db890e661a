// The shape of a rule's registration row and the step that builds a row's
// rule into a group. Each family file ends in its rules' examples and rows:
//
//   // in engine/linting/FAMILY/some_rules.cpp, after the rules:
//   constexpr RuleExample kSomeRuleExamples[] = {
//       {RuleExample::Corrects, "A text with the slip.", "A text without it."},
//       {RuleExample::Allows, "A text the rule leaves alone."},
//   };
//   constexpr RuleExample kOtherRuleExamples[] = {
//       {RuleExample::Flags, "A text with a doubtful word.", "doubtful word"},
//   };
//   constexpr RuleRow kRows[] = {
//       {"SomeRule", RuleMap::Chunk, nullptr, &some_rule_new, "Flags ...", SettingGroup::Style, kSomeRuleExamples},
//   };
//   std::span<const RuleRow> some_rules_rows() { return kRows; }
//
// and the rows function has one line in `kRuleFamilies` (rule_families.cpp).
// The row is the rule's one record: the settings entry the page shows is
// written from it, and tests/engine/rule_examples_test.cpp runs its examples.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/expr_linter/lint.h"
#include "engine/lint_group/lint_group.h"
#include "engine/spell/dictionary.h"
#include "engine/text/word_metadata.h"

namespace parsel {

// What a rule's constructor may take from the construction of the set.
struct RuleInputs {
  DictionaryHandle dictionary;
  DialectFlags dialect = DialectFlags::AMERICAN;
};

// The map a row's rule goes into: plain rules see the whole document,
// expression rules run on each chunk.
enum class RuleMap : uint8_t { Plain, Chunk };

// The groups the rule settings show their entries in, in the order shown
// (the labels and descriptions: default_settings.cpp).
enum class SettingGroup : uint8_t {
  ProperNouns,
  Initialisms,
  ClosedCompounds,
  Phrases,
  Capitalization,
  Punctuation,
  Numbers,
  Pronouns,
  Compounds,
  Spelling,
  Style,
  Grammar,
  WordChoice,
  Dialect,
  Misc,
  None,  // no entry of its own: a later alternative of a choice
};

// A text the row's rule is checked against (tests/engine/rule_examples_test):
// `Corrects` reads as `expected` once the rule's findings in `text` are
// accepted (one suggestion of each, until it finds nothing more); `Allows`
// draws no finding from `text`; `Flags`, for a rule whose findings offer
// nothing to accept, finds `expected`, the flagged words, in `text`. Every
// row shows what its rule does with a `Corrects` or a `Flags` example.
struct RuleExample {
  enum Kind : uint8_t { Corrects, Allows, Flags };
  Kind kind;
  std::string_view text;
  std::string_view expected = {};
};

// One registration: the rule and its settings entry. The constructor of the
// row's map is set, the other is null. `description` is the rule's own
// description text. The entry shows in `group`, starts as `state`, under
// `label` (empty: the name split into words). A choice among alternatives is
// declared on its first rule's row: `choice` holds the names joined by '|'
// (the row's own first, and the one selected), `label` the labels joined the
// same way; the other alternatives' rows have the group `None`.
struct RuleRow {
  std::string_view name;
  RuleMap map;
  std::unique_ptr<Linter> (*plain)(const RuleInputs&);
  std::shared_ptr<const ExprLinter> (*expr)(const RuleInputs&);
  std::string_view description;
  SettingGroup group = SettingGroup::None;
  std::span<const RuleExample> examples = {};
  RuleState state = RuleState::On;
  std::string_view label = {};
  std::string_view choice = {};
};

// Builds and adds each row's rule in order. A name the group already holds
// keeps the rule it has; the new one is dropped and the name recorded as a
// duplicate (LintGroup::add_plain_rule). A row without the constructor of
// its map is a fault of the table: FatalError naming the row.
void lint_group_add_rule_rows(LintGroup& group, std::span<const RuleRow> rows, const RuleInputs& inputs);

}  // namespace parsel
