// The scan's order of phases, its choice and reading of documents, and the
// one list of diagnostics with its cap.
#include <algorithm>
#include <sys/stat.h>

#include "common/case_mapping.h"
#include "common/utf8.h"
#include "lib/storage/documents.h"
#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/utf8.h"
#include "workspace_intelligence/intelligence.h"

namespace mq::intelligence {

namespace st = mq::storage;

// Turns a folder into one report: the walked paths are sorted, cut to the file limit and read one
// by one, then the kept documents go through entities, backlinks and mentions. Reading and these
// phases add to the same diagnostics list, which is sorted at the very end. A document that can't
// be read costs a diagnostic and is left out, while passing the total byte limit ends the reading
// but not the scan. Entities must be indexed before mentions, which search for their names.
IntelligenceDiagnostic make_diagnostic(std::optional<std::string> file, std::optional<std::uint64_t> line,
                                       std::string kind, std::string message) {
  return IntelligenceDiagnostic{std::move(file), line, std::move(kind), std::move(message)};
}

IntelligenceDiagnostic file_diagnostic(const std::string& file, std::string kind, std::string message) {
  return make_diagnostic(file, 1, std::move(kind), std::move(message));
}

void push_diagnostic(Diagnostics& list, IntelligenceDiagnostic diagnostic) {
  // The cap applies in order of arrival, before the final sort, so a full list loses what later
  // phases report even where that would sort first.
  if (list.size() < kMaxDiagnostics) list.push_back(std::move(diagnostic));
}

std::size_t count_chars(std::string_view valid_utf8) { return parsel::count_scalars(valid_utf8); }

std::string lower_string(std::string_view text) { return parsel::lowercase_word(text); }

namespace {

void sort_by_lower_path(std::vector<std::string>& files) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(files.size());
  // std::move is only a cast here, so the key is computed from f before the pair takes over its
  // string.
  for (std::string& f : files) keyed.emplace_back(lower_string(f), std::move(f));
  // Paths with equal keys, such as A.md and a.md, keep the order they came in.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  files.clear();
  for (auto& [key, file] : keyed) files.push_back(std::move(file));
}

enum class ReadResult { kept, skipped, byte_limit };

ReadResult read_one(const std::string& dir, const std::string& path, std::uint64_t& total,
                    std::vector<ScannedFile>& scanned, Diagnostics& diagnostics) {
  st::ResolvedPath resolved;
  try {
    resolved = st::resolve_workspace_path(dir, path, true);
  } catch (const std::exception& e) {
    push_diagnostic(diagnostics, make_diagnostic(path, std::nullopt, "readError", e.what()));
    return ReadResult::skipped;
  }
  std::string content;
  try {
    struct stat info;
    auto fd = st::open_regular_file(resolved.full, info, false);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
      push_diagnostic(diagnostics,
                      make_diagnostic(path, std::nullopt, "fileTooLarge", "File exceeds the 2097152 byte scan limit"));
      return ReadResult::skipped;
    }
    // Asking for one byte above the limit lets the check below tell a full 2097152 bytes, which
    // are accepted, from a longer document.
    content = st::read_to_end(fd->get(), kMaxFileBytes + 1, static_cast<std::size_t>(info.st_size));
  } catch (const std::exception& e) {
    push_diagnostic(diagnostics, make_diagnostic(path, std::nullopt, "readError", e.what()));
    return ReadResult::skipped;
  }
  // A document that grew past the limit while it was read is as too large.
  if (content.size() > kMaxFileBytes) {
    push_diagnostic(diagnostics,
                    make_diagnostic(path, std::nullopt, "fileTooLarge", "File exceeds the 2097152 byte scan limit"));
    return ReadResult::skipped;
  }
  if (auto problem = parsel::find_utf8_problem(content)) {
    push_diagnostic(diagnostics, make_diagnostic(path, std::nullopt, "readError", st::utf8_problem_message(*problem)));
    return ReadResult::skipped;
  }
  FrontMatter front = read_front_matter(content);
  if (front.error) push_diagnostic(diagnostics, file_diagnostic(path, "invalidFrontmatter", *front.error));
  // The sum is tested after adding, so exactly 67108864 bytes pass. The document that crosses the
  // limit isn't kept, though an error in its front matter has already been reported.
  total += content.size();
  if (total > kMaxTotalBytes) {
    push_diagnostic(diagnostics, make_diagnostic(std::nullopt, std::nullopt, "workspaceByteLimit",
                                                 "Workspace scan was limited to 67108864 bytes"));
    return ReadResult::byte_limit;
  }
  scanned.push_back(ScannedFile{path, std::move(content), std::move(front.value), front.body_start_line});
  return ReadResult::kept;
}

bool diagnostic_before(const IntelligenceDiagnostic& a, const IntelligenceDiagnostic& b) {
  // An entry without a file sorts before those with one, so the workspace-wide limits lead the
  // list.
  if (a.file != b.file) {
    if (!a.file) return true;
    if (!b.file) return false;
    return *a.file < *b.file;
  }
  if (a.line != b.line) {
    if (!a.line) return true;
    if (!b.line) return false;
    return *a.line < *b.line;
  }
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.message < b.message;
}

}  // namespace

IntelligenceReport run_intelligence_scan(const std::string& dir, std::vector<std::string> files) {
  Diagnostics diagnostics;
  sort_by_lower_path(files);
  if (files.size() > kMaxFiles) {
    // Cutting after the sort makes the choice depend on the paths, not on the order of the walk,
    // except between equal keys.
    files.resize(kMaxFiles);
    push_diagnostic(diagnostics, make_diagnostic(std::nullopt, std::nullopt, "workspaceFileLimit",
                                                 "Workspace scan was limited to 2000 Markdown files"));
  }

  std::vector<ScannedFile> scanned;
  std::uint64_t total = 0;
  for (const std::string& path : files)
    if (read_one(dir, path, total, scanned, diagnostics) == ReadResult::byte_limit) break;

  IntelligenceReport report;
  report.entities = index_entities(scanned, diagnostics);
  // Links resolve against files, not scanned, so a link can point to a listed document that wasn't
  // read, but not to one cut by the file limit.
  report.wikiBacklinks = collect_backlinks(scanned, files, diagnostics);
  report.entityMentions = collect_mentions(scanned, report.entities, diagnostics);
  std::stable_sort(diagnostics.begin(), diagnostics.end(), diagnostic_before);
  report.diagnostics = std::move(diagnostics);
  return report;
}

IntelligenceReport scan_intelligence_task(const std::string& dir) {
  const st::fs::path root = st::ensure_workspace_dir(dir);
  // Unlike in read_one, nothing here turns an exception into a diagnostic, so one thrown while the
  // folder is resolved or walked reaches the caller.
  return run_intelligence_scan(dir, st::walk_workspace(root, root, 0));
}

}  // namespace mq::intelligence
