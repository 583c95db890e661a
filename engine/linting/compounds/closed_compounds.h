// The closed-compound table: a compound written apart ("any body") and the
// closed form, which is the rule's name in lower case. Each row becomes one
// `ClosedCompoundLinter`.
#pragma once

#include <span>
#include <string_view>

#include "engine/lint_group/lint_group.h"

namespace parsel {

struct ClosedCompoundRow {
  std::string_view name;
  std::string_view wrong[2];  // the second may be empty
};

std::span<const ClosedCompoundRow> closed_compound_rows();
// Every row as a plain rule, all switched on.
LintGroup closed_compound_rules_new();

}  // namespace parsel
