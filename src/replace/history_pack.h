#pragma once
// The history of a replace: the checkpoint of the earlier texts, and the
// closing auto-save built while the documents are written, its objects
// (new texts, trees, commit) stored as one pack instead of a flushed file
// each, and HEAD moved to it once the caller has flushed the file system.
#include <cstdint>
#include <filesystem>
#include <git2.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::replace {

// The blob ids git gives the texts, worked out side by side.
std::vector<git_oid> blob_ids(const std::vector<std::string_view>& texts);

// The named checkpoint of the documents' earlier texts on top of HEAD, HEAD
// moved to it, all of it on disk; texts the history lacks are stored in one
// flushed pack first. Returns the commit's id; throws the failure text.
std::string commit_replace_checkpoint(const std::filesystem::path& workspace, const std::vector<std::string>& paths,
                                      const std::vector<std::string_view>& texts, const std::vector<git_oid>& ids,
                                      const std::string& label, std::int64_t now);

// The auto-save of the new texts on top of HEAD, as commit_auto_save makes
// it for a replace (ending its burst), written as one pack that is not yet
// flushed. Throws the failure text.
struct PreparedSave {
  git_oid commit{};
  git_oid parent{};
  std::filesystem::path pack;
};
PreparedSave prepare_replace_save(const std::filesystem::path& workspace, const std::vector<std::string>& paths,
                                  const std::vector<std::string_view>& texts, const std::vector<git_oid>& ids,
                                  std::int64_t now);
// Flushes the prepared pack, then moves HEAD from its parent to it (on disk
// too); throws the failure text, HEAD as it was.
void publish_replace_save(const std::filesystem::path& workspace, const PreparedSave& save);

}  // namespace mq::replace
