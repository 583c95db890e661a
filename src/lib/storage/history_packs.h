#pragma once
// Combining the history's packs. Each replace stores its objects as packs of
// their own; every read of the history looks through every pack, so once
// there are many they are written as one pack and the old ones removed.
#include <cstddef>
#include <filesystem>
#include <vector>

namespace mq::storage {

// More packs than this are combined.
inline constexpr std::size_t kMaxHistoryPacks = 32;

// The index files of the history's packs ("pack-*.idx" with their ".pack");
// none when the history has no pack folder.
std::vector<std::filesystem::path> history_pack_indexes(const std::filesystem::path& workspace);

// Writes every object of the history's packs into one new pack, checks that
// it holds each of them, then removes the packs it replaces. The caller holds
// the writer locks. False when there were fewer than two packs. Throws the
// failure text, the old packs left in place.
bool combine_history_packs(const std::filesystem::path& workspace);

// When the history holds more than kMaxHistoryPacks packs, combines them on
// the blocking pool under the writer locks, off the caller's path; one
// combination at a time per folder. A failure is left for the next time.
void combine_history_packs_when_many(const std::filesystem::path& workspace);

}  // namespace mq::storage
