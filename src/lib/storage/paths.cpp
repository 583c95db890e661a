/*
 * Turns a caller's relative document name into a full path below the writing folder, or throws
 * StorageError. The name is first checked as text and split into components, which are then tested
 * against reserved folder names. Only then does resolve_in_workspace walk the components on disk,
 * relying on a folder that ensure_workspace_dir has already made canonical.
 */
#include "lib/storage/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "lib/storage/os_error.h"

namespace mq::storage {

namespace {

const char* const kRelativeOnly = "Only relative file paths are allowed";

// Matches "C:" as well as "c:notes", since only the first two bytes count.
bool is_drive_prefix(std::string_view component) {
  return component.size() >= 2 && component[1] == ':' &&
         ((component[0] >= 'A' && component[0] <= 'Z') || (component[0] >= 'a' && component[0] <= 'z'));
}

// Lowers only text, so prefix must be given in lower case. Bytes outside A to Z compare as they
// are.
bool starts_with_ascii_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool equals_ascii_ci(std::string_view text, std::string_view word) {
  return text.size() == word.size() && starts_with_ascii_ci(text, word);
}

}  // namespace

bool is_reserved_by_history(std::string_view component) {
  // git keeps its own folder out of every tree under each name a file
  // system may give it: any case, the short name, trailing dots and
  // spaces, and a stream name after ":".
  for (std::string_view reserved : {std::string_view(".git"), std::string_view("git~1")}) {
    if (!starts_with_ascii_ci(component, reserved)) continue;
    // For ".Git. " i runs from 4 to 6, the full size, so the name is reserved. For ".gitignore" it
    // stays at 4 on an "i", and the name is allowed.
    std::size_t i = reserved.size();
    while (i < component.size() && (component[i] == '.' || component[i] == ' ')) ++i;
    if (i == component.size() || component[i] == ':') return true;
  }
  return false;
}

// The list must not be empty, because front() is read unchecked; split_relative_path never returns
// an empty one.
void check_document_components(const std::vector<std::string>& components) {
  // Recently Deleted and the history live there; a document written there
  // would change them behind their backs.
  if (equals_ascii_ci(components.front(), ".mossquill"))
    fail("The .mossquill folder holds Mossquill's own data and cannot hold documents");
  // The last component, the document's own name, is left out: for "a/.git/b.md" only "a" and
  // ".git" are tested.
  for (std::size_t k = 0; k + 1 < components.size(); ++k)
    if (is_reserved_by_history(components[k]))
      fail("The folder name \"" + components[k] + "\" is reserved by the version history and cannot be used");
}

fs::path canonical_or_throw(const fs::path& path) {
  // With a null buffer realpath allocates the result, which must be freed here. It fails on a
  // missing path, so this works only for what already exists.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) throw_os_error(errno);
  fs::path result(resolved);
  std::free(resolved);
  return result;
}

std::optional<std::vector<std::string>> split_relative_path(std::string_view relative) {
  if (relative.empty()) return std::nullopt;
  // A zero byte would silently cut the name short in every system call.
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  if (relative.front() == '/' || relative.front() == '\\') return std::nullopt;
  std::vector<std::string> components;
  std::size_t start = 0;
  bool first = true;
  // For "a/b.md" start goes 0, 2, 7, and 7 is past the size of 6. After a trailing separator start
  // equals the size, which yields one last empty part that is skipped.
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (first && is_drive_prefix(part)) return std::nullopt;
    // Refused even where it would stay inside, as in "a/../b.md", so later steps can join
    // components without resolving them.
    if (part == "..") return std::nullopt;
    if (part == ".") {
      if (first) return std::nullopt;
      continue;
    }
    first = false;
    components.emplace_back(part);
  }
  if (components.empty()) return std::nullopt;
  return components;
}

bool has_markdown_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A name that is nothing but an extension, ".md", counts as having none.
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view ext = name.substr(dot + 1);
  return ext.size() == 2 && (ext[0] == 'm' || ext[0] == 'M') && (ext[1] == 'd' || ext[1] == 'D');
}

// Works on the path text alone, so links must be resolved beforehand. Comparing whole elements
// keeps "/a/bc" from counting as inside "/a/b".
bool path_is_within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Appending an absolute path with /= would replace the base; components from split_relative_path
// hold no separators, so each one extends it.
fs::path join_components(const fs::path& base, const std::vector<std::string>& components) {
  fs::path result = base;
  for (const auto& c : components) result /= c;
  return result;
}

