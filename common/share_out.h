// Sharing a list of independent items (paragraph segments) out among
// threads, for the work of a long document that would keep one core busy
// while the others idle.
//
//   share_out(items.size(), helper_threads_for(items.size(), chars), [&](size_t worker) {
//     Scratch& mine = scratch[worker];              // one per worker, made beforehand
//     return [&](size_t k) { do_item(items[k], mine); };
//   });
//
// `make_worker(w)` is called once on each worker's own thread (w = 0 is the
// calling thread) and returns what does one item there; every item is done
// exactly once, by whichever worker takes it first. The first exception
// thrown stops the handing out and is rethrown here once all have stopped.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace parsel {

// Helpers (threads besides the caller's) worth starting for `items` items
// of `chars` characters in all: a thread costs far less than this much
// text's work, and no more than eight threads run.
inline size_t helper_threads_for(size_t items, uint64_t chars) {
  constexpr uint64_t kCharsPerThread = 12000;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min<size_t>({cores - 1, items > 0 ? items - 1 : 0, static_cast<size_t>(chars / kCharsPerThread), 7});
}

template <class MakeWorker>
void share_out(size_t items, size_t helpers, MakeWorker&& make_worker) {
  std::atomic<size_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  auto run = [&](size_t worker) {
    try {
      auto one = make_worker(worker);
      for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < items;) one(k);
    } catch (...) {
      std::lock_guard guard(failure_lock);
      if (!failure) failure = std::current_exception();
      next.store(items, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  // A thread that cannot be started leaves its share to the others.
  try {
    for (size_t w = 1; w <= helpers; ++w) threads.emplace_back(run, w);
  } catch (const std::system_error&) {
  }
  run(0);
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace parsel
