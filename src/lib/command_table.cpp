/*
 * Merges the areas' command tables into one and answers look-ups by name. The first call of
 * command_table or find_command runs build_table, which calls the hooks in array order; later
 * calls read the same static table. Its entries vector owns the merged rows, and by_length holds
 * pointers into that vector.
 */
#include "lib/command_table.h"

#include <array>
#include <cstring>
#include <vector>

// Area hooks; each area defines its own with MQ_COMMAND_TABLE. Missing ones
// resolve to null.
#define MQ_DECLARE_HOOK(area) \
    extern "C" ::mq::CommandTableRef MQ_COMMAND_TABLE_HOOK(area)() __attribute__((weak));
MQ_DECLARE_HOOK(placeholders)
MQ_DECLARE_HOOK(core)
MQ_DECLARE_HOOK(storage)
MQ_DECLARE_HOOK(grammar)
MQ_DECLARE_HOOK(compilation)
MQ_DECLARE_HOOK(ai)
MQ_DECLARE_HOOK(intelligence)
MQ_DECLARE_HOOK(replace)
#undef MQ_DECLARE_HOOK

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
    using Hook = CommandTableRef (*)();
    const Hook hooks[] = {
        MQ_COMMAND_TABLE_HOOK(placeholders), MQ_COMMAND_TABLE_HOOK(core),
        MQ_COMMAND_TABLE_HOOK(storage),      MQ_COMMAND_TABLE_HOOK(grammar),
        MQ_COMMAND_TABLE_HOOK(compilation),  MQ_COMMAND_TABLE_HOOK(ai),
        MQ_COMMAND_TABLE_HOOK(intelligence), MQ_COMMAND_TABLE_HOOK(replace),
    };
    Table table;
    table.entries.reserve(64);
    for (Hook hook : hooks) {
        if (!hook) continue;
        const CommandTableRef ref = hook();
        for (std::size_t i = 0; i < ref.count; ++i) {
            const CommandEntry& entry = ref.entries[i];
            bool replaced = false;
            for (CommandEntry& existing : table.entries) {
                if (std::strcmp(existing.name, entry.name) == 0) {
                    // Overwriting in place keeps the position of the first appearance: rows A, B
                    // followed by a later B give A, new B.
                    existing = entry;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) table.entries.push_back(entry);
        }
    }
    // The index is filled only once entries is complete, because a push_back that reallocates
    // would leave these pointers dangling. Moving the Table out keeps them valid, as a moved
    // vector hands over its buffer; a copy would still point into the old one.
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
        // Both lengths are already equal here, so this compares whole names, and name needs no
        // terminating zero.
        if (std::memcmp(entry->name, name.data(), name.size()) == 0) return entry;
    }
    return nullptr;
}

}  // namespace mq
