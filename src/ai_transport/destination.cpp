/*
 * Validates the AI destination and keeps it in a private JSON file. validate_ai_destination turns
 * typed text into a canonical Destination, and read_ai_destination runs the stored values through
 * that same function, accepting them only if they come out unchanged. A change to the validation
 * rules therefore also decides which existing files still load. Writing prepares the folder first,
 * then swaps in a complete temporary file, so a reader finds the old record or the new one.
 */
#include "ai_transport/destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "ai_transport/text.h"
#include "common/chars.h"
#include "lib/storage/utf8.h"
#include "ai_transport/url.h"
#include "lib/base/json_writer.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/os_error.h"
#include "lib/storage/unique_fd.h"

namespace mq::ai {
namespace {

// Indexed by the value of Provider, and provider_from_name casts the index back, so the order must
// follow the enum: "ollama" is index 3, as is Provider::Ollama. The names are also the stored
// form, so renaming one makes files that hold the old name read as disabled.
constexpr std::string_view kProviderNames[] = {"disabled", "anthropic", "openai", "ollama", "gemini", "custom"};

using parsel::ascii_lower;

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

[[noreturn]] void fail_os(int err) { throw std::runtime_error(storage::os_error_text(err)); }

// The stored record as read, before it is checked again.
struct StoredRecord {
  std::string provider, origin, base_path, model;
};

// Checks just the record's shape and the provider name. The other three values are still
// unverified when this returns, and read_ai_destination has to validate them.
std::optional<StoredRecord> parse_stored(std::string_view bytes) {
  static constexpr std::string_view kNames[] = {"provider", "origin", "basePath", "model"};
  auto fields = read_string_record(bytes, kNames);
  if (!fields || !provider_from_name((*fields)[0])) return std::nullopt;
  auto& f = *fields;
  return StoredRecord{std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3])};
}

// Creates the folder and its missing parents for the owner alone.
void make_private_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // Walks down from the root, one component at a time. EEXIST is the normal case for parents,
    // which keep their mode. It is also what mkdir reports for a plain file of that name, hence
    // the directory check after the loop.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) fail_os(errno);
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) fail_os(errno);
  if (!S_ISDIR(st.st_mode)) fail_os(ENOTDIR);
  // The folder holds where the writer's text may be sent: owner only.
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) fail_os(errno);
}

// The temporary file sits in the target's own folder because rename is atomic only within one file
// system. A name that is already taken leads to the next attempt number, up to ten tries; other
// open errors end the call at once.
void write_private_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path dir = target.parent_path();
  const long pid = static_cast<long>(::getpid());
  const unsigned long long now = storage::unix_now_nanos();
  for (int attempt = 0; attempt < 10; ++attempt) {
    const auto temp = dir / storage::temporary_name(target.filename().string(), pid, now, attempt);
    storage::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
      if (errno == EEXIST) continue;
      fail_os(errno);
    }
    // Takes the error number as an argument, so the caller's errno is read before unlink can
    // overwrite it.
    auto abandon = [&](int err) {
      ::unlink(temp.c_str());
      fail_os(err);
    };
    // The mode given to open is narrowed by the umask; this sets exactly 0600.
    if (::fchmod(fd.get(), 0600) != 0) abandon(errno);
    std::size_t done = 0;
    // write may accept only part of the data, so the loop goes on from the first unwritten byte.
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        abandon(errno);
      }
      done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. Close is checked too, as some file systems report write errors only there.
    if (::fsync(fd.get()) != 0) abandon(errno);
    if (fd.close() != 0) abandon(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) abandon(errno);
    storage::sync_directory(dir);
    return;
  }
  throw std::runtime_error("Could not allocate a temporary file for the AI destination.");
}

}  // namespace

std::string_view provider_name(Provider provider) { return kProviderNames[static_cast<int>(provider)]; }

std::optional<Provider> provider_from_name(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kProviderNames); ++i)
    if (kProviderNames[i] == name) return static_cast<Provider>(i);
  return std::nullopt;
}

const char* invalid_base_url_error() { return "Enter a valid AI base URL."; }

bool is_loopback_host(std::string_view host) {
  for (std::string_view name : {"localhost", "127.0.0.1", "::1", "[::1]"})
    if (equals_ignoring_ascii_case(host, name)) return true;
  return false;
}

bool is_local_destination(const Destination& destination) {
  const auto url = parse_url(destination.origin);
  return url && url->host && is_loopback_host(*url->host);
}

