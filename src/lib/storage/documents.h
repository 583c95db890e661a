#pragma once
// src/lib/storage: the writing folder on disk: documents, history, trash,
// search, data files, and the safe writes under them.
//
// Listing, loading and saving the documents of a writing folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "lib/base/reply_records.h"
#include "lib/storage/paths.h"
#include "lib/storage/revisions.h"

namespace mq::storage {

using mq::LoadedFile;
using mq::SaveResult;
using mq::WriteOutcome;

inline constexpr int kMaxWalkDepth = 20;

// Document names below folder, relative to root, in listing order.
std::vector<std::string> walk_workspace(const fs::path& root, const fs::path& folder, int depth);
// Stable sort by the full Unicode lower-case form, compared as UTF-8 bytes.
void sort_document_names(std::vector<std::string>& names);

std::vector<std::string> get_files(const std::string& dir);
std::string load_file(const std::string& dir, const std::string& name);
LoadedFile load_file_with_revision(const std::string& dir, const std::string& name);
WriteOutcome save_file(const std::string& dir, const std::string& name, const std::string& content);
SaveResult save_file_with_revision(const std::string& dir, const std::string& name, const std::string& content,
                                   const std::optional<std::string>& expected_revision, bool force);
std::optional<std::string> resolve_workspace_file(const std::string& workspace, const std::string& path);

// The document as it is on disk before a write.
struct CurrentFile {
  std::string bytes;
  FileStamp stamp;
  bool read_only = false;
};
// Whether the writer made the file at path (with these mode bits) read-only:
// no write bit for anyone, or none for this user. Such a file is never written.
bool is_read_only(const fs::path& path, mode_t mode);
// The refusal for writing such a file: "Cannot save {relative} because it is read-only".
std::string read_only_refusal(std::string_view relative);

// None when the file does not exist; throws for anything but a regular file.
std::optional<CurrentFile> read_current_file(const fs::path& path);

enum class WriteKind { replace, create_only };
// Writes atomically, takes the new revision from the written file and makes
// the auto-save commit (a failure of which becomes history_warning). With
// create_only an existing file is never replaced: none when one appeared.
// The caller holds the mutation guard and workspace_write_lock.
// A read-only document is refused. current is the file as the caller read it
// under the same locks; the short form reads it.
std::optional<WriteOutcome> write_with_revision(const ResolvedPath& path, const std::string& content, WriteKind kind,
                                                const std::optional<CurrentFile>& current);
std::optional<WriteOutcome> write_with_revision(const ResolvedPath& path, const std::string& content,
                                                WriteKind kind = WriteKind::replace);

// Creates the missing folders above file; throws the system's text.
void make_parent_dirs(const fs::path& file);

// The whole file; throws the system's text ("not found" included).
std::string read_file_bytes(const fs::path& path);
// The whole file, or none when it does not exist.
std::optional<std::string> read_file_if_exists(const fs::path& path);

}  // namespace mq::storage
