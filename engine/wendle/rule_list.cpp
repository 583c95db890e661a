/*
 * Compiles the embedded rule sources and gathers them into one lint group. wendle_rule_list walks
 * the table with a single index, first over the top-level entries and then family by family, and
 * hands the entries to add_wendle_rule, which compiles them and files them by scope. The walk
 * relies on the table's order; a top-level rule after a family, or a source that does not compile,
 * ends in a fatal error.
 */
#include "engine/wendle/rule_list.h"

#include <string>

#include "engine/base/fatal_error.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/source_table.h"

namespace parsel {

bool lint_group_add_wendle_chunk_rule(LintGroup& group, std::string_view name,
                                      std::shared_ptr<const WendleLinter> rule) {
  return group.add_chunk_rule(name, std::move(rule));
}

bool lint_group_add_wendle_sentence_rule(LintGroup& group, std::string_view name,
                                         std::shared_ptr<const WendleLinter> rule) {
  return group.add_sentence_rule(name, std::move(rule));
}

void add_wendle_rule(LintGroup& group, std::string_view name, std::string_view source) {
  WendleResult<std::shared_ptr<const WendleLinter>> compiled = wendle_compile_rule(source);
  if (const WendleError* error = wendle_error_of(compiled))
    fatal("The rule-language source " + std::string(name) +
          " does not compile: " + wendle_error_place_and_fault(*error));
  std::shared_ptr<const WendleLinter> rule = std::get<std::shared_ptr<const WendleLinter>>(std::move(compiled));
  // The scope is read here, before the pointer is moved away into one of the two calls.
  if (rule->scope() == RuleScope::Sentence)
    lint_group_add_wendle_sentence_rule(group, name, std::move(rule));
  else
    lint_group_add_wendle_chunk_rule(group, name, std::move(rule));
}

LintGroup wendle_rule_list() {
  LintGroup group = lint_group_new();
  const auto sources = wendle_sources();
  // The table lists the top-level rules first, then each family's members
  // together, in the order they are added.
  size_t i = 0;
  for (; i < sources.size() && sources[i].family.empty(); ++i) add_wendle_rule(group, sources[i].name, sources[i].text);
  while (i < sources.size()) {
    // Members of a family must be adjacent: families a, a, b, a would give two groups named a.
    const std::string_view family = sources[i].family;
    if (family.empty()) fatal("The embedded rule sources list a top-level rule after the families.");
    LintGroup members = lint_group_new();
    for (; i < sources.size() && sources[i].family == family; ++i)
      add_wendle_rule(members, sources[i].name, sources[i].text);
    // Done while members is still owned here; the next line moves it away.
    lint_group_set_all(members, RuleState::On);
    lint_group_add_group(group, family, std::move(members));
  }
  lint_group_set_all(group, RuleState::On);
  return group;
}

}  // namespace parsel