fs::path ensure_workspace_dir(const std::string& dir) {
  fs::path canonical;
  try {
    // A zero byte would end the C string early and resolve a different folder. Throwing inside the
    // try gives this error the same "Invalid workspace: " prefix as a realpath failure.
    if (dir.find('\0') != std::string::npos) throw_os_error(EINVAL);
    canonical = canonical_or_throw(dir);
  } catch (const StorageError& e) {
    fail(std::string("Invalid workspace: ") + e.what());
  }
  struct stat st;
  if (::stat(canonical.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail("Workspace is not a directory");
  return canonical;
}

bool has_only_plain_components(std::string_view relative) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = relative.find_first_of("/\\", start);
    const std::string_view part = relative.substr(start, end == std::string_view::npos ? end : end - start);
    // An empty path, a doubled separator and a trailing one all give an empty part here.
    if (part.empty() || part == ".") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string ensure_markdown_path(const std::string& relative) {
  auto components = split_relative_path(relative);
  if (!components) fail(kRelativeOnly);
  // "a//b.md", "a/./b.md" and "b.md/" name a/b.md and b.md on disk, but the
  // history would record them under another name (or not at all).
  if (!has_only_plain_components(relative)) fail("Empty and \".\" components are not allowed in file paths");
  // back() is valid because a successful split holds at least one component.
  if (!has_markdown_extension(components->back())) fail("Only Markdown (.md) files are allowed");
  return relative;
}

ResolvedPath resolve_workspace_path(const std::string& dir, const std::string& relative, bool must_exist) {
  return resolve_in_workspace(ensure_workspace_dir(dir), relative, must_exist);
}

ResolvedPath resolve_in_workspace(const fs::path& workspace, const std::string& relative, bool must_exist) {
  ensure_markdown_path(relative);
  // Dereferenced without a test because ensure_markdown_path has just thrown for any path that
  // does not split.
  const auto components = *split_relative_path(relative);
  check_document_components(components);
  fs::path full = join_components(workspace, components);

  // Each level is examined with lstat, which reports a link itself and not its target. A single
  // stat of the full path would follow links in the middle unnoticed.
  fs::path running = workspace;
  bool walked = true;  // every component is there, and none is a link
  for (std::size_t k = 0; k < components.size(); ++k) {
    running /= components[k];
    struct stat st;
    if (::lstat(running.c_str(), &st) != 0) {
      const int err = errno;
      if (err == ENOENT) {
        if (must_exist) fail("File does not exist");
        // Nothing can exist below a missing component, so the walk ends here. For "a/b/c.md" with
        // no "b", the path is still returned when must_exist is false; no folder is created.
        walked = false;
        break;
      }
      throw_os_error(err);
    }
    if (S_ISLNK(st.st_mode)) fail("Symbolic links are not allowed in file paths");
    const bool last = k + 1 == components.size();
    if (last) {
      if (S_ISDIR(st.st_mode) && must_exist) fail("File does not exist");
    } else if (!S_ISDIR(st.st_mode)) {
      fail("A parent path is not a directory");
    }
  }

  // Below the checked (canonical) folder, components that are there and are
  // no links cannot lead out of it.
  struct stat st;
  // Succeeds only if the path appeared after the walk found a part missing. Since the walk did not
  // examine those parts, the real location is resolved and compared with the folder.
  if (!walked && ::stat(full.c_str(), &st) == 0) {
    fs::path canonical_doc = canonical_or_throw(full);
    if (!path_is_within(canonical_doc, workspace)) fail("File path escapes the workspace");
  }
  return ResolvedPath{workspace, full, relative};
}

// A link to a directory is refused too, because lstat does not follow it.
DirPresence check_real_dir(const fs::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return DirPresence::absent;
    throw_os_error(err);
  }
  if (S_ISDIR(st.st_mode)) return DirPresence::present;
  fail(".mossquill must be a real directory");
}

std::optional<fs::path> workspace_data_dir(const fs::path& workspace, bool create) {
  fs::path data = workspace / ".mossquill";
  if (check_real_dir(data) == DirPresence::present) return data;
  if (!create) return std::nullopt;
  if (::mkdir(data.c_str(), 0777) == 0) return data;
  const int err = errno;
  // Something else may have created the folder between the check and mkdir. A real directory is
  // then accepted as if it had been there from the start.
  if (err == EEXIST) {
    if (check_real_dir(data) == DirPresence::present) return data;
    fail(".mossquill must be a real directory");
  }
  throw_os_error(err);
}

}  // namespace mq::storage
