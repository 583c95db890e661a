#include "compilation/manifest.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "common/case_mapping.h"
#include "common/json_reader.h"
#include "common/utf8.h"
#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/utf8.h"

using namespace parsel;

namespace mq::compilation {
namespace {

[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

std::string os_text(int err) { return storage::os_error_text(err); }

}  // namespace

CompilationManifest parse_manifest(std::string_view text) {
  static constexpr std::string_view kFields[] = {"version", "title", "documents"};
  static constexpr std::size_t kRequired[] = {0, 1, 2};
  CompilationManifest manifest;
  const JsonValue root = json_parse(text);
  if (root.is(JsonValue::Kind::Object)) {
    for (const JsonMember& member : root.members) {
      bool known = false;
      for (std::string_view f : kFields) known = known || member.first == f;
      if (!known)
        json_fail(member.second,
                  "unknown field `" + member.first + "`, expected one of `version`, `title`, `documents`");
    }
  } else if (!root.is(JsonValue::Kind::Array)) {
    json_fail(root,
              "invalid type: " + std::string(json_kind_name(root.kind)) + ", expected struct CompilationManifest");
  }
  json_read_record(
      root, "struct CompilationManifest", kFields,
      [&](std::size_t field, const JsonValue& v) {
        switch (field) {
          case 0: {
            const std::uint64_t version = json_read_u64(v);
            if (version > 0xFFFFFFFFull) json_fail(v, "invalid value: integer `" + v.text + "`, expected u32");
            manifest.version = static_cast<std::uint32_t>(version);
            break;
          }
          case 1: manifest.title = json_read_string(v); break;
          default:
            if (!v.is(JsonValue::Kind::Array))
              json_fail(v, "invalid type: " + std::string(json_kind_name(v.kind)) + ", expected a sequence");
            for (const JsonValue& item : v.items) manifest.documents.push_back(json_read_string(item));
        }
      },
      kRequired);
  return manifest;
}

std::optional<std::string> validate_manifest(const CompilationManifest& manifest) {
  if (manifest.version != 1)
    return "Unsupported manifest version " + std::to_string(manifest.version) + "; expected version 1";
  if (!is_valid_utf8(manifest.title)) return "Manifest title must contain between 1 and 200 characters";
  const std::string_view title = storage::trim_unicode_white_space(manifest.title);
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
    if (errno == ENOENT) return std::nullopt;
    refuse(std::string("Could not read ") + kManifestName + ": " + os_text(errno));
  }
  if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
    refuse(std::string(kManifestName) + " must be a regular file, not a symbolic link");
  const std::string size_message =
      std::string(kManifestName) + " exceeds the " + std::to_string(kManifestByteLimit) + " byte limit";
  if (static_cast<std::uint64_t>(st.st_size) > kManifestByteLimit) refuse(size_message);

  std::string text;
  try {
    // No link is followed and nothing but a regular file is opened, even
    // when the entry was swapped after the look above.
    storage::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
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
  if (text.size() > kManifestByteLimit) refuse(size_message);
  if (!is_valid_utf8(text))
    refuse(std::string("Could not read ") + kManifestName + " as UTF-8: stream did not contain valid UTF-8");

  CompilationManifest manifest;
  try {
    manifest = parse_manifest(text);
  } catch (const JsonError& e) {
    refuse(std::string("Invalid ") + kManifestName + ": " + e.message);
  }
  if (auto problem = validate_manifest(manifest)) refuse(*problem);
  return manifest;
}

}  // namespace mq::compilation
