#include "lib/base/command_table.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace mq {
namespace {

constexpr std::size_t kMaxNameLength = 64;

struct Table {
  std::vector<CommandEntry> entries;
  // Entries by name length: selection branches on the length and then
  // compares whole names only among those of that length.
  std::array<std::vector<const CommandEntry*>, kMaxNameLength + 1> by_length;
};

Table build_table() {
  Table table;
  table.entries.reserve(64);
  for (std::span<const CommandEntry> area : command_tables()) {
    for (const CommandEntry& entry : area) {
      for (const CommandEntry& existing : table.entries) {
        if (std::strcmp(existing.name, entry.name) == 0) {
          // Two tables claim one command: a build fault, never a choice.
          std::fprintf(stderr, "mossquill: the command %s is listed twice\n", entry.name);
          std::abort();
        }
      }
      table.entries.push_back(entry);
    }
  }
  for (const CommandEntry& entry : table.entries) {
    const std::size_t len = std::strlen(entry.name);
    if (len <= kMaxNameLength) table.by_length[len].push_back(&entry);
  }
  return table;
}

const Table& table() {
  static const Table t = build_table();
  return t;
}

}  // namespace

std::span<const CommandEntry> command_table() { return table().entries; }

const CommandEntry* find_command(std::string_view name) {
  if (name.size() > kMaxNameLength) return nullptr;
  for (const CommandEntry* entry : table().by_length[name.size()]) {
    if (std::memcmp(entry->name, name.data(), name.size()) == 0) return entry;
  }
  return nullptr;
}

}  // namespace mq
