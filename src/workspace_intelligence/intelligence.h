#pragma once
// src/workspace_intelligence: the scan of a writing folder for entity notes
// (front matter), wiki links and the mentions of entity names, reported with
// diagnostics in one IntelligenceReport. Reads only; keeps nothing between
// calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "lib/base/reply_records.h"

namespace mq::intelligence {

using mq::EntityMention;
using mq::EntityRecord;
using mq::IntelligenceDiagnostic;
using mq::IntelligenceReport;
using mq::WikiBacklink;

inline constexpr std::size_t kMaxFiles = 2000;
inline constexpr std::uint64_t kMaxFileBytes = 2097152;
inline constexpr std::uint64_t kMaxTotalBytes = 67108864;
inline constexpr std::size_t kMaxEntities = 500;
inline constexpr std::size_t kMaxAliases = 20;
inline constexpr std::size_t kMaxNameChars = 200;
inline constexpr std::size_t kMaxBacklinks = 5000;
inline constexpr std::size_t kMaxPhrases = 2000;
inline constexpr std::size_t kMaxMentions = 10000;
inline constexpr std::size_t kMaxDiagnostics = 1000;

struct ScannedFile {
  std::string path;
  std::string content;
  std::optional<YAML::Node> front_matter;
  std::uint64_t body_start_line = 1;
};

using Diagnostics = std::vector<IntelligenceDiagnostic>;

IntelligenceDiagnostic make_diagnostic(std::optional<std::string> file, std::optional<std::uint64_t> line,
                                       std::string kind, std::string message);
IntelligenceDiagnostic file_diagnostic(const std::string& file, std::string kind, std::string message);
// The only way into the report: dropped silently once 1000 are held.
void push_diagnostic(Diagnostics& list, IntelligenceDiagnostic diagnostic);

// The command's work: resolve the folder, walk it, scan.
IntelligenceReport scan_intelligence_task(const std::string& dir);
// dir as the page sent it; files as the walk listed them. Never fails.
IntelligenceReport run_intelligence_scan(const std::string& dir, std::vector<std::string> files);

// Front matter and entities.
struct FrontMatter {
  std::optional<YAML::Node> value;
  std::uint64_t body_start_line = 1;
  std::optional<std::string> error;
};
FrontMatter read_front_matter(std::string_view content);
std::vector<EntityRecord> index_entities(const std::vector<ScannedFile>& files, Diagnostics& diagnostics);

// A body line outside fenced code; blanked has inline code overwritten with spaces.
struct ScanLine {
  std::string_view text;
  std::uint64_t number = 0;
  std::string_view blanked;
};
// Calls `visit` for each body line of the document in order; the views live
// only for the call.
void for_each_scan_line(const ScannedFile& file, const std::function<void(const ScanLine&)>& visit);
std::vector<ScanLine> collect_scan_lines(const ScannedFile& file, std::vector<std::string>& storage);

// Resolution of wiki-link targets against the scan's file list, with the
// lookups by name indexed once per scan.
class WikiTargetIndex {
 public:
  explicit WikiTargetIndex(const std::vector<std::string>& files);
  // A path of the list, or one of "unresolved", "ambiguous", "invalid".
  struct Result {
    const std::string* path = nullptr;
    const char* reason = nullptr;
  };
  Result resolve(std::string_view target) const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};
std::vector<WikiBacklink> collect_backlinks(const std::vector<ScannedFile>& files,
                                            const std::vector<std::string>& file_list, Diagnostics& diagnostics);

std::vector<EntityMention> collect_mentions(const std::vector<ScannedFile>& files,
                                            const std::vector<EntityRecord>& entities, Diagnostics& diagnostics);

// The byte ranges of the line's wiki links, "[[" to the next "]]" included,
// found as collect_backlinks finds them (an escaped "[[" opens none).
std::vector<std::pair<std::size_t, std::size_t>> wiki_link_spans(std::string_view blanked);

// The context of a hit as cut_snippet gives it, except that a cut that would
// fall inside a word moves to that word's edge (never into the hit), so the
// snippet shows whole words.
std::string snippet_at_words(std::string_view line, std::size_t start, std::size_t end);

// Shared text helpers.
std::size_t count_chars(std::string_view valid_utf8);
// The full lower-case mapping of a string (with the word-final sigma rule).
std::string lower_string(std::string_view text);

}  // namespace mq::intelligence
