// Body lines outside code, and the wiki links in them with their resolution
// against the scan's file list.
#include <algorithm>
#include <unordered_map>

#include "lib/storage/text_match.h"
#include "common/chars.h"
#include "lib/storage/utf8.h"
#include "workspace_intelligence/intelligence.h"

namespace mq::intelligence {

namespace {

// Splits a document into the body lines outside fenced code and finds the [[...]] links in them.
// for_each_scan_line tracks the fences and hands out each line as written and with inline code
// blanked at the same byte length; brackets are sought in the blanked form, and the text between
// them is cut from the written one at the same offsets. collect_backlinks passes each target to
// WikiTargetIndex, which tries the exact path, then the bare file name, and records a backlink or
// a diagnostic. The index holds pointers into the file list, so that list must outlive it
// unchanged.
bool is_escaped(std::string_view line, std::size_t at) {
  std::size_t backslashes = 0;
  while (at > backslashes && line[at - backslashes - 1] == '\\') ++backslashes;
  // Backslashes escape one another in pairs: after two of them the brackets still open a link,
  // after one or three they don't.
  return backslashes % 2 == 1;
}

std::size_t run_length(std::string_view line, std::size_t at, char c) {
  std::size_t end = at;
  while (end < line.size() && line[end] == c) ++end;
  return end - at;
}

// Leading white space may be any Unicode white space.
std::string_view without_leading_space(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const unsigned char b = static_cast<unsigned char>(line[i]);
    if (b == ' ' || (b >= 0x09 && b <= 0x0D)) {
      ++i;
      continue;
    }
    if (b < 0x80) break;
    std::size_t next = i;
    const char32_t c = parsel::next_scalar(line, next);
    // next has already moved past the character, but i follows only when it is white space, so the
    // result begins at the first character that isn't.
    if (!mq::storage::is_unicode_white_space(c)) break;
    i = next;
  }
  return line.substr(i);
}

// Inline code spans of the line become spaces in `out`; false when the line
// holds none (out is then untouched).
bool blank_inline_code(std::string_view line, std::string& out) {
  if (line.find('`') == std::string_view::npos) return false;
  bool changed = false;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '`' || is_escaped(line, i)) {
      ++i;
      continue;
    }
    const std::size_t k = run_length(line, i, '`');
    std::size_t j = i + k;
    bool closed = false;
    while (j < line.size()) {
      if (line[j] != '`') {
        ++j;
        continue;
      }
      if (is_escaped(line, j)) {
        ++j;
        continue;
      }
      const std::size_t r = run_length(line, j, '`');
      // Only a run of the same length closes the span: after an opening pair of backticks, a
      // single one is content and is stepped over.
      if (r == k) {
        if (!changed) out.assign(line);
        changed = true;
        // Both runs and what lies between them are overwritten byte for byte: in "a `b` c" bytes 2
        // to 4 become spaces and the length stays 7, so offsets remain valid in the original line.
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(j + r), ' ');
        i = j + r;
        closed = true;
        break;
      }
      j += r;
    }
    // Without a closer the whole run is plain text; skipping all of it keeps its tail from being
    // taken for a shorter opener.
    if (!closed) i += k;
  }
  return changed;
}

