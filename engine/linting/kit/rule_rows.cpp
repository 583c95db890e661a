/*
 * Fills a lint group from a table of registration rows, handing every constructor the same inputs;
 * a row's map decides both which constructor is called and which of the group's maps receives the
 * result.
 */
#include "engine/linting/kit/rule_rows.h"

#include <string>

#include "engine/fatal_error.h"

namespace parsel {

void lint_group_add_rule_rows(LintGroup& group, std::span<const RuleRow> rows, const RuleInputs& inputs) {
  for (const RuleRow& row : rows) {
    // The map and the pointer are tested together, so a row with only the other map's constructor
    // set ends in the fatal branch.
    if (row.map == RuleMap::Plain && row.plain != nullptr) {
      group.add_plain_rule(row.name, row.plain(inputs));
    } else if (row.map == RuleMap::Chunk && row.expr != nullptr) {
      group.add_chunk_rule(row.name, row.expr(inputs));
    } else {
      fatal("The registration row " + std::string(row.name) + " has no constructor for its map.");
    }
  }
}

}  // namespace parsel
