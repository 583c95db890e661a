#pragma once
// The lock order of every document writer: the mutation guard (refused with
// "locked" while an update is installed), then workspace_write_lock, then the
// folder's lock between processes; released in reverse order on every path.
#include <filesystem>
#include <mutex>

#include "update_lock/update_lock.h"
#include "lib/storage/folder_lock.h"
#include "lib/storage/history.h"

namespace mq::storage {

class WriterLocks {
 public:
  explicit WriterLocks(const std::filesystem::path& workspace)
      : guard_(mq::acquire_mutation_guard()), lock_(workspace_write_lock()), folder_(workspace) {}

 private:
  mq::MutationGuard guard_;
  std::unique_lock<std::mutex> lock_;
  FolderWriteLock folder_;
};

}  // namespace mq::storage
