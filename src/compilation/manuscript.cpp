/*
 * Joins an ordered list of Markdown documents into one Manuscript, and checks and writes the
 * finished export. The list comes from the caller or from the folder's manifest through
 * compile_from_manifest, and both routes end in assemble_manuscript, which validates, reads,
 * counts and joins. The canonical source paths it records are what check_compilation_output later
 * compares with the target, so that an export cannot overwrite its own input. document_lengths
 * lets document_texts cut the joined text apart again. write_compilation_output repeats the target
 * checks under the mutation guard before it writes.
 */
#include "compilation/manuscript.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>

#include "compilation/manifest.h"
#include "common/utf8.h"
#include "common/utf8.h"
#include "update_lock/update_lock.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/utf8.h"

namespace mq::compilation {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

// Compares device and inode, which finds a hard link to a source under another name; comparing
// paths would miss it. A source that can no longer be read with stat counts as different.
bool same_file(const fs::path& a, const struct stat& target) {
  struct stat st;
  if (::stat(a.c_str(), &st) != 0) return false;
  return st.st_dev == target.st_dev && st.st_ino == target.st_ino;
}

// Inside the hidden data folder of a writing folder: the history and the
// app's own files live there, and an export must never replace them.
bool inside_data_folder(const fs::path& canonical) {
  for (const auto& component : canonical)
    if (component == ".mossquill") return true;
  return false;
}

}  // namespace

// Each step from white space to another character starts a word, so punctuation standing alone
// counts: "a - b" is three words. next_scalar moves i forward, which is why the loop has no
// increment.
std::uint64_t count_words(std::string_view text) {
  std::uint64_t words = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = parsel::next_scalar(text, i);
    if (storage::is_unicode_white_space(c)) {
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      ++words;
    }
  }
  return words;
}

// Reads all documents before joining any, so a failure in the last one leaves no partial result.
// The first problem throws.
Manuscript assemble_manuscript(const std::string& dir, const std::string& title,
                               const std::vector<std::string>& documents) {
  // The caller's title and list are wrapped as a version 1 manifest, so they meet the same rules
  // as a manifest file.
  if (auto problem = validate_manifest(CompilationManifest{1, title, documents})) refuse(*problem);
  Manuscript out;
  std::vector<std::string> texts;
  texts.reserve(documents.size());
  std::uint64_t total = 0;
  for (const std::string& document : documents) {
    const storage::ResolvedPath resolved = storage::resolve_workspace_path(dir, document, true);
    storage::UniqueFd fd(::open(resolved.full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) storage::throw_os_error(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) storage::throw_os_error(errno);
    const std::string limit_message =
        "Document " + document + " exceeds the " + std::to_string(kDocumentByteLimit) + " byte compilation limit";
    // The size from fstat refuses a large file before any of it is read; the length of the text is
    // checked again after the read.
    if (static_cast<std::uint64_t>(st.st_size) > kDocumentByteLimit) refuse(limit_message);
    std::string text;
    try {
      // Thrown as a runtime_error, so it passes the StorageError handler below and is shown
      // without the "Could not read" prefix.
      if (!S_ISREG(st.st_mode)) refuse("File does not exist");
      // Bounded by what is read, not by the size seen above: a file that
      // grows in between cannot push the read past the limit.
      text = storage::read_to_end(fd.get(), kDocumentByteLimit + 1, static_cast<std::size_t>(st.st_size));
    } catch (const storage::StorageError& e) {
      refuse("Could not read " + document + " as UTF-8: " + e.what());
    }
    if (text.size() > kDocumentByteLimit) refuse(limit_message);
    if (!parsel::is_valid_utf8(text))
      refuse("Could not read " + document + " as UTF-8: stream did not contain valid UTF-8");
    out.source_paths.push_back(storage::canonical_or_throw(resolved.full));
    // The two bytes are the "\n\n" in front of every document but the first. Documents of 5 and 7
    // bytes give 5 + 9 = 14, which is the final length of content.
    total += text.size() + (texts.empty() ? 0 : 2);
    if (total > kManuscriptByteLimit)
      refuse("Compiled manuscript exceeds the " + std::to_string(kManuscriptByteLimit) + " byte limit");
    out.word_count += count_words(text);
    out.document_lengths.push_back(text.size());
    texts.push_back(std::move(text));
  }
  out.title = std::string(storage::trim_unicode_white_space(title));
  out.content.reserve(total);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out.content += "\n\n";
    out.content += texts[i];
    // Swapping with an empty string releases each text as soon as it is copied, so the separate
    // texts do not all stay in memory beside the full manuscript.
    std::string().swap(texts[i]);
  }
  out.document_count = texts.size();
  return out;
}

Manuscript compile_from_manifest(const std::string& dir) {
  std::optional<CompilationManifest> manifest = read_manifest(dir);
  if (!manifest) refuse("No mossquill-manifest.json found");
  return assemble_manuscript(dir, manifest->title, manifest->documents);
}

