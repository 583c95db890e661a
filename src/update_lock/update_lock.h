#pragma once
// src/update_lock: the lock that keeps file changes out while an update installs.
//
// The process-wide update lock. A reader-writer lock over no data that
// prefers writers, plus the `installing` flag. Every file-changing command
// takes a MutationGuard (the read side) for its whole run:
//
//   mq::MutationGuard guard = mq::acquire_mutation_guard();  // throws "locked"
//
// `begin_update_lock` / `end_update_lock` take the write side and raise or
// clear the flag. A waiting writer blocks new readers, so a stream of saves
// cannot delay an update past the holders already running. Lock order: the
// guard first, then the workspace write lock or the data lock.

#include <stdexcept>

namespace mq {

class UpdateLock;

// A held read side. Moved, never copied; released on destruction.
class MutationGuard {
 public:
  MutationGuard() = default;
  explicit MutationGuard(UpdateLock* lock) : lock_(lock) {}
  MutationGuard(MutationGuard&& other) noexcept : lock_(other.lock_) { other.lock_ = nullptr; }
  MutationGuard& operator=(MutationGuard&& other) noexcept;
  MutationGuard(const MutationGuard&) = delete;
  MutationGuard& operator=(const MutationGuard&) = delete;
  ~MutationGuard();

  bool held() const { return lock_ != nullptr; }
  void release();

 private:
  UpdateLock* lock_ = nullptr;
};

class UpdateLock {
 public:
  UpdateLock();
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;

  // Throws std::runtime_error("locked") while installing.
  MutationGuard acquire_guard();
  // Takes the write side (waits for every held guard), sets the flag, releases.
  void set_installing(bool installing);
  bool installing_for_test() const;
  // Whether a writer waits for (or holds) the write side: tests wait on it
  // instead of sleeping. It may take the read side for a moment itself.
  bool writer_waiting_for_test() const;

 private:
  friend class MutationGuard;
  void release_read();
  struct Impl;
  Impl* impl_;
};

// The one lock of the process.
UpdateLock& process_update_lock();

// acquire on the process lock; throws std::runtime_error("locked").
MutationGuard acquire_mutation_guard();

}  // namespace mq
