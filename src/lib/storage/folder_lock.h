#pragma once
// The writers' lock between processes: an advisory lock on
// ".mossquill/write.lock", held from a writer's revision check to the end of
// its rename and commit, so a second window or instance working on the same
// folder cannot slip a write in between.
#include <filesystem>

#include "lib/storage/unique_fd.h"

namespace mq::storage {

inline constexpr int kFolderLockWaitMs = 10000;

class FolderWriteLock {
 public:
  // Waits for the lock; after kFolderLockWaitMs fails with a sentence. A
  // folder whose ".mossquill" cannot hold the lock file is written unlocked
  // (the history reports that folder's fault on its own).
  explicit FolderWriteLock(const std::filesystem::path& workspace);

 private:
  UniqueFd fd_;
};

}  // namespace mq::storage
