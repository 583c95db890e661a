/*
 * Takes an exclusive flock on the workspace's lock file in the constructor, polling until a
 * deadline; the lock lasts as long as the descriptor in fd_ stays open.
 */
#include "lib/storage/folder_lock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"

namespace mq::storage {

FolderWriteLock::FolderWriteLock(const std::filesystem::path& workspace) {
  std::optional<std::filesystem::path> data;
  try {
    data = workspace_data_dir(workspace, true);
  } catch (const StorageError&) {
    return;
  }
  if (!data) return;
  fd_.reset(::open((*data / "write.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666));
  if (!fd_) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFolderLockWaitMs);
  // Polls without blocking because a blocking flock has no timeout.
  while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    // An interrupted call is retried at once, without a sleep or a deadline check.
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      fd_.reset();  // a file system without locks: write as before
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // Only a lock still held elsewhere at the deadline makes the constructor throw.
      fd_.reset();
      fail("Another program is still writing to this folder; the change was not made. Try again.");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace mq::storage
