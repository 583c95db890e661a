#pragma once
// src/replace: one replacement across the documents of the writing folder:
// the plan (find the matches, with revisions), the apply behind a named
// history checkpoint (all or nothing, with rollback), and the undo from that
// checkpoint.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "lib/storage/paths.h"
#include "lib/storage/revisions.h"

namespace mq::replace {

inline constexpr std::size_t kMaxFindChars = 256;
inline constexpr std::size_t kMaxReplaceBytes = 4096;
inline constexpr std::uint64_t kMaxDocumentBytes = 2097152;
inline constexpr std::uint64_t kMaxTotalBytes = 67108864;
inline constexpr std::size_t kMaxPlanMatches = 2000;

struct ReplaceOptions {
  bool matchCase = false;
  bool wholeWord = false;
};

struct ReplaceSelection {
  std::string file;
  std::string revision;
  std::vector<std::uint64_t> matchIndexes;
};

struct UndoFile {
  std::string file;
  std::string revision;
};

struct ReplaceMatch {
  std::uint64_t line = 0;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::string snippet;
  std::uint64_t snippetFrom = 0;
  std::uint64_t snippetTo = 0;
};

struct ReplacePlanFile {
  std::string file;
  std::string revision;
  std::vector<ReplaceMatch> matches;
};

struct ReplacePlan {
  std::vector<ReplacePlanFile> files;
  bool truncated = false;
};

struct ReplaceFileOutcome {
  std::string file;
  std::string outcome;
  std::uint64_t replacements = 0;
  std::optional<std::string> newRevision;
  std::optional<std::string> error;
};

struct ReplaceOutcome {
  std::string status;
  std::vector<ReplaceFileOutcome> files;
  std::optional<std::string> checkpointId;
  std::optional<std::string> historyWarning;
  std::optional<std::string> reason;
};

// Matching, shared by plan and apply so both find the same matches in the
// same order.
void validate_find_text(std::string_view find);  // throws the sentence
// Ascending, non-overlapping [start, end) byte offsets into text (valid UTF-8).
std::vector<std::pair<std::size_t, std::size_t>> find_replace_matches(std::string_view text, std::string_view find,
                                                                      bool match_case, bool whole_word);
bool is_whole_word(std::string_view text, std::size_t start, std::size_t end);
// text with each of the ascending, non-overlapping spans replaced by replace.
std::string with_replacements(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                              std::string_view replace);
// The file's bytes, at most 2 MiB, and its attributes from the same
// descriptor; throws the failure text ("larger than 2 MiB").
std::string read_replace_source(const std::filesystem::path& path, struct stat* attributes = nullptr);

ReplacePlan plan_replace_in_workspace(const std::string& dir, const std::string& find, bool match_case,
                                      bool whole_word);
ReplaceOutcome apply_replace_in_workspace(const std::string& dir, const std::string& find, const std::string& replace,
                                          bool match_case, bool whole_word,
                                          const std::vector<ReplaceSelection>& selections);
ReplaceOutcome undo_replace_in_workspace(const std::string& dir, const std::string& checkpoint_id,
                                         const std::vector<UndoFile>& files);

std::string replace_control_chars(std::string_view text);
std::string shorten_for_label(std::string_view text);
std::string checkpoint_label(std::string_view find, std::string_view replace);

// One document to write, and what to write back if a later one fails.
struct WorkItem {
  mq::storage::ResolvedPath path;
  std::string earlier;
  std::string bytes;
  std::uint64_t replacements = 0;
};
struct WriteFailure {
  std::string file;
  std::string error;
  std::vector<std::string> not_put_back;
};
// Writes every item's bytes in order (each atomically, all flushed to disk
// together); at the first failure that item is "failed", the items before it
// hold their earlier bytes again ("reverted", or "revert_failed" when
// writing them back failed) and the items after it are never touched
// ("not_written"). before_flush runs once every new text is in its
// temporary, before the one flush, with stamps (the new files' attributes,
// for their revisions) filled in; before_placing runs after the flush,
// before the first document is replaced, and may throw: the temporaries are
// then removed and every document is left as it was.
std::optional<WriteFailure> write_replace_results(const std::vector<WorkItem>& items,
                                                  std::vector<ReplaceFileOutcome>& entries,
                                                  std::vector<mq::storage::FileStamp>* stamps = nullptr,
                                                  const std::function<void()>& before_flush = {},
                                                  const std::function<void()>& before_placing = {});

// JSON.
std::string to_json(const ReplacePlan& plan);
std::string to_json(const ReplaceOutcome& outcome);

}  // namespace mq::replace
