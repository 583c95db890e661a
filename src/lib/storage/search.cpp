#include "lib/storage/search.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include "common/case_mapping.h"
#include "lib/base/runtime.h"
#include "lib/storage/documents.h"
#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/text_match.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

// The search that is the newest: its id, and how many calls with that id
// are still running. A smaller id is refused only while the newest runs (it
// was overtaken on its way here); once the newest has answered, whatever
// comes next is the newest, whatever its id, so no id can hold the searches
// after it off for good.
struct Newest {
  std::mutex mutex;
  std::uint64_t id = 0;
  std::size_t running = 0;
  // Raised whenever another search becomes the newest: a running search
  // compares it with its own to learn it was superseded.
  std::atomic<std::uint64_t> generation{0};
};

Newest& newest() {
  static Newest state;
  return state;
}

// The search's generation, or none when a newer search is running.
std::optional<std::uint64_t> announce(std::uint64_t request_id) {
  Newest& state = newest();
  std::lock_guard hold(state.mutex);
  if (state.running > 0 && request_id < state.id) return std::nullopt;
  if (state.running == 0 || request_id != state.id) {
    state.id = request_id;
    state.running = 0;
    state.generation.fetch_add(1);
  }
  ++state.running;
  return state.generation.load();
}

void finish(std::uint64_t generation) {
  Newest& state = newest();
  std::lock_guard hold(state.mutex);
  if (state.generation.load() == generation && state.running > 0) --state.running;
}

bool superseded(std::uint64_t generation) { return newest().generation.load() != generation; }

// Ends the search's turn as the newest on every path out of it.
struct Announced {
  std::uint64_t generation;
  ~Announced() { finish(generation); }
};

void search_document(const std::string& name, const std::string& text, const std::string& query, std::size_t limit,
                     std::vector<SearchHit>& hits) {
  std::vector<std::size_t> line_starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') line_starts.push_back(i + 1);

  const std::size_t first_hit = hits.size();
  if (limit == 0) return;
  for_each_folded_match(text, query, [&](const FoldedMatch& match) {
    const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), match.byte_start);
    const std::size_t line_number = static_cast<std::size_t>(after - line_starts.begin());
    const std::size_t line_start = *(after - 1);
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    const std::string_view line(text.data() + line_start, line_end - line_start);
    const std::size_t rel_start = match.byte_start >= line_start ? match.byte_start - line_start : 0;
    const std::size_t rel_end = match.byte_end >= line_start ? match.byte_end - line_start : 0;
    hits.push_back(
        SearchHit{name, line_number, cut_snippet(line, rel_start, rel_end), match.utf16_start, match.utf16_end});
    return hits.size() - first_hit < limit;
  });
}

// One document's outcome: its hits (up to the whole answer's limit; the
// answer takes as many as it still needs), or the search was superseded
// before it, or reading it failed in a way that must fail the search.
struct DocumentResult {
  bool done = false;
  bool superseded = false;
  std::exception_ptr failure;
  std::vector<SearchHit> hits;
};

// The documents are read and searched on several threads, in order of their
// names as far as the threads go; the answer takes them in that order, so it
// is the one a single thread would give. Threads keep at most `window`
// documents ahead of the answer, so a search that fills its hits early
// wastes little. Shared with the helper threads, which may start after the
// search has ended.
struct FolderSearch {
  fs::path root;  // the writing folder, checked once
  std::string folded_query;
  std::unique_ptr<FoldedFinder> finder;
  std::uint64_t generation = 0;
  std::vector<std::string> names;
  std::vector<DocumentResult> results;
  std::size_t window = 0;
  SearchReadHook on_read;

  std::mutex mutex;
  std::condition_variable taken_done;    // the document the answer waits for is done
  std::condition_variable window_moved;  // the answer took a document, or the search ended
  std::size_t next = 0;                  // the next document to claim
  std::size_t taken = 0;                 // documents the answer has taken
  bool ended = false;

  bool claimable() const { return !ended && next < names.size() && next < taken + window; }

