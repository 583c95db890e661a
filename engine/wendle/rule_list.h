// The group of rule-language rules, built from the embedded source table:
// every top-level source as a rule of its own, every family as a nested group
// of its members registered under the family's name, every name switched on.
#pragma once

#include <string_view>

#include "engine/linting/lint_group.h"

LintGroup wendle_rule_list();

// Compiles the source and adds it as a sentence rule when its scope says so,
// else as a chunk rule. A source that does not compile is a fault of the
// program's own data: FatalError with the error's text.
void add_wendle_rule(LintGroup& group, std::string_view name, std::string_view source);
