// The rules' home: the grammar rules, one file per rule family, each file
// ending in its registration rows, and the pieces those rules share. This
// header holds the shape of a row and the one explicit list of families
// that the curated set walks.
//
//   // in engine/linting/some_family.cpp, after the family's rules:
//   constexpr RuleRow kRows[] = {
//       {"SomeRule", RuleMap::Chunk, nullptr, &some_rule_new, "Flags ..."},
//   };
//   std::span<const RuleRow> some_family_rows() { return kRows; }
//
// and one line for the family in `kRuleFamilies` (rule_families.cpp). There
// is no registration by static initialisers: a family not on the list is
// not in the set.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/expr_linter/lint.h"
#include "engine/lint_group/lint_group.h"
#include "engine/spell/dictionary.h"
#include "engine/word_metadata.h"

namespace parsel {

// What a rule's constructor may take from the construction of the set.
struct RuleInputs {
  DictionaryHandle dictionary;
  DialectFlags dialect = DialectFlags::AMERICAN;
};

// The map a row's rule goes into: plain rules see the whole document,
// expression rules run on each chunk.
enum class RuleMap : uint8_t { Plain, Chunk };

// One registration. The constructor of the row's map is set, the other is
// null. `description` is the rule's own description text.
struct RuleRow {
  std::string_view name;
  RuleMap map;
  std::unique_ptr<Linter> (*plain)(const RuleInputs&);
  std::shared_ptr<const ExprLinter> (*expr)(const RuleInputs&);
  std::string_view description;
};

struct RuleFamily {
  std::string_view name;
  std::span<const RuleRow> (*rows)();
};

// Every family, in registration order.
std::span<const RuleFamily> rule_families();

// Builds and adds each row's rule in order. A name the group already holds
// keeps the rule it has; the new one is dropped and the name recorded as a
// duplicate (LintGroup::add_plain_rule). A row without the constructor of
// its map is a fault of the table: FatalError naming the row.
void lint_group_add_rule_rows(LintGroup& group, std::span<const RuleRow> rows, const RuleInputs& inputs);

}  // namespace parsel
