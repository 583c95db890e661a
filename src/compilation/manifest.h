#pragma once
// src/compilation: turning chosen documents of a writing folder into one
// manuscript, and the commands that export it.
//
// The manuscript a folder names in "mossquill-manifest.json": reading it
// within its limits, and the checks shared with the page's own choices.

#include <optional>
#include <string>
#include <variant>

#include "lib/base/reply_records.h"

namespace mq::compilation {

inline constexpr const char* kManifestName = "mossquill-manifest.json";
inline constexpr std::uint64_t kManifestByteLimit = 262144;
inline constexpr std::size_t kTitleCharLimit = 200;
inline constexpr std::size_t kDocumentCountLimit = 2000;

// Nothing when the folder has no manifest. Throws the sentence the page shows.
std::optional<CompilationManifest> read_manifest(const std::string& dir);

// Parses the manifest's text (no validation). Throws the JSON reader's description.
CompilationManifest parse_manifest(std::string_view text);

// Empty when valid, else the first problem's sentence.
std::optional<std::string> validate_manifest(const CompilationManifest& manifest);

}  // namespace mq::compilation
