#pragma once
// The full command table, assembled from per-area tables.
//
// Every area keeps its entries in one file of its own and declares them with
//   MQ_COMMAND_TABLE(area, entries)
// where `area` is one of the names below. Tables are collected in this fixed
// order; a later table's entry replaces an earlier entry of the same name:
//
//   placeholders  every one of the 53 commands with its argument shapes,
//                 rejecting "This feature is not available yet." (src/lib)
//   core          windows, diagnostics, update lock, settings export,
//                 proposal inbox, open URLs (src/lib)
//   storage       documents, history, search, images, data files (src/storage, src/assets)
//   grammar, compilation, ai, intelligence, replace   later areas
//
// So an area replaces its placeholders by defining its table; nobody edits
// another area's file. An area that is not linked in simply contributes
// nothing (the hooks are weak, and the link line names each area's anchor so
// that the static library's member is pulled in when it exists).
//
// The table is built once, on first use, and never changes afterwards.

#include <cstddef>
#include <span>

#include "lib/dispatcher.h"

namespace mq {

struct CommandTableRef {
    const CommandEntry* entries;
    std::size_t count;
};

// The finished table, one entry per name, in the order of first appearance.
std::span<const CommandEntry> command_table();

// Selection by the name-length rule: nothing allocated, no hash.
const CommandEntry* find_command(std::string_view name);

}  // namespace mq

#define MQ_COMMAND_TABLE_HOOK(area) mq_command_table_##area

// The anchor is what the link line names (-u): an unresolved anchor is no
// error, a defined one pulls the area's object out of the library.
#define MQ_COMMAND_TABLE(area, entries)                                                     \
    extern "C" const char mq_command_table_anchor_##area = 0;                               \
    extern "C" ::mq::CommandTableRef MQ_COMMAND_TABLE_HOOK(area)() {                        \
        return ::mq::CommandTableRef{entries, sizeof(entries) / sizeof((entries)[0])};       \
    }
