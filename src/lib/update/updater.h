#pragma once
// src/lib/update: the self-updater and its plug-in commands.
//
// The self-updater: reads the signed release manifest, offers only a newer
// version, downloads it, verifies its minisign signature against the
// configured public key over the exact bytes that will be installed, and
// replaces the installed program atomically. Nothing downloaded is ever run
// before the restart execs the verified program.
//
// The release manifest:
//   {"version": "0.2.1", "notes": "...", "pub_date": "...",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<Base64 of the .minisig file>"}}}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/update/https_fetch.h"

namespace mq::update {

struct UpdaterSettings {
  std::string endpoint;  // HTTPS address of the manifest; empty: updates not configured
  std::string pubkey;    // Base64 of the minisign public-key file
  std::string platform = "linux-x86_64";
  FetchOptions manifest_fetch{.max_bytes = 1 << 20, .timeout_seconds = 30, .extra_ca_file = {}};
  FetchOptions download_fetch{.max_bytes = std::size_t(512) << 20, .timeout_seconds = 600, .extra_ca_file = {}};
};

struct AvailableUpdate {
  std::string current_version;
  std::string version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;  // Base64 of the .minisig file
  std::string raw_manifest;
};

inline constexpr const char* kUpdatesNotConfigured = "Updates are not configured for this build.";

// The update on offer, or nothing when the manifest's version is not newer.
std::optional<AvailableUpdate> check_for_update(const UpdaterSettings& settings, const std::string& running_version);

// The downloaded bytes, already verified; throws when the signature fails.
std::vector<std::uint8_t> download_update(const UpdaterSettings& settings, const AvailableUpdate& update);

// Verifies again (the bytes installed are the bytes checked) and replaces
// `installed_path` atomically, keeping its permission bits.
void install_update(const UpdaterSettings& settings, const AvailableUpdate& update,
                    const std::vector<std::uint8_t>& bytes, const std::string& installed_path);

// The path of the running program, for install and restart.
std::string running_program_path();

}  // namespace mq::update
