#pragma once
// Rename, delete into Recently Deleted, and restore. Each move is recorded in
// the version history; a move whose commit fails is undone.
#include <filesystem>
#include <string>
#include <vector>

#include "lib/base/reply_records.h"

namespace mq::storage {

using mq::DeletedFile;

std::filesystem::path trash_dir(const std::filesystem::path& workspace, bool create);
bool is_valid_trash_id(std::string_view id);
DeletedFile read_deleted_metadata(const std::filesystem::path& item_folder);
// Parses the compact metadata record; throws the reader's message.
DeletedFile parse_deleted_metadata(std::string_view text);

void rename_file(const std::string& dir, const std::string& old_name, const std::string& new_name);
void delete_file(const std::string& dir, const std::string& name);
std::vector<DeletedFile> list_deleted_files(const std::string& dir);
void restore_deleted_file(const std::string& dir, const std::string& id);

}  // namespace mq::storage
