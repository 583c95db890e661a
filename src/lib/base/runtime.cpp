#include "lib/base/runtime.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace mq {

class ThreadPool;

namespace {

// Every pool of the process, for the fork handlers below.
struct Pools {
  std::mutex mutex;
  std::vector<ThreadPool*> all;
};

Pools& pools() {
  // Never destroyed: a pool may still go away while the process exits.
  static Pools* const pools = new Pools;
  return *pools;
}

void add_pool(ThreadPool* pool);
void remove_pool(ThreadPool* pool);

}  // namespace

// A pool that keeps `core` threads and grows up to `cap` when every thread is
// busy, so a job that waits (a task waiting for blocking work, a dialog)
// never keeps queued jobs from starting. Extra threads retire when idle.
class ThreadPool {
 public:
  ThreadPool(std::string name, std::size_t core, std::size_t cap) : name_(std::move(name)), core_(core), cap_(cap) {
    add_pool(this);
  }

  ~ThreadPool() {
    remove_pool(this);
    shutdown();
  }

  bool submit(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(job));
    // Each idle thread takes one job; more jobs than that need a thread
    // more, or a job waiting on another queued one could wait for ever.
    if (queue_.size() > idle_ && live_ < cap_) {
      ++live_;
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error&) {
        --live_;  // out of threads: the ones there will get to it
        if (live_ == 0) {
          queue_.pop_back();
          return false;
        }
      }
    }
    wake_.notify_one();
    return true;
  }

  // A fork copies the pool as it is at that moment: its lock perhaps held by
  // one of its threads, and a count of threads, idle or busy, that the child
  // does not have. So the lock is held across the fork, and the child's copy
  // starts with no threads: work given to it there starts threads of the
  // child's own. Jobs the parent had queued stay the parent's; the child
  // neither runs them nor destroys them.
  void before_fork() { mutex_.lock(); }
  void after_fork_in_parent() { mutex_.unlock(); }
  void after_fork_in_child() {
    new std::deque<std::function<void()>>(std::move(queue_));
    queue_.clear();
    live_ = current_pool_ == this ? 1 : 0;  // the forking thread, when it is one of ours
    idle_ = 0;
    // Waits of threads that are gone must not hold up a notification.
    new (&wake_) std::condition_variable;
    new (&ended_) std::condition_variable;
    mutex_.unlock();
  }

  // Stops taking jobs, lets the queued ones run, and waits for every
  // thread to end (unless called from one of them).
  void shutdown() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    if (on_pool_thread_) return;
    ended_.wait(lock, [this] { return live_ == 0; });
  }

 private:
  void run() {
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    on_pool_thread_ = true;
    current_pool_ = this;
    std::unique_lock lock(mutex_);
    for (;;) {
      if (queue_.empty()) {
        if (stopping_) break;
        ++idle_;
        const bool extra = live_ > core_;
        bool woke = true;
        if (extra) {
          woke = wake_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_ || !queue_.empty(); });
        } else {
          wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        }
        --idle_;
        if (!woke && queue_.empty()) break;  // an idle extra thread retires
        continue;
      }
      auto job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      try {
        job();
      } catch (...) {
        // A job reports through its own channel; nothing may escape a thread.
      }
      lock.lock();
    }
    --live_;
    ended_.notify_all();
  }

  std::string name_;
  std::size_t core_, cap_;
  std::mutex mutex_;
  std::condition_variable wake_, ended_;
  std::deque<std::function<void()>> queue_;
  static thread_local bool on_pool_thread_;
  static thread_local const ThreadPool* current_pool_;
  std::size_t live_ = 0, idle_ = 0;
  bool stopping_ = false;
};

thread_local bool ThreadPool::on_pool_thread_ = false;
thread_local const ThreadPool* ThreadPool::current_pool_ = nullptr;

namespace {

void before_fork() {
  Pools& p = pools();
  p.mutex.lock();
  for (ThreadPool* pool : p.all) pool->before_fork();
}

void after_fork_in_parent() {
  Pools& p = pools();
  for (ThreadPool* pool : p.all) pool->after_fork_in_parent();
  p.mutex.unlock();
}

void after_fork_in_child() {
  Pools& p = pools();
  for (ThreadPool* pool : p.all) pool->after_fork_in_child();
  p.mutex.unlock();
}

void add_pool(ThreadPool* pool) {
  static std::once_flag handlers;
  std::call_once(handlers, [] { pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child); });
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  p.all.push_back(pool);
}

void remove_pool(ThreadPool* pool) {
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  std::erase(p.all, pool);
}

std::size_t worker_count() {
  const unsigned n = std::thread::hardware_concurrency();
  return n < 2 ? 2 : n;
}
}  // namespace

Runtime::Runtime()
    : workers_(std::make_unique<ThreadPool>("mq-worker", worker_count(), 64)),
      blocking_(std::make_unique<ThreadPool>("mq-blocking", 0, 512)) {}

Runtime::~Runtime() { shutdown(); }

Runtime& Runtime::shared() {
  // Never destroyed: tasks may still be finishing while the process exits.
  static Runtime* runtime = new Runtime();
  return *runtime;
}

bool Runtime::spawn(std::function<void()> task) { return workers_->submit(std::move(task)); }

void Runtime::submit_blocking(std::function<void()> job) {
  if (!blocking_->submit(std::move(job))) throw RuntimeShutdown();
}

bool Runtime::post_blocking(std::function<void()> job) { return blocking_->submit(std::move(job)); }

void Runtime::shutdown() {
  stop_.request_stop();
  workers_->shutdown();
  blocking_->shutdown();
}

}  // namespace mq
