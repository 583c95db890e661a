#pragma once
// Workspace-relative document paths: the checks every document command runs
// before it touches a file. Stateless; they read the file system afresh.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::storage {

namespace fs = std::filesystem;

struct ResolvedPath {
  fs::path workspace;    // canonical writing folder
  fs::path full;         // workspace joined with the components of relative
  std::string relative;  // exactly as the caller gave it
};

enum class DirPresence { absent, present };

fs::path ensure_workspace_dir(const std::string& dir);
std::string ensure_markdown_path(const std::string& relative);
ResolvedPath resolve_workspace_path(const std::string& dir, const std::string& relative, bool must_exist);
// The same within a writing folder ensure_workspace_dir has already checked
// (for work over many documents, which need not check the folder again).
ResolvedPath resolve_in_workspace(const fs::path& workspace, const std::string& relative, bool must_exist);
// Present for a real directory, absent when missing; throws for anything else.
DirPresence check_real_dir(const fs::path& path);
// The hidden data folder ".mossquill"; none only when it is missing and create is false.
std::optional<fs::path> workspace_data_dir(const fs::path& workspace, bool create);

// Splits a relative path at "/" and "\" into plain components; none when the
// path is empty, rooted, has a drive prefix, a leading "." or any "..".
std::optional<std::vector<std::string>> split_relative_path(std::string_view relative);
// True for a name git refuses in a tree as a name of its own folder
// (".git", "GIT~1", ".git. " and the like): a document below it can never be
// recorded in the history, nor brought back from Recently Deleted.
bool is_reserved_by_history(std::string_view component);
// Refuses document paths the history could not record and paths inside the
// app's own data folder ".mossquill". resolve_in_workspace runs it.
void check_document_components(const std::vector<std::string>& components);
// True when no component between separators is empty or ".".
bool has_only_plain_components(std::string_view relative);
// The extension rule of document names: exactly "md" in any ASCII case.
bool has_markdown_extension(std::string_view file_name);
// True when inner lies at or below outer, compared component by component.
bool path_is_within(const fs::path& inner, const fs::path& outer);
fs::path join_components(const fs::path& base, const std::vector<std::string>& components);
// realpath(3) as a path; throws the system's text.
fs::path canonical_or_throw(const fs::path& path);

}  // namespace mq::storage
