#pragma once
// Independent per-file work (resolving, reading, hashing a document) spread
// over a few threads: most of its time is the file system's, and a few
// requests in flight at once keep it busy.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace mq::replace {

inline constexpr unsigned kParallelReads = 4;

// Calls work(i) once for every i below count, on up to kParallelReads
// threads (the caller's among them; one for a short list). `work` must not
// throw: it records its own failures.
template <class F>
void for_each_in_parallel(std::size_t count, F&& work) {
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(kParallelReads, (count + 15) / 16));
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace mq::replace
