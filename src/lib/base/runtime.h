#pragma once
// The asynchronous runtime: worker threads that run command tasks, and a
// separate pool for blocking work (files, dialogs, decoding, locks that wait).
//
//   ctx.runtime.spawn([call = std::move(call)] { ... });           // a task
//   auto path = ctx.runtime.run_blocking([&] { return dialog(); }); // from a task
//
// `run_blocking` runs the function on the blocking pool, waits for it and
// gives its result or rethrows its exception. Both pools grow on demand (up
// to a cap) so a task that waits never starves the others; idle extra
// threads retire. Created on first use by `Runtime::shared()`.
//
// After `shutdown()` begins (or when no thread can be started at all),
// `spawn` drops the task and answers false, and `run_blocking` throws
// `RuntimeShutdown` with the runtime's one-line description.
//
// Long-lived work on the pools (a waiter, a loop serving others) watches
// `stop_token()`: it is requested as shutdown begins, and such work ends on
// it, so shutdown's wait for the pools is not held up by it.

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <type_traits>

namespace mq {

class RuntimeShutdown : public std::runtime_error {
 public:
  RuntimeShutdown() : std::runtime_error("A task was cancelled because the runtime is shutting down.") {}
};

class ThreadPool;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& shared();

  // Runs `task` on a worker thread. An exception escaping the task is
  // swallowed (tasks must reply through their own resolver).
  // False (task dropped) once shutdown has begun.
  bool spawn(std::function<void()> task);

  template <class F>
  auto run_blocking(F&& fn) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    auto job = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
    std::future<R> result = job->get_future();
    submit_blocking([job] { (*job)(); });
    return result.get();
  }

  // Runs `job` on the blocking pool without waiting for it (work split over
  // several threads); false (job dropped) once shutdown has begun. An
  // exception escaping the job is swallowed.
  bool post_blocking(std::function<void()> job);

  // Stops accepting work and joins every thread once queued work has run.
  // Requests `stop_token()` first.
  void shutdown();

  // Requested once shutdown has begun.
  std::stop_token stop_token() const { return stop_.get_token(); }

 private:
  void submit_blocking(std::function<void()> job);
  std::unique_ptr<ThreadPool> workers_;
  std::unique_ptr<ThreadPool> blocking_;
  std::stop_source stop_;
};

}  // namespace mq
