/*
 * Keeps one process-wide folder path behind a mutex: set_current_workspace replaces it, and
 * current_workspace_dir copies it out and tests it again on each call.
 */
#include "assets/current_workspace.h"

#include <sys/stat.h>

#include "assets/asset_error.h"
#include "lib/storage/paths.h"

namespace mq::assets {

CurrentWorkspace& current_workspace() {
  static CurrentWorkspace state;
  return state;
}

void set_current_workspace(const std::string& dir) {
  // Runs before the lock is taken; if it throws, the earlier folder stays in place.
  std::filesystem::path canonical = storage::ensure_workspace_dir(dir);
  auto& state = current_workspace();
  std::lock_guard<std::mutex> hold(state.lock);
  state.path = std::move(canonical);
}

std::filesystem::path current_workspace_dir() {
  std::optional<std::filesystem::path> path;
  {
    auto& state = current_workspace();
    std::lock_guard<std::mutex> hold(state.lock);
    path = state.path;
  }
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail_asset(no_workspace_error());
  return *path;
}

}  // namespace mq::assets
