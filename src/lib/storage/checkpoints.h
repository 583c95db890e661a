#pragma once
// Named checkpoints: commits of their own, never amended by later saves.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/storage/commit_message.h"
#include "lib/storage/history_versions.h"

namespace mq::storage {

struct CheckpointFile {
  std::string path;
  std::string bytes;
};

std::string validate_checkpoint_name(std::string_view label);
// The new commit's id (40 hex digits). Callers hold the mutation guard and
// workspace_write_lock and have validated the label.
std::string commit_checkpoint(const std::filesystem::path& workspace, const std::vector<CheckpointFile>& files,
                              const std::string& label, std::int64_t now);

// A checkpoint commit's message: its subject and trailers.
std::string checkpoint_message(const std::string& label);
// The command's work: resolve, validate, lock, read the document, commit.
HistoryEntry create_history_checkpoint(const std::string& dir, const std::string& name, const std::string& label);

}  // namespace mq::storage
