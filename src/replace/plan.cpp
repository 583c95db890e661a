// The plan: every match of the find text in every document, with each
// document's revision and the context to show. Reads only.
#include <algorithm>
#include <atomic>

#include "common/utf8.h"
#include "replace/in_parallel.h"
#include "replace/replace.h"
#include "lib/storage/documents.h"
#include "lib/storage/os_error.h"
#include "lib/storage/revisions.h"
#include "lib/storage/text_match.h"

namespace mq::replace {

namespace st = mq::storage;

namespace {

std::vector<ReplaceMatch> build_matches(std::string_view text,
                                        const std::vector<std::pair<std::size_t, std::size_t>>& found,
                                        std::size_t count) {
  std::vector<std::size_t> line_starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') line_starts.push_back(i + 1);
  std::vector<ReplaceMatch> out;
  out.reserve(count);
  std::size_t counted_to = 0;
  std::uint64_t units = 0;
  for (std::size_t m = 0; m < count; ++m) {
    const auto [start, end] = found[m];
    ReplaceMatch match;
    const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), start);
    match.line = static_cast<std::uint64_t>(after - line_starts.begin());
    units += parsel::utf16_length(text.substr(counted_to, start - counted_to));
    match.from = units;
    units += parsel::utf16_length(text.substr(start, end - start));
    match.to = units;
    counted_to = end;

    const std::size_t line_start = *(after - 1);
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    const std::string_view line = text.substr(line_start, line_end - line_start);
    const std::size_t rel_start = start - line_start;
    const std::size_t rel_end = std::min(end, line_end) - line_start;
    match.snippet = st::cut_snippet(line, rel_start, rel_end);

    // Where the snippet begins in the line, as cut_snippet chose it.
    std::size_t begin = rel_start;
    std::size_t back = 0;
    while (begin > 0 && back < 80) {
      --begin;
      while (begin > 0 && (static_cast<unsigned char>(line[begin]) & 0xC0) == 0x80) --begin;
      ++back;
    }
    match.snippetFrom = parsel::utf16_length(line.substr(begin, rel_start - begin)) + (begin > 0 ? 3 : 0);
    const std::uint64_t snippet_units = parsel::utf16_length(match.snippet);
    match.snippetTo =
        std::min(match.snippetFrom + parsel::utf16_length(line.substr(rel_start, rel_end - rel_start)), snippet_units);
    out.push_back(std::move(match));
  }
  return out;
}

}  // namespace

ReplacePlan plan_replace_in_workspace(const std::string& dir, const std::string& find, bool match_case,
                                      bool whole_word) {
  validate_find_text(find);
  const st::fs::path folder = st::ensure_workspace_dir(dir);
  std::vector<std::string> paths = st::walk_workspace(folder, folder, 0);
  std::sort(paths.begin(), paths.end());

  // The documents are read and searched on a few threads, then taken in
  // path order up to the match limit. The threads stop starting documents
  // once the ones done hold more matches than the limit; one they skipped
  // that the limit still reaches is scanned when its turn comes.
  struct Scanned {
    bool done = false;
    bool found = false;
    std::string revision;
    std::size_t matches = 0;  // all of them, of which `built` up to the limit
    std::vector<ReplaceMatch> built;
  };
  std::vector<Scanned> scanned(paths.size());
  std::atomic<std::size_t> seen{0};
  const auto scan = [&](std::size_t k) {
    Scanned& s = scanned[k];
    s.done = true;
    std::string bytes;
    try {
      const st::ResolvedPath resolved = st::resolve_in_workspace(folder, paths[k], true);
      struct stat info;
      bytes = read_replace_source(resolved.full, &info);
      s.revision = st::revision_from_stamp(st::stamp_of(info), bytes);
    } catch (const std::exception&) {
      return;
    }
    if (!parsel::is_valid_utf8(bytes)) return;
    const auto found = find_replace_matches(bytes, find, match_case, whole_word);
    if (found.empty()) return;
    s.found = true;
    s.matches = found.size();
    // A document's first matches do not depend on the ones after them.
    s.built = build_matches(bytes, found, std::min(found.size(), kMaxPlanMatches));
    seen += found.size();
  };
  for_each_in_parallel(paths.size(), [&](std::size_t k) {
    if (seen.load(std::memory_order_relaxed) <= kMaxPlanMatches) scan(k);
  });

  ReplacePlan plan;
  std::size_t reported = 0;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    Scanned& s = scanned[k];
    if (!s.done) scan(k);
    if (!s.found) continue;
    if (reported >= kMaxPlanMatches) {
      plan.truncated = true;
      break;
    }
    const std::size_t room = kMaxPlanMatches - reported;
    if (s.matches > room) plan.truncated = true;
    const std::size_t taken = std::min(s.matches, room);
    s.built.resize(taken);
    plan.files.push_back(ReplacePlanFile{paths[k], std::move(s.revision), std::move(s.built)});
    reported += taken;
  }
  return plan;
}

}  // namespace mq::replace