std::string_view last_component(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

using parsel::ascii_lower;

// Expects backslashes already turned into slashes, as resolve does. A ".." is refused anywhere, a
// "." only as the first component, so "a/./b" passes and "./b" doesn't.
bool is_invalid_target(std::string_view text) {
  if (text.empty() || text.front() == '/') return true;
  // A drive prefix ("C:") can never name a document of the folder, whatever
  // the platform.
  if (text.size() >= 2 && text[1] == ':' && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
    return true;
  std::size_t start = 0;
  bool first = true;
  while (start <= text.size()) {
    std::size_t stop = text.find('/', start);
    if (stop == std::string_view::npos) stop = text.size();
    const std::string_view part = text.substr(start, stop - start);
    if (part == "..") return true;
    if (first && part == ".") return true;
    if (!part.empty()) first = false;
    start = stop + 1;
  }
  return false;
}

}  // namespace

void for_each_scan_line(const ScannedFile& file, const std::function<void(const ScanLine&)>& visit) {
  const std::string_view content = file.content;
  std::string blanked;
  std::uint64_t number = 1;
  std::size_t start = 0;
  char fence_char = 0;
  std::size_t fence_length = 0;
  // The <= also visits the empty line after a final newline, and the single empty line of an empty
  // document.
  while (start <= content.size()) {
    std::size_t end = content.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = content.size();
    // Lines above the body are counted but not examined, so numbers refer to the whole file and
    // backticks in the front matter open no fence.
    if (number >= file.body_start_line) {
      std::string_view line = content.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::string_view lead = without_leading_space(line);
      const char c = lead.empty() ? 0 : lead.front();
      const std::size_t run = (c == '`' || c == '~') ? run_length(lead, 0, c) : 0;
      if (fence_char != 0) {
        // The same character must return in a run at least as long as the opening one, so three
        // backticks don't close a fence of four. A fence that is never closed hides the rest of
        // the document.
        if (c == fence_char && run >= fence_length) fence_char = 0;
      } else if (run >= 3) {
        fence_char = c;
        fence_length = run;
      } else {
        const bool has_code = blank_inline_code(line, blanked);
        // Without code both views share one address, which is what collect_scan_lines tests. The
        // blanked buffer is reused for later lines, so a visitor that keeps the view must copy it.
        visit(ScanLine{line, number, has_code ? std::string_view(blanked) : line});
      }
    }
    if (last) break;
    start = end + 1;
    ++number;
  }
}

// The returned views point into file.content and storage, so both must outlive them, and storage
// must not grow afterwards.
std::vector<ScanLine> collect_scan_lines(const ScannedFile& file, std::vector<std::string>& storage) {
  std::vector<ScanLine> lines;
  // Pairs an index in lines with an index in storage, only for lines that hold inline code.
  std::vector<std::pair<std::size_t, std::uint64_t>> owned;  // storage index per line, or npos
  for_each_scan_line(file, [&](const ScanLine& line) {
    if (line.blanked.data() == line.text.data()) {
      lines.push_back(line);
    } else {
      storage.emplace_back(line.blanked);
      lines.push_back(ScanLine{line.text, line.number, {}});
      owned.emplace_back(lines.size() - 1, storage.size() - 1);
    }
  });
  // Set only now because growing storage can move its strings, which would leave views taken
  // earlier dangling.
  for (const auto& [line, index] : owned) lines[line].blanked = storage[index];
  return lines;
}

struct WikiTargetIndex::Impl {
  std::unordered_map<std::string_view, const std::string*> exact;
  struct ByName {
    const std::string* first = nullptr;
    std::size_t count = 0;
  };
  // Keyed by the last path component with ASCII letters lowered, so "a/Note.md" and "b/note.md"
  // share one entry with count 2.
  std::unordered_map<std::string, ByName> by_name;
};

WikiTargetIndex::WikiTargetIndex(const std::vector<std::string>& files) {
  auto impl = std::make_shared<Impl>();
  impl->exact.reserve(files.size());
  for (const std::string& path : files) {
    impl->exact.emplace(path, &path);
    Impl::ByName& entry = impl->by_name[ascii_lower(last_component(path))];
    if (entry.count++ == 0) entry.first = &path;
  }
  impl_ = std::move(impl);
}

// With only "people/Eliza.md" listed, the target "notes\eliza" becomes "notes/eliza.md", misses
// the case-sensitive exact lookup and is found by name as "eliza.md"; its folder doesn't count at
// that step.
WikiTargetIndex::Result WikiTargetIndex::resolve(std::string_view target) const {
  std::string text(target);
  std::replace(text.begin(), text.end(), '\\', '/');
  // Only one leading "./" is dropped, so "././a" is left as "./a" and refused as invalid.
  if (text.rfind("./", 0) == 0) text.erase(0, 2);
  if (text.empty() || is_invalid_target(text)) return Result{nullptr, "invalid"};
  const std::string_view name = last_component(text);
  const std::size_t dot = name.rfind('.');
  const bool markdown =
      dot != std::string_view::npos && dot != 0 && name.size() - dot == 3 && ascii_lower(name.substr(dot + 1)) == "md";
  // A name like "v1.2" also gets the suffix, since no extension but md counts. Appending may move
  // the string that name views, so name must not be used below.
  if (!markdown) text += ".md";
  if (auto it = impl_->exact.find(text); it != impl_->exact.end()) return Result{it->second, nullptr};
  auto it = impl_->by_name.find(ascii_lower(last_component(text)));
  if (it == impl_->by_name.end()) return Result{nullptr, "unresolved"};
  if (it->second.count > 1) return Result{nullptr, "ambiguous"};
  return Result{it->second.first, nullptr};
}

// collect_mentions drops hits that overlap these spans, so a change to this search has to be made
// in collect_backlinks too, or one link could be listed both ways.
std::vector<std::pair<std::size_t, std::size_t>> wiki_link_spans(std::string_view blanked) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = blanked.find("[[", from);
    if (open == std::string_view::npos) return spans;
    if (is_escaped(blanked, open)) {
      // Moves on by one byte, not two: in "\[[[x]]" the second bracket still starts an unescaped
      // pair.
      from = open + 1;
      continue;
    }
    const std::size_t close = blanked.find("]]", open + 2);
    if (close == std::string_view::npos) return spans;
    spans.emplace_back(open, close + 2);
    from = close + 2;
  }
}

