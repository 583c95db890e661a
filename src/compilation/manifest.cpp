/*
 * Turns the manifest on disk into a checked CompilationManifest. read_manifest looks at the
 * directory entry, opens it without following a link, reads a bounded number of bytes, then passes
 * the text to parse_manifest and the result to validate_manifest. Parsing judges the shape of the
 * JSON and validation judges the values, so a parsed manifest may still hold an empty title or a
 * bad path. validate_manifest reports a problem by return value, while the other two throw, and
 * read_manifest turns both kinds into one sentence that names the file where needed.
 */
#include "compilation/manifest.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "common/case_mapping.h"
#include "common/utf8.h"
#include "lib/base/json_document.h"
#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/utf8.h"

using namespace parsel;

namespace mq::compilation {
namespace {

// Throws a plain runtime_error. The StorageError handler in read_manifest does not catch it, so a
// refusal raised inside that try block keeps its own wording.
[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

std::string os_text(int err) { return storage::os_error_text(err); }

}  // namespace

// Accepts the record in two shapes: an object with the three names in any order, or an array of
// the three values in the order of kFields. Both go through read_field, so the type checks are the
// same.
CompilationManifest parse_manifest(std::string_view text) {
  static constexpr std::string_view kFields[] = {"version", "title", "documents"};
  constexpr std::string_view kRecord = "struct CompilationManifest";
  CompilationManifest manifest;
  const JsonValue root = read_json_document(text);
  auto wrong_type = [](const JsonValue& v, std::string_view expected) {
    json_fail_at(v, "invalid type: " + std::string(json_kind_name(v.kind)) + ", expected " + std::string(expected));
  };
  auto read_string = [&](const JsonValue& v) -> const std::string& {
    if (!v.is(JsonValue::Kind::String)) wrong_type(v, "a string");
    return v.text;
  };
  // The field number is an index into kFields: 0 is version, 1 is title and the rest is documents.
  // Reordering kFields means reordering these cases too.
  auto read_field = [&](std::size_t field, const JsonValue& v) {
    switch (field) {
      case 0: {
        if (!v.is(JsonValue::Kind::Number)) wrong_type(v, "an unsigned integer");
        std::uint64_t version = 0;
        const auto [end, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), version);
        // The whole token must be consumed, so 1.0, 1e0 and -1 are refused even though JSON calls
        // them numbers.
        if (ec != std::errc() || end != v.text.data() + v.text.size())
          json_fail_at(v, "invalid value: " + v.text + ", expected an unsigned 64-bit integer");
        // Parsed as 64 bits first so that 4294967296 gets the u32 message here instead of being
        // cut to 0 by the cast.
        if (version > 0xFFFFFFFFull) json_fail_at(v, "invalid value: integer `" + v.text + "`, expected u32");
        manifest.version = static_cast<std::uint32_t>(version);
        break;
      }
      case 1: manifest.title = read_string(v); break;
      default:
        if (!v.is(JsonValue::Kind::Array)) wrong_type(v, "a sequence");
        for (const JsonValue& item : v.items) manifest.documents.push_back(read_string(item));
    }
  };
  const std::string wrong_length = "invalid length " + std::to_string(root.items.size()) + ", expected " +
                                   std::string(kRecord) + " with " + std::to_string(std::size(kFields)) + " elements";
  if (root.is(JsonValue::Kind::Array)) {
    // The record written as its three values in order.
    for (std::size_t i = 0; i < root.items.size(); ++i) {
      // An array of four values fails at its fourth item, and one of two values fails below at the
      // array itself, since there is no item to point to.
      if (i >= std::size(kFields)) json_fail_at(root.items[i], wrong_length);
      read_field(i, root.items[i]);
    }
    if (root.items.size() < std::size(kFields)) json_fail_at(root, wrong_length);
    return manifest;
  }
  if (!root.is(JsonValue::Kind::Object)) wrong_type(root, kRecord);
  // Gives the position in kFields, or the size of kFields for an unknown key.
  auto index_of = [&](const std::string& key) {
    return static_cast<std::size_t>(std::find(std::begin(kFields), std::end(kFields), key) - std::begin(kFields));
  };
  // Names are checked in a pass of their own, so an unknown field is reported ahead of a duplicate
  // or a wrong type that stands earlier in the text. It also keeps the index into seen within
  // bounds.
  for (const JsonMember& member : root.members)
    if (index_of(member.first) == std::size(kFields))
      json_fail_at(member.second,
                   "unknown field `" + member.first + "`, expected one of `version`, `title`, `documents`");
  bool seen[std::size(kFields)] = {};
  for (const JsonMember& member : root.members) {
    const std::size_t field = index_of(member.first);
    // Checked before read_field, because a second documents array would otherwise be appended to
    // the first.
    if (seen[field]) json_fail_at(member.second, "duplicate field `" + member.first + "`");
    seen[field] = true;
    read_field(field, member.second);
  }
  for (std::size_t field = 0; field < std::size(kFields); ++field)
    if (!seen[field]) json_fail_at(root, "missing field `" + std::string(kFields[field]) + "`");
  return manifest;
}

// Also called for choices that did not come from a file, so it assumes nothing about the encoding
// of the strings. The checks run in a fixed order and the first failure is returned.
std::optional<std::string> validate_manifest(const CompilationManifest& manifest) {
  if (manifest.version != 1)
    return "Unsupported manifest version " + std::to_string(manifest.version) + "; expected version 1";
  if (!is_valid_utf8(manifest.title)) return "Manifest title must contain between 1 and 200 characters";
  const std::string_view title = storage::trim_unicode_white_space(manifest.title);
  // Length is counted in Unicode scalars after trimming: 200 two-byte letters pass although they
  // take 400 bytes, and a title of spaces counts as 0.
  const std::size_t chars = count_scalars(title);
  if (chars == 0 || chars > kTitleCharLimit) return "Manifest title must contain between 1 and 200 characters";
  if (manifest.documents.empty() || manifest.documents.size() > kDocumentCountLimit)
    return "Manifest documents must contain between 1 and " + std::to_string(kDocumentCountLimit) + " Markdown paths";
  std::unordered_set<std::string> seen;
  for (const std::string& document : manifest.documents) {
    try {
      storage::ensure_markdown_path(document);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    // Paths are compared in lower case, so "One.md" and "one.md" count as the same document. The
    // message shows the later of the two as it was written.
    if (!seen.insert(to_full_lowercase(utf8_replace_invalid(document))).second)
      return "Manifest contains a duplicate document path: " + document;
  }
  return std::nullopt;
}

std::optional<CompilationManifest> read_manifest(const std::string& dir) {
  const storage::fs::path workspace = storage::ensure_workspace_dir(dir);
  const storage::fs::path path = workspace / kManifestName;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    // An absent manifest is a normal answer. Other lstat failures, such as a denied folder, are
    // errors.
    if (errno == ENOENT) return std::nullopt;
    refuse(std::string("Could not read ") + kManifestName + ": " + os_text(errno));
  }
  if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
    refuse(std::string(kManifestName) + " must be a regular file, not a symbolic link");
  const std::string size_message =
      std::string(kManifestName) + " exceeds the " + std::to_string(kManifestByteLimit) + " byte limit";
  // An early refusal from the size in the directory entry; the check after the read is the one
  // that binds.
  if (static_cast<std::uint64_t>(st.st_size) > kManifestByteLimit) refuse(size_message);

  std::string text;
  try {
    // No link is followed and nothing but a regular file is opened, even
    // when the entry was swapped after the look above.
    storage::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // With O_NOFOLLOW a link put in place since lstat fails here. O_NONBLOCK keeps the open from
    // waiting on a FIFO that has no writer, and fstat then refuses it.
    if (!fd) storage::throw_os_error(errno);
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0) storage::throw_os_error(errno);
    if (!S_ISREG(opened.st_mode)) refuse(std::string(kManifestName) + " must be a regular file, not a symbolic link");
    // The bound is on the bytes read, so a file that grows after the
    // size check cannot be read past the limit.
    text = storage::read_to_end(fd.get(), kManifestByteLimit + 1, static_cast<std::size_t>(opened.st_size));
  } catch (const storage::StorageError& e) {
    refuse(std::string("Could not read ") + kManifestName + " as UTF-8: " + e.what());
  }
  // One byte more than the limit was allowed in the read, so 262145 bytes here means the file is
  // too long, while exactly 262144 is accepted.
  if (text.size() > kManifestByteLimit) refuse(size_message);
  if (!is_valid_utf8(text))
    refuse(std::string("Could not read ") + kManifestName + " as UTF-8: stream did not contain valid UTF-8");

  CompilationManifest manifest;
  try {
    manifest = parse_manifest(text);
  } catch (const JsonDocumentError& e) {
    refuse(std::string("Invalid ") + kManifestName + ": " + e.what());
  }
  if (auto problem = validate_manifest(manifest)) refuse(*problem);
  return manifest;
}

}  // namespace mq::compilation
