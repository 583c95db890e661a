/*
 * Fetches a JSON manifest, offers the build it lists for the configured platform if the version is
 * newer, downloads that build and swaps it in for the installed file. check_for_update fills an
 * AvailableUpdate, which the caller hands to download_update and then, with the bytes, to
 * install_update; nothing is kept here between calls. The signature is checked after the download
 * and again before anything is written to disk. Having no newer version is an empty result, not an
 * error.
 */
#include "lib/update/updater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "lib/update/minisign.h"
#include "lib/update/version_order.h"

namespace mq::update {
namespace {

using nlohmann::json;

// Reads errno before anything else, because building the strings may allocate and change it. Call
// it straight after the failing system call.
std::string os_error(const char* what) {
  const int err = errno;
  return std::string(what) + ": " + std::strerror(err) + " (os error " + std::to_string(err) + ")";
}

// A missing key and an explicit null count the same: an error when required, otherwise empty text.
// A value of another type throws even for an optional field.
std::string string_field(const json& obj, const char* key, bool required) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (required) throw std::runtime_error(std::string("The update manifest has no \"") + key + "\".");
    return {};
  }
  if (!it->is_string()) throw std::runtime_error(std::string("The update manifest's \"") + key + "\" is not text.");
  return it->get<std::string>();
}

void verify(const UpdaterSettings& settings, const AvailableUpdate& update, const std::vector<std::uint8_t>& bytes) {
  const std::string key = decode_base64_text(settings.pubkey, "update public key");
  const std::string sig = decode_base64_text(update.signature, "update signature");
  verify_minisign(bytes, sig, key);
}

}  // namespace

std::optional<AvailableUpdate> check_for_update(const UpdaterSettings& settings, const std::string& running_version) {
  if (settings.endpoint.empty() || settings.pubkey.empty()) throw std::runtime_error(kUpdatesNotConfigured);
  const auto body = https_get(settings.endpoint, settings.manifest_fetch);
  // The false turns parse exceptions off. Bad input then gives a discarded value, which is not an
  // object, so the next test catches it together with valid JSON of the wrong kind.
  const json manifest = json::parse(body.begin(), body.end(), nullptr, false);
  if (!manifest.is_object()) throw std::runtime_error("The update manifest is not valid JSON.");

  AvailableUpdate update;
  update.current_version = running_version;
  update.version = string_field(manifest, "version", true);
  // Tested on its own because is_newer_release returns false for text it cannot parse, and a
  // malformed manifest would then pass for "no update".
  if (!parse_release_version(update.version))
    throw std::runtime_error("The update manifest's version \"" + update.version + "\" is not a version number.");
  // Returning here, before the platforms are read, means a manifest that is not newer raises no
  // error for lacking a build for this platform.
  if (!is_newer_release(update.version, running_version)) return std::nullopt;
  update.notes = string_field(manifest, "notes", false);
  update.date = string_field(manifest, "pub_date", false);
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object())
    throw std::runtime_error("The update manifest lists no platforms.");
  auto entry = platforms->find(settings.platform);
  if (entry == platforms->end() || !entry->is_object())
    throw std::runtime_error("The update has no build for " + settings.platform + ".");
  update.url = string_field(*entry, "url", true);
  update.signature = string_field(*entry, "signature", true);
  if (!update.url.starts_with("https://")) throw std::runtime_error("Update addresses must use HTTPS.");
  update.raw_manifest = manifest.dump(-1, ' ', false, json::error_handler_t::replace);
  return update;
}

std::vector<std::uint8_t> download_update(const UpdaterSettings& settings, const AvailableUpdate& update) {
  auto bytes = https_get(update.url, settings.download_fetch);
  if (bytes.empty()) throw std::runtime_error("The update download was empty.");
  verify(settings, update, bytes);
  return bytes;
}

void install_update(const UpdaterSettings& settings, const AvailableUpdate& update,
                    const std::vector<std::uint8_t>& bytes, const std::string& installed_path) {
  verify(settings, update, bytes);
  namespace fs = std::filesystem;
  const fs::path target(installed_path);
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) throw std::runtime_error(os_error("The installed program cannot be read"));

  const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  // The temporary file sits beside the target because rename replaces a file atomically only
  // within one file system. The process id and clock value keep names apart, and O_EXCL refuses a
  // name that already exists.
  const fs::path temp = target.parent_path() / (".~" + target.filename().string() + "." + std::to_string(::getpid()) +
                                                "." + std::to_string(stamp) + ".update");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
  if (fd < 0) throw std::runtime_error(os_error("The update cannot be written"));
  // Takes the message before close and unlink, which can overwrite errno. It closes fd, so it is
  // usable only while fd is open; the failures from close onwards do their own clean-up.
  auto fail = [&](const char* what) {
    const std::string message = os_error(what);
    ::close(fd);
    ::unlink(temp.c_str());
    throw std::runtime_error(message);
  };
  std::size_t done = 0;
  // write may take fewer bytes than asked, so done tracks the progress and the loop sends the
  // rest. An interrupted call wrote nothing and is simply repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("The update cannot be written");
    }
    done += static_cast<std::size_t>(n);
  }
  // Set explicitly because the mode given to open is narrowed by the umask, and set after the
  // writes because writing can clear the set-user-ID and set-group-ID bits.
  if (::fchmod(fd, old.st_mode & 07777) != 0) fail("The update cannot be made runnable");
  // The contents must reach the disk before the rename; otherwise a crash could leave the
  // program's name on an incomplete file.
  if (::fsync(fd) != 0) fail("The update cannot be written");
  if (::close(fd) != 0) {
    const std::string message = os_error("The update cannot be written");
    ::unlink(temp.c_str());
    throw std::runtime_error(message);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string message = os_error("The update cannot replace the installed program");
    ::unlink(temp.c_str());
    throw std::runtime_error(message);
  }
  // Syncing the directory makes the rename itself last through a crash. Failure here is not
  // reported, since the new program is already in place.
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string running_program_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("The running program's location is unknown.");
  return path.string();
}

}  // namespace mq::update
