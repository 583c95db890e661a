#include "grammar/quiet_trim.h"

#include <utility>

#include "lib/base/runtime.h"

namespace mq {

QuietTrim::QuietTrim(std::chrono::steady_clock::duration quiet, std::function<void()> trim)
    : quiet_(quiet), trim_(std::move(trim)) {}

void QuietTrim::check_started() {
  std::lock_guard lock(mutex_);
  ++running_;
}

void QuietTrim::check_finished(Runtime& runtime) {
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    --running_;
    last_finished_ = std::chrono::steady_clock::now();
    pending_ = true;
    post = !std::exchange(waiting_, true);
  }
  wake_.notify_all();
  if (!post) return;
  // Refused once shutdown has begun: the process is ending, nothing to trim.
  if (!runtime.post_blocking([this, stop = runtime.stop_token()] { wait_and_trim(stop); })) {
    std::lock_guard lock(mutex_);
    waiting_ = false;
  }
}

void QuietTrim::wait_and_trim(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (wake_.wait(lock, stop, [this] { return pending_ && running_ == 0; }) && !stop.stop_requested()) {
    const auto due = last_finished_ + quiet_;
    if (std::chrono::steady_clock::now() < due) {
      // A check that ends meanwhile moves the spell on; checked again at due.
      wake_.wait_until(lock, stop, due, [] { return false; });
      continue;
    }
    pending_ = false;
    lock.unlock();
    try {
      trim_();
    } catch (...) {
      // Nothing was given back; the next quiet spell tries again.
    }
    lock.lock();
    // A check that ended during the trim wants a spell of its own.
    if (!pending_) break;
  }
  waiting_ = false;
}

}  // namespace mq
