#pragma once
// Searching every document of the writing folder, ignoring letter case.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/reply_records.h"

namespace mq::storage {

using mq::SearchHit;

inline constexpr std::size_t kMaxSearchHits = 200;
inline constexpr std::size_t kMaxQueryChars = 256;
inline constexpr std::uint64_t kMaxSearchedFileBytes = 2097152;

// The largest request id any search has announced; only ever raised.
std::atomic<std::uint64_t>& latest_search_request();

std::vector<SearchHit> search_files(const std::string& dir, const std::string& query, std::uint64_t request_id);

}  // namespace mq::storage
