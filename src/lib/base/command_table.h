#pragma once
// The full command table: the areas' tables, joined in the order of one
// explicit list (src/lib/commands/command_list.cpp). Each command is in exactly
// one area's table, with its argument shape written once, in its wrapper. A
// name listed twice stops the program at first use.
//
// The table is built once, on first use, and never changes afterwards.

#include <span>
#include <string_view>

#include "lib/base/dispatcher.h"

namespace mq {

// The areas' tables, in order. Defined by the list above the areas.
std::span<const std::span<const CommandEntry>> command_tables();

// The finished table, one entry per name, in the order of the list.
std::span<const CommandEntry> command_table();

// Selection by the name-length rule: nothing allocated, no hash.
const CommandEntry* find_command(std::string_view name);

}  // namespace mq
