// The one explicit list of the files of rows that the curated set walks.
// There is no registration by static initialisers: a file not on the list is
// not in the set.
#pragma once

#include <span>
#include <string_view>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

// One file of registration rows. `family` is the folder the file sits in
// (engine/linting/FAMILY/), named by what its rules check; `name` is the file.
struct RuleFamily {
  std::string_view family;
  std::string_view name;
  std::span<const RuleRow> (*rows)();
};

// Every file of rows, in registration order.
std::span<const RuleFamily> rule_families();

}  // namespace parsel
