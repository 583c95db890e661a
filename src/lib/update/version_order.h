#pragma once
// Release versions as the update manifest writes them: "MAJOR.MINOR.PATCH"
// with an optional "v" in front and an optional "-prerelease" part
// (build metadata after "+" is ignored, as in semantic versioning).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::update {

struct ReleaseVersion {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
};

std::optional<ReleaseVersion> parse_release_version(std::string_view text);

// Negative, zero or positive as a orders before, with or after b.
int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b);

// True only when `offered` parses and is strictly newer than `running`.
bool is_newer_release(std::string_view offered, std::string_view running);

}  // namespace mq::update
