#pragma once
// Searching every document of the writing folder, ignoring letter case.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/base/reply_records.h"

namespace mq::storage {

using mq::SearchHit;

inline constexpr std::size_t kMaxSearchHits = 200;
inline constexpr std::size_t kMaxQueryChars = 256;
inline constexpr std::uint64_t kMaxSearchedFileBytes = 2097152;

// The request id of the newest search announced.
std::uint64_t latest_search_request();

// Called with a document's name once its text has been read, on the thread
// that read it (several threads read at once). Lets a test act part-way
// through a search.
using SearchReadHook = std::function<void(const std::string& name)>;

// Nothing once a newer request has been announced: a superseded search stops
// before its next document. A request whose id is smaller than that of a
// search still running answers nothing; once that search has answered, any
// id is searched again.
std::vector<SearchHit> search_files(const std::string& dir, const std::string& query, std::uint64_t request_id,
                                    const SearchReadHook& on_read = {});

}  // namespace mq::storage
