#pragma once
// CurrentWorkspace: the writing folder the page named for image requests.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace mq::assets {

struct CurrentWorkspace {
  std::mutex lock;  // held only to copy or replace the path
  std::optional<std::filesystem::path> path;
};

CurrentWorkspace& current_workspace();

// Checks and stores the folder; throws the folder check's sentence.
void set_current_workspace(const std::string& dir);
// The stored folder when it is still a directory; AssetFailure no_workspace otherwise.
std::filesystem::path current_workspace_dir();

}  // namespace mq::assets