  void search_one(std::size_t index, DocumentResult& out) const {
    if (superseded(generation)) {
      out.superseded = true;
      return;
    }
    const std::string& name = names[index];
    ResolvedPath resolved;
    try {
      resolved = resolve_in_workspace(root, name, true);
    } catch (const StorageError&) {
      return;
    }
    struct stat st;
    if (::stat(resolved.full.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxSearchedFileBytes)
      return;
    std::string text;
    try {
      // As read_file_bytes reads, without the attributes a save needs.
      struct stat opened;
      const auto fd = open_regular_file(resolved.full, opened, false);
      text = read_to_end(fd->get(), static_cast<std::size_t>(-1), static_cast<std::size_t>(opened.st_size));
    } catch (const StorageError&) {
      return;
    }
    if (on_read) on_read(name);
    if (!parsel::is_valid_utf8(text)) return;
    // Most documents hold no hit: look for one before folding the whole
    // text with its offset maps.
    if (!finder->found_in(text)) return;
    search_document(name, text, folded_query, kMaxSearchHits, out.hits);
  }

  // Claims and searches documents while there are any to claim; with
  // `until`, stops once that document is done. Called with the lock held.
  void work(std::unique_lock<std::mutex>& lock, const std::size_t* until) {
    while (!(until && results[*until].done)) {
      if (!claimable()) {
        if (!until) return;
        taken_done.wait(lock);
        continue;
      }
      const std::size_t index = next++;
      lock.unlock();
      DocumentResult result;
      try {
        search_one(index, result);
      } catch (...) {
        result.failure = std::current_exception();
      }
      lock.lock();
      result.done = true;
      results[index] = std::move(result);
      if (index == taken) taken_done.notify_one();
    }
  }

  void help() {
    std::unique_lock lock(mutex);
    for (;;) {
      work(lock, nullptr);
      if (ended || next >= names.size()) return;
      window_moved.wait(lock, [this] { return claimable() || ended || next >= names.size(); });
    }
  }
};

std::size_t search_threads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores, 1, 8);
}

}  // namespace

std::uint64_t latest_search_request() {
  Newest& state = newest();
  std::lock_guard hold(state.mutex);
  return state.id;
}

std::vector<SearchHit> search_files(const std::string& dir, const std::string& query, std::uint64_t request_id,
                                    const SearchReadHook& on_read) {
  const std::optional<std::uint64_t> generation = announce(request_id);
  if (!generation) return {};
  const Announced announced{*generation};
  const fs::path root = ensure_workspace_dir(dir);
  std::vector<std::string> names = walk_workspace(root, root, 0);
  sort_document_names(names);
  if (query.empty()) return {};
  if (parsel::count_scalars(query) > kMaxQueryChars)
    fail("Search query exceeds the " + std::to_string(kMaxQueryChars) + " character limit");

  auto search = std::make_shared<FolderSearch>();
  fold_case_into(query, search->folded_query);
  if (search->folded_query.empty()) return {};
  search->finder = std::make_unique<FoldedFinder>(search->folded_query);
  search->root = root;
  search->generation = *generation;
  search->on_read = on_read;
  search->names = std::move(names);
  search->results.resize(search->names.size());
  const std::size_t threads = std::min(search_threads(), search->names.size());
  search->window = 4 * threads;
  // The helpers come from the blocking pool; this thread works too, so the
  // search goes on (on one thread) when none can be had.
  for (std::size_t k = 1; k < threads; ++k)
    if (!mq::Runtime::shared().post_blocking([search] { search->help(); })) break;

  std::vector<SearchHit> hits;
  std::unique_lock lock(search->mutex);
  auto end_search = [&] {
    search->ended = true;
    search->window_moved.notify_all();
  };
  for (std::size_t index = 0; index < search->names.size(); ++index) {
    search->work(lock, &index);
    DocumentResult& result = search->results[index];
    search->taken = index + 1;
    search->window_moved.notify_one();
    if (result.superseded) {
      end_search();
      return {};
    }
    if (result.failure) {
      end_search();
      std::rethrow_exception(result.failure);
    }
    const std::size_t room = kMaxSearchHits - hits.size();
    const std::size_t take = std::min(room, result.hits.size());
    std::move(result.hits.begin(), result.hits.begin() + static_cast<std::ptrdiff_t>(take), std::back_inserter(hits));
    result.hits = {};
    if (hits.size() >= kMaxSearchHits) break;
  }
  end_search();
  return hits;
}

}  // namespace mq::storage
