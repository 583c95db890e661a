// The group of rule-language rules, built from the embedded source table:
// every top-level source as a rule of its own, every family as a nested group
// of its members registered under the family's name, every name switched on.
#pragma once

#include <memory>
#include <string_view>

#include "engine/lint_group/lint_group.h"

namespace parsel {

class WendleLinter;

LintGroup wendle_rule_list();

// Compiles the source and adds it as a sentence rule when its scope says so,
// else as a chunk rule. A source that does not compile is a fault of the
// program's own data: FatalError with the error's text.
void add_wendle_rule(LintGroup& group, std::string_view name, std::string_view source);

bool lint_group_add_wendle_chunk_rule(LintGroup& group, std::string_view name,
                                      std::shared_ptr<const WendleLinter> rule);
bool lint_group_add_wendle_sentence_rule(LintGroup& group, std::string_view name,
                                         std::shared_ptr<const WendleLinter> rule);

}  // namespace parsel
