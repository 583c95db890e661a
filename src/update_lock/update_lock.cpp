#include "update_lock/update_lock.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>

namespace mq {

struct UpdateLock::Impl {
  pthread_rwlock_t lock;
  std::atomic<bool> installing{false};
};

UpdateLock::UpdateLock() : impl_(new Impl) {
  // glibc's default rwlock lets new readers pass a waiting writer, so a
  // steady stream of saves could keep an update waiting for ever. This kind
  // queues new readers behind a waiting writer. It is not recursive: a
  // holder must never ask for a second guard while it holds one.
  pthread_rwlockattr_t attr;
  pthread_rwlockattr_init(&attr);
  pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
  if (pthread_rwlock_init(&impl_->lock, &attr) != 0) std::abort();
  pthread_rwlockattr_destroy(&attr);
}

UpdateLock::~UpdateLock() {
  pthread_rwlock_destroy(&impl_->lock);
  delete impl_;
}

MutationGuard UpdateLock::acquire_guard() {
  pthread_rwlock_rdlock(&impl_->lock);
  if (impl_->installing.load()) {
    pthread_rwlock_unlock(&impl_->lock);
    throw std::runtime_error("locked");
  }
  return MutationGuard(this);
}

void UpdateLock::set_installing(bool installing) {
  pthread_rwlock_wrlock(&impl_->lock);
  impl_->installing.store(installing);
  pthread_rwlock_unlock(&impl_->lock);
}

bool UpdateLock::installing_for_test() const { return impl_->installing.load(); }

bool UpdateLock::writer_waiting_for_test() const {
  // This kind of lock refuses a new reader while a writer waits or holds it.
  if (pthread_rwlock_tryrdlock(&impl_->lock) != 0) return true;
  pthread_rwlock_unlock(&impl_->lock);
  return false;
}

void UpdateLock::release_read() { pthread_rwlock_unlock(&impl_->lock); }

MutationGuard& MutationGuard::operator=(MutationGuard&& other) noexcept {
  if (this != &other) {
    release();
    lock_ = other.lock_;
    other.lock_ = nullptr;
  }
  return *this;
}

MutationGuard::~MutationGuard() { release(); }

void MutationGuard::release() {
  if (lock_) {
    lock_->release_read();
    lock_ = nullptr;
  }
}

UpdateLock& process_update_lock() {
  static UpdateLock* lock = new UpdateLock();  // outlives every thread that may still hold a guard
  return *lock;
}

MutationGuard acquire_mutation_guard() { return process_update_lock().acquire_guard(); }

}  // namespace mq