std::variant<Destination, std::string> validate_ai_destination(std::string_view provider_text,
                                                               std::string_view base_url, std::string_view model) {
  const auto provider = provider_from_name(provider_text);
  if (!provider) return std::string("Unsupported AI provider.");
  // Comes before the other checks, so AI can be switched off whatever the URL and model fields
  // hold; both are discarded.
  if (*provider == Provider::Disabled) return Destination{};
  const std::string_view trimmed_model = storage::trim_unicode_white_space(model);
  if (!is_valid_model_name(trimmed_model)) return std::string("Enter a valid model name.");
  const auto url = parse_url(storage::trim_unicode_white_space(base_url));
  if (!url) return std::string(invalid_base_url_error());
  if (url->has_credentials) return std::string("AI endpoint URLs cannot contain credentials.");
  if (url->has_query || url->has_fragment)
    return std::string("AI base URLs cannot contain a query string or fragment.");
  if (!url->host || url->host->empty()) return std::string(invalid_base_url_error());
  // Plain http is accepted for loopback hosts alone, so text and key do not cross a network
  // unencrypted.
  if (!(url->scheme == "https" || (url->scheme == "http" && is_loopback_host(*url->host))))
    return std::string("AI endpoints must use HTTPS unless they run on this computer.");
  // Drops trailing slashes to give each base path one form: "/v1/" becomes "/v1" and "/" becomes
  // empty.
  std::string base_path = url->path_text();
  while (!base_path.empty() && base_path.back() == '/') base_path.pop_back();
  return Destination{*provider, url->origin(), std::move(base_path), std::string(trimmed_model)};
}

DestinationView destination_view_of(const Destination& d) {
  DestinationView view{d.provider, "", d.model};
  if (d.provider != Provider::Disabled) view.base_url = d.origin + d.base_path;
  return view;
}

std::string destination_view_json(const DestinationView& view) {
  std::string out;
  JsonObject o(out);
  o.key("provider").string(provider_name(view.provider));
  o.key("baseUrl").string(view.base_url);
  o.key("model").string(view.model);
  o.close();
  return out;
}

std::filesystem::path app_config_dir(std::string_view app_identifier) {
  // The XDG rule: a relative XDG_CONFIG_HOME is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / std::string(app_identifier);
  // Reached when XDG_CONFIG_HOME is unset, empty or relative. HOME must be absolute as well,
  // otherwise the function throws.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::filesystem::path(home) / ".config" / std::string(app_identifier);
  throw std::runtime_error("unknown path");
}

// The key names must stay the same as those in parse_stored, which reads this text back.
std::string serialize_destination_file(const Destination& d) {
  std::string out = "{\n  \"provider\": ";
  write_json_string(out, provider_name(d.provider));
  out += ",\n  \"origin\": ";
  write_json_string(out, d.origin);
  out += ",\n  \"basePath\": ";
  write_json_string(out, d.base_path);
  out += ",\n  \"model\": ";
  write_json_string(out, d.model);
  out += "\n}";
  return out;
}

std::optional<Destination> read_ai_destination(const std::filesystem::path& config_dir) {
  const std::filesystem::path path = config_dir / kDestinationFileName;
  // Opened without following a link, then checked on the open file, so
  // nothing can be swapped in between the look and the read.
  storage::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    const int err = errno;
    // A missing file or folder means nothing was ever set, which callers can tell apart from the
    // disabled destination returned for an unusable file.
    if (err == ENOENT || err == ENOTDIR) return std::nullopt;
    if (err == ELOOP) return Destination{};
    fail_os(err);
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) fail_os(errno);
  // O_NONBLOCK above keeps the open from hanging on a named pipe; this test then turns away
  // whatever is not a regular file.
  if (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kDestinationFileLimit)) return Destination{};
  std::string bytes;
  char buffer[8192];
  // The size is checked after each chunk, so at most 65536 + 8192 = 73728 bytes are ever held.
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_os(errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kDestinationFileLimit) return Destination{};  // grew while being read
  }
  const auto stored = parse_stored(bytes);
  if (!stored) return Destination{};
  if (stored->provider == "disabled") return Destination{};
  // Joins origin and path as the user would type them and validates the result. The comparison
  // below then demands the same pieces back: a stored base path of "/v1/" would come out as "/v1",
  // so that file reads as disabled.
  auto checked = validate_ai_destination(stored->provider, stored->origin + stored->base_path, stored->model);
  auto* destination = std::get_if<Destination>(&checked);
  if (!destination) return Destination{};
  if (destination->origin != stored->origin || destination->base_path != stored->base_path ||
      destination->model != stored->model)
    return Destination{};
  return std::move(*destination);
}

void write_ai_destination(const std::filesystem::path& config_dir, const Destination& destination) {
  make_private_folder(config_dir);
  write_private_file_atomically(config_dir / kDestinationFileName, serialize_destination_file(destination));
}

}  // namespace mq::ai
