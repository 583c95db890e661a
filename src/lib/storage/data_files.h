#pragma once
// The two per-folder data files in ".mossquill": opaque text of at most
// 1 MiB, every change guarded by the revision the caller last saw.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace mq::storage {

inline constexpr std::uint64_t kDataFileLimit = 1048576;

struct WorkspaceDataRead {
  bool present = false;
  std::optional<std::string> content;
  std::optional<std::string> revision;
  std::optional<std::string> problem;  // "too_large" or "not_utf8"
};

struct WorkspaceDataWrite {
  bool conflict = false;
  std::optional<std::string> revision;
};

std::mutex& workspace_data_lock();
bool is_workspace_data_name(std::string_view name);
std::string data_revision(std::string_view bytes);
// none when the file is absent.
std::optional<std::string> current_data_revision(const std::filesystem::path& data_dir, const std::string& name);

WorkspaceDataRead read_workspace_data_file(const std::filesystem::path& workspace, const std::string& name);
WorkspaceDataWrite write_workspace_data_file(const std::filesystem::path& workspace, const std::string& name,
                                             const std::string& content, const std::optional<std::string>& expected);
WorkspaceDataWrite delete_workspace_data_file(const std::filesystem::path& workspace, const std::string& name,
                                              const std::optional<std::string>& expected);

// The commands' work: folder check (and the mutation guard for the writers).
WorkspaceDataRead read_workspace_data(const std::string& dir, const std::string& name);
WorkspaceDataWrite write_workspace_data(const std::string& dir, const std::string& name, const std::string& content,
                                        const std::optional<std::string>& expected);
WorkspaceDataWrite delete_workspace_data(const std::string& dir, const std::string& name,
                                         const std::optional<std::string>& expected);

std::string to_json(const WorkspaceDataRead& read);
std::string to_json(const WorkspaceDataWrite& write);

}  // namespace mq::storage
