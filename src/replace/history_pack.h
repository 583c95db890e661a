#pragma once
// The history of a replace: its checkpoint of the earlier texts and its
// closing auto-save are each built ahead and stored as one pack (new texts,
// trees, commit) instead of a flushed file per object; HEAD moves to each
// once its pack is on disk.
#include <cstdint>
#include <filesystem>
#include <git2.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/storage/history.h"

namespace mq::replace {

// The blob ids git gives the texts, worked out side by side.
std::vector<git_oid> blob_ids(const std::vector<std::string_view>& texts);

// A commit of the documents' texts on top of on (none: HEAD), HEAD left
// where it is:
// the texts the history lacks, the trees that change (libgit2 builds them in
// memory) and the commit, written as one pack by libgit2's pack builder,
// each of its files flushed before it is named.
// Throws the failure text.
struct PreparedCommit {
  git_oid commit{};
  std::optional<git_oid> parent;  // none: the first commit
  std::filesystem::path pack;
};
PreparedCommit prepare_history_commit(const std::filesystem::path& workspace, const std::vector<std::string>& paths,
                                      const std::vector<std::string_view>& texts, const std::vector<git_oid>& ids,
                                      const mq::storage::CommitIdentity& identity, const std::string& message,
                                      std::int64_t now, const std::optional<git_oid>& on = std::nullopt);
// Flushes the prepared commit's pack and its folder once more: cheap, as
// they are on disk already, and it reports a pack gone since. Throws the
// failure text.
void flush_prepared_commit(const PreparedCommit& prepared);
// Moves HEAD from `from` (none: unborn) to `to`, on disk before it returns;
// throws the failure text, HEAD as it was.
void move_history_head(const std::filesystem::path& workspace, const std::optional<git_oid>& from, const git_oid& to);
// After a crash between storing a replace's checkpoint and moving HEAD to
// it: moves HEAD there when HEAD is still the checkpoint's parent.
void adopt_checkpoint(const std::filesystem::path& workspace, const std::string& checkpoint);

}  // namespace mq::replace
