#include "lib/storage/search.h"

#include <algorithm>
#include <sys/stat.h>

#include "engine/case_mapping.h"
#include "lib/storage/documents.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/text_match.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

void announce(std::uint64_t request_id) {
  auto& latest = latest_search_request();
  std::uint64_t seen = latest.load();
  while (seen < request_id && !latest.compare_exchange_weak(seen, request_id)) {
  }
}

bool superseded(std::uint64_t request_id) { return request_id < latest_search_request().load(); }

void search_document(const std::string& name, const std::string& text, const std::string& query, std::size_t limit,
                     std::vector<SearchHit>& hits) {
  const FoldedText folded = fold_case_with_offsets(text);
  std::vector<std::size_t> line_starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') line_starts.push_back(i + 1);

  const std::size_t first_hit = hits.size();
  std::size_t from = 0;
  while (hits.size() - first_hit < limit) {
    const std::size_t a = folded.folded.find(query, from);
    if (a == std::string::npos) break;
    const std::size_t b = a + query.size();
    from = b;
    const std::uint32_t u_start = folded.utf16_start[a];
    const std::uint32_t u_end = folded.utf16_end[b];
    const std::uint32_t b_start = folded.byte_start[a];
    const std::uint32_t b_end = folded.byte_end[b];
    if (u_start == kNoBoundary || u_end == kNoBoundary || b_start == kNoBoundary || b_end == kNoBoundary) continue;
    const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), b_start);
    const std::size_t line_number = static_cast<std::size_t>(after - line_starts.begin());
    const std::size_t line_start = *(after - 1);
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    const std::string_view line(text.data() + line_start, line_end - line_start);
    const std::size_t rel_start = b_start >= line_start ? b_start - line_start : 0;
    const std::size_t rel_end = b_end >= line_start ? b_end - line_start : 0;
    hits.push_back(SearchHit{name, line_number, cut_snippet(line, rel_start, rel_end), u_start, u_end});
  }
}

}  // namespace

std::atomic<std::uint64_t>& latest_search_request() {
  static std::atomic<std::uint64_t> latest{0};
  return latest;
}

std::vector<SearchHit> search_files(const std::string& dir, const std::string& query, std::uint64_t request_id) {
  announce(request_id);
  if (superseded(request_id)) return {};
  const fs::path root = ensure_workspace_dir(dir);
  std::vector<std::string> names = walk_workspace(root, root, 0);
  sort_document_names(names);
  if (query.empty()) return {};
  if (parsel::count_scalars(query) > kMaxQueryChars)
    fail("Search query exceeds the " + std::to_string(kMaxQueryChars) + " character limit");

  std::string folded_query;
  fold_case_into(query, folded_query);
  std::vector<SearchHit> hits;
  std::string folded_only;
  for (const std::string& name : names) {
    if (superseded(request_id)) return {};
    ResolvedPath resolved;
    try {
      resolved = resolve_workspace_path(dir, name, true);
    } catch (const StorageError&) {
      continue;
    }
    struct stat st;
    if (::stat(resolved.full.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxSearchedFileBytes)
      continue;
    std::string text;
    try {
      text = read_file_bytes(resolved.full);
    } catch (const StorageError&) {
      continue;
    }
    if (!parsel::is_valid_utf8(text) || folded_query.empty()) continue;
    // Most documents hold no hit: test the plain folded text before
    // building the offset maps.
    fold_case_into(text, folded_only);
    if (folded_only.find(folded_query) == std::string::npos) continue;
    search_document(name, text, folded_query, kMaxSearchHits - hits.size(), hits);
    if (hits.size() >= kMaxSearchHits) break;
  }
  return hits;
}

}  // namespace mq::storage
