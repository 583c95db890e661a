/*
 * Checks and trims a note and its timestamp, then rebuilds the whole capture document with the
 * note at its end. The old text is read, extended in memory and handed to write_with_revision as
 * one complete document, all while the writer locks are held.
 */
#include "lib/storage/quick_capture.h"

#include <sys/stat.h>

#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/utf8.h"
#include "lib/storage/writer_locks.h"

namespace mq::storage {

namespace {

std::string limit_message() {
  return "Quick Capture.md exceeds the " + std::to_string(kQuickCaptureLimit) + " byte limit";
}

// Reads at most limit + 1 bytes; empty when the document does not exist yet.
std::string read_previous(const fs::path& path) {
  struct stat st;
  auto fd = open_regular_file(path, st, true);
  if (!fd) return {};
  if (static_cast<std::uint64_t>(st.st_size) > kQuickCaptureLimit) fail(limit_message());
  // The one extra byte reveals a file that grew past the limit after its size was taken.
  std::string bytes = read_to_end(fd->get(), kQuickCaptureLimit + 1, static_cast<std::size_t>(st.st_size));
  if (bytes.size() > kQuickCaptureLimit) fail(limit_message());
  if (!parsel::is_valid_utf8(bytes)) fail("stream did not contain valid UTF-8");
  return bytes;
}

}  // namespace

// With previous "Old\r\n\n", time "T" and content "Note" the result is "Old\n\n## T\n\nNote\n". A
// previous text of line breaks alone counts as empty.
std::string quick_capture_document(std::string_view previous, std::string_view captured_at, std::string_view content) {
  while (!previous.empty() && (previous.back() == '\n' || previous.back() == '\r')) previous.remove_suffix(1);
  std::string out;
  // The 8 covers the fixed text: 2 + 3 + 2 + 1 bytes.
  out.reserve(previous.size() + captured_at.size() + content.size() + 8);
  if (!previous.empty()) {
    out.append(previous);
    out.append("\n\n");
  }
  out.append("## ");
  out.append(captured_at);
  out.append("\n\n");
  out.append(content);
  out.push_back('\n');
  return out;
}

WriteOutcome append_quick_capture(const std::string& dir, const std::string& content, const std::string& captured_at) {
  const std::string_view note = trim_unicode_white_space(content);
  const std::size_t note_chars = parsel::count_scalars(note);
  // Counted after trimming, so a note of white space alone is refused.
  if (note_chars < 1 || note_chars > 100000) fail("Quick capture content must contain 1 to 100000 characters");
  const std::string_view stamp = trim_unicode_white_space(captured_at);
  const std::size_t stamp_chars = parsel::count_scalars(stamp);
  if (stamp_chars < 1 || stamp_chars > 100) fail("Capture timestamp must contain 1 to 100 characters");
  for (std::size_t i = 0; i < stamp.size();) {
    const char32_t c = parsel::next_scalar(stamp, i);
    // A line feed (0x0A) would end the "## " heading in the middle of the stamp.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) fail("Capture timestamp cannot contain control characters");
  }
  const ResolvedPath resolved = resolve_workspace_path(dir, "Quick Capture.md", false);
  // Taken before the read and held until return, so the text read and the text written belong to
  // one turn under the locks.
  WriterLocks locks(resolved.workspace);
  const std::string previous = read_previous(resolved.full);
  std::string document = quick_capture_document(previous, stamp, note);
  // An old document within the limit can still pass it once the note is added.
  if (document.size() > kQuickCaptureLimit) fail(limit_message());
  return *write_with_revision(resolved, document);
}

}  // namespace mq::storage