// The views point into manuscript.content and are valid while that string lives unchanged. Lengths
// 3 and 4 give starts 0 and 5, the 2 being the separator, which belongs to no view.
std::vector<std::string_view> document_texts(const Manuscript& manuscript) {
  std::vector<std::string_view> texts;
  const std::string_view content = manuscript.content;
  std::size_t at = 0;
  for (std::uint64_t length : manuscript.document_lengths) {
    // The start is held to the content size because substr throws when it begins past the end.
    texts.push_back(content.substr(std::min<std::size_t>(at, content.size()), length));
    at += length + 2;
  }
  return texts;
}

// Keeps letters, digits, "-" and "_", turns a run of white space into one hyphen and drops other
// characters. "Don't Go, Now" becomes "Dont-Go-Now.md", and a title with nothing to keep becomes
// "manuscript.md".
std::string default_output_name(std::string_view title) {
  const std::string repaired = parsel::utf8_replace_invalid(title);
  const std::string_view trimmed = storage::trim_unicode_white_space(repaired);
  std::string name;
  bool pending = false;
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t start = i;
    const char32_t c = parsel::next_scalar(trimmed, i);
    const auto type = u_charType(static_cast<UChar32>(c));
    const bool kept = c == '-' || c == '_' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
                      type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
    if (kept) {
      // The hyphen is written only when another kept character follows, so dropped punctuation at
      // the end leaves no trailing hyphen.
      if (pending && !name.empty()) name += '-';
      name.append(trimmed.substr(start, i - start));
      pending = false;
    } else if (storage::is_unicode_white_space(c)) {
      pending = true;
    }
  }
  if (name.empty()) name = "manuscript";
  return name + ".md";
}

bool is_compilation_format(std::string_view format) { return format == "md" || format == "html" || format == "docx"; }

// A length equal to the limit passes. Any format other than "html" gets the 64 MiB limit, since
// the format itself is not checked here.
std::optional<std::string> check_output_size(std::string_view format, std::uint64_t length) {
  if (format == "html") {
    if (length > kHtmlOutputByteLimit) return "HTML export exceeds the 256 MiB limit";
  } else if (length > kManuscriptByteLimit) {
    return "Compilation output exceeds the 64 MiB limit";
  }
  return std::nullopt;
}

// Works with a target that exists or not, and returns the first refusal. sources should be the
// canonical paths from assemble_manuscript, as they are compared directly with the canonical
// target.
std::optional<std::string> check_compilation_output(const fs::path& path, const std::vector<fs::path>& sources,
                                                    std::string_view format) {
  if (!is_compilation_format(format)) return "Unsupported compilation format";
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  bool extension_ok = false;
  // A dot at position 0 marks a hidden name, not an extension, so ".md" is refused. The extension
  // is compared without regard to ASCII case: "Book.MD" passes for "md".
  if (dot != std::string::npos && dot != 0 && name != "..") {
    const std::string_view ext = std::string_view(name).substr(dot + 1);
    extension_ok = ext.size() == format.size();
    for (std::size_t i = 0; extension_ok && i < ext.size(); ++i) {
      char c = ext[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      extension_ok = c == format[i];
    }
  }
  if (!extension_ok) return "Compilation output must use the ." + std::string(format) + " extension";

  struct stat st;
  // lstat looks at the entry itself, so a link is refused even when it points to an ordinary file.
  // When nothing is there, the checks go on with the folder.
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return "Compilation output cannot replace a symbolic link";
    if (S_ISDIR(st.st_mode)) return "Compilation output must be a regular file";
    fs::path canonical;
    try {
      canonical = storage::canonical_or_throw(path);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    for (const fs::path& source : sources)
      if (canonical == source || same_file(source, st)) return "Compilation output cannot replace a source document";
  }
  const fs::path parent = path.parent_path();
  if (parent.empty()) return "Compilation output has no parent directory";
  struct stat pst;
  if (::stat(parent.c_str(), &pst) != 0 || !S_ISDIR(pst.st_mode)) return "Compilation output directory does not exist";
  // Checked on the canonical folder so no spelling of the path (a link, a
  // "..") can reach into a writing folder's hidden data folder.
  std::error_code ec;
  const fs::path canonical_parent = fs::canonical(parent, ec);
  if (ec) return storage::os_error_text(ec.value());
  if (inside_data_folder(canonical_parent) || path.filename() == ".mossquill")
    return "Compilation output cannot be written inside a .mossquill folder";
  return std::nullopt;
}

void write_compilation_output(const fs::path& path, const std::vector<fs::path>& sources, std::string_view format,
                              std::string_view bytes) {
  // Taken before the checks and held until the function returns, so the checks and the write fall
  // under one hold of the guard.
  MutationGuard guard = acquire_mutation_guard();
  if (auto problem = check_compilation_output(path, sources, format)) refuse(*problem);
  try {
    storage::write_file_atomically(path, bytes);
  } catch (const storage::StorageError& e) {
    // The system's reason alone ("Permission denied") does not say which
    // file, or that it is the export that was not written.
    refuse("Could not write the export " + path.string() + ": " + e.what());
  }
}

}  // namespace mq::compilation
