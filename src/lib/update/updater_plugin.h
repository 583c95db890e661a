#pragma once
// The page's side of the updater, as the shell's plug-in calls it:
//   check                 -> null, or {rid, currentVersion, version, date, body, rawJson}
//   download {rid}        -> null (the bytes are kept, verified, under the rid)
//   install {rid}         -> null (replaces the installed program)
//   download_and_install {rid}
//   close {rid}           -> releases the update
// Each throws one sentence on failure. They block: run them off the main thread.

#include <cstdint>
#include <string>

#include "lib/update/updater.h"

namespace mq::update {

// Settings of this build: the compiled-in endpoint and public key.
UpdaterSettings build_updater_settings();

// Test builds only (MQ_TEST_SEAMS; the shell calls it under --automation):
// MOSSQUILL_TEST_UPDATER_ENDPOINT, MOSSQUILL_TEST_UPDATER_PUBKEY (Base64 of a
// minisign public-key file, the configured form) and MOSSQUILL_TEST_UPDATER_CA
// (a PEM file with the certificate authority of that test feed) take the
// place of the build's settings. Read once; does nothing in the app.
void apply_updater_test_seam();

std::string plugin_check(const UpdaterSettings& settings, const std::string& running_version);
void plugin_download(const UpdaterSettings& settings, std::uint64_t rid);
void plugin_install(const UpdaterSettings& settings, std::uint64_t rid, const std::string& installed_path);
bool plugin_close(std::uint64_t rid);

// The installed program, captured at start-up (after an install the running
// image's own link names a deleted file).
const std::string& installed_program_path();

}  // namespace mq::update
