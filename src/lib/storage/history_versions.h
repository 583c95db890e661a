#pragma once
// Reading the version history: the versions of one document, the text of one
// version, and restoring a version as a new document.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/storage/documents.h"
#include "lib/storage/paths.h"

namespace mq::storage {

using mq::HistoryEntry;

std::vector<HistoryEntry> list_history(const std::string& dir, const std::string& name);
std::string read_blob_at_commit(const ResolvedPath& path, const std::string& commit_id);
std::string read_version(const std::string& dir, const std::string& name, const std::string& commit_id);
WriteOutcome restore_version_as_copy(const std::string& dir, const std::string& name, const std::string& commit_id,
                                     const std::string& new_name);

}  // namespace mq::storage
