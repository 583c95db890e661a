#pragma once
// Independent per-file work (resolving, reading, hashing a document) spread
// over a few threads: most of its time is the file system's, and a few
// requests in flight at once keep it busy.
#include <algorithm>
#include <cstddef>

#include "common/share_out.h"

namespace mq::replace {

inline constexpr unsigned kParallelReads = 4;

// Calls work(i) once for every i below count, on up to kParallelReads
// threads (the caller's among them; one for a short list). `work` must not
// throw: it records its own failures.
template <class F>
void for_each_in_parallel(std::size_t count, F&& work) {
  const std::size_t threads = std::min<std::size_t>(kParallelReads, (count + 15) / 16);
  parsel::share_out(count, threads > 0 ? threads - 1 : 0, [&](std::size_t) { return work; });
}

}  // namespace mq::replace