std::vector<WikiBacklink> collect_backlinks(const std::vector<ScannedFile>& files,
                                            const std::vector<std::string>& file_list, Diagnostics& diagnostics) {
  std::vector<WikiBacklink> links;
  const WikiTargetIndex index(file_list);
  bool full = false;
  for (const ScannedFile& file : files) {
    if (full) break;
    if (file.content.find("[[") == std::string::npos) continue;
    for_each_scan_line(file, [&](const ScanLine& line) {
      if (full) return;
      std::size_t from = 0;
      while (true) {
        const std::size_t open = line.blanked.find("[[", from);
        if (open == std::string_view::npos) return;
        if (is_escaped(line.blanked, open)) {
          from = open + 1;
          continue;
        }
        const std::size_t close = line.blanked.find("]]", open + 2);
        if (close == std::string_view::npos) return;
        // Taken from the written line, so backticks inside a target survive, while brackets inside
        // inline code were never found.
        std::string_view inner = line.text.substr(open + 2, close - open - 2);
        // Keeps the part before the display text: "[[Eliza|Miss Bennet]]" gives "Eliza". Without a
        // bar, find returns npos and substr keeps everything.
        inner = inner.substr(0, inner.find('|'));
        const std::string target(mq::storage::trim_unicode_white_space(inner));
        const WikiTargetIndex::Result result = index.resolve(target);
        if (result.path) {
          links.push_back(
              WikiBacklink{file.path, *result.path, line.number, snippet_at_words(line.text, open, close + 2)});
          if (links.size() >= kMaxBacklinks) {
            push_diagnostic(diagnostics, make_diagnostic(std::nullopt, std::nullopt, "wikiBacklinkLimit",
                                                         "Wiki backlink results were limited to 5000"));
            // Returning ends only this line; the flag turns the visits to the file's remaining
            // lines into no-ops and stops the loop over files.
            full = true;
            return;
          }
        } else {
          const std::string reason = result.reason;
          const std::string kind = reason == "unresolved"  ? "unresolvedWikiLink"
                                   : reason == "ambiguous" ? "ambiguousWikiLink"
                                                           : "invalidWikiLink";
          push_diagnostic(diagnostics,
                          make_diagnostic(file.path, line.number, kind,
                                          "Could not resolve wiki link target '" + target + "' (" + reason + ")"));
        }
        from = close + 2;
      }
    });
  }
  std::stable_sort(links.begin(), links.end(), [](const WikiBacklink& a, const WikiBacklink& b) {
    if (a.source != b.source) return a.source < b.source;
    if (a.line != b.line) return a.line < b.line;
    return a.target < b.target;
  });
  return links;
}

}  // namespace mq::intelligence
