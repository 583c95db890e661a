/*
 * Keeps offered updates in a map under numeric ids, so that later calls need only the id.
 * plugin_check adds an entry, plugin_download attaches the verified bytes, plugin_install needs
 * those bytes, and plugin_close drops the entry. One mutex guards the map and the id counter;
 * network and file work runs on copies with the mutex released, so a slow download does not hold
 * up the other calls.
 */
#include "lib/update/updater_plugin.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "lib/config/app_context.h"
#include "lib/base/json_writer.h"

namespace mq::update {
namespace {

struct Held {
  AvailableUpdate update;
  // Empty until a download has passed verification; plugin_install refuses the entry while it is.
  std::optional<std::vector<std::uint8_t>> bytes;
};

std::mutex held_lock;
std::map<std::uint64_t, Held> held;
std::uint64_t next_rid = 1;

#ifdef MQ_TEST_SEAMS
struct TestFeed {
  std::string endpoint, pubkey, ca_file;
};
// Written once at start-up, before any update call runs.
std::optional<TestFeed> test_feed;
#endif

// Returns a copy because plugin_close may erase the entry as soon as the lock is released, which
// would leave a reference dangling.
Held take_copy(std::uint64_t rid) {
  std::lock_guard guard(held_lock);
  auto it = held.find(rid);
  if (it == held.end()) throw std::runtime_error("That update is no longer available.");
  return it->second;
}

}  // namespace

UpdaterSettings build_updater_settings() {
  UpdaterSettings settings;
  // Without a context the endpoint and key stay empty, and check_for_update then throws
  // kUpdatesNotConfigured. Only the first configured endpoint is used.
  if (const AppContext* ctx = app_context()) {
    if (!ctx->updater.endpoints.empty()) settings.endpoint = ctx->updater.endpoints.front();
    settings.pubkey = ctx->updater.pubkey;
  }
#ifdef MQ_TEST_SEAMS
  if (test_feed) {
    settings.endpoint = test_feed->endpoint;
    settings.pubkey = test_feed->pubkey;
    settings.manifest_fetch.extra_ca_file = test_feed->ca_file;
    settings.download_fetch.extra_ca_file = test_feed->ca_file;
  }
#endif
  return settings;
}

void apply_updater_test_seam() {
#ifdef MQ_TEST_SEAMS
  auto text = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  TestFeed feed{text("MOSSQUILL_TEST_UPDATER_ENDPOINT"), text("MOSSQUILL_TEST_UPDATER_PUBKEY"),
                text("MOSSQUILL_TEST_UPDATER_CA")};
  if (!feed.endpoint.empty()) test_feed = std::move(feed);
#endif
}

std::string plugin_check(const UpdaterSettings& settings, const std::string& running_version) {
  auto update = check_for_update(settings, running_version);
  if (!update) return "null";
  std::uint64_t rid;
  {
    std::lock_guard guard(held_lock);
    // Ids count up from 1 and are not handed out again after a close, so an old id cannot reach a
    // later update.
    rid = next_rid++;
    held[rid] = Held{*update, std::nullopt};
  }
  std::string out;
  JsonObject o(out);
  o.key("rid").u64(rid);
  o.key("currentVersion").string(update->current_version);
  o.key("version").string(update->version);
  o.key("date").optional_string(update->date.empty() ? std::nullopt : std::optional<std::string>(update->date));
  o.key("body").string(update->notes);
  o.key("rawJson").raw(update->raw_manifest);
  o.close();
  return out;
}

void plugin_download(const UpdaterSettings& settings, std::uint64_t rid) {
  Held copy = take_copy(rid);
  auto bytes = download_update(settings, copy.update);
  std::lock_guard guard(held_lock);
  // Looked up afresh because the entry may have been closed during the download; the bytes are
  // then discarded and the call fails.
  auto it = held.find(rid);
  if (it == held.end()) throw std::runtime_error("That update is no longer available.");
  it->second.bytes = std::move(bytes);
}

void plugin_install(const UpdaterSettings& settings, std::uint64_t rid, const std::string& installed_path) {
  Held copy = take_copy(rid);
  if (!copy.bytes) throw std::runtime_error("The update has not been downloaded.");
  install_update(settings, copy.update, *copy.bytes, installed_path);
}

bool plugin_close(std::uint64_t rid) {
  std::lock_guard guard(held_lock);
  return held.erase(rid) > 0;
}

// The path is read on the first call and kept, so that call must come before an install. A failed
// read is kept too, as an empty string, and is not tried again.
const std::string& installed_program_path() {
  static const std::string path = [] {
    try {
      return running_program_path();
    } catch (...) {
      return std::string();
    }
  }();
  return path;
}

}  // namespace mq::update
