#pragma once
// src/lib/config: the compiled-in configuration of the app (context, icon,
// command permissions).
//
// The compiled-in application context: identity, the main window, the
// content security policy, the updater settings and the command permissions.
// Built once, before the event loop, on a thread of its own with an 8 MiB
// stack, and immutable afterwards.
//
//   auto built = mq::build_app_context_on_own_thread(&assets);
//   if (auto* error = std::get_if<std::string>(&built)) { one stderr line; exit 101 }
//   const mq::AppContext& ctx = std::get<mq::AppContext>(built);
//
// Test seam: in the tests' build (compiled with MQ_TEST_SEAMS; the app never
// is) setting MOSSQUILL_TEST_FAIL_CONTEXT=1 makes the builder
// fail as an internal error would. The app ignores the variable.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/config/permissions.h"

namespace mq {

// The embedded page assets, defined by the asset layer; the context only carries them.
struct AssetTable;

struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool fullscreen = false, maximized = false;
  bool focus = true, visible = true, decorations = true;
  bool drag_drop_enabled = false;  // the page does its own drop import
  std::uint8_t background_rgba[4] = {0, 0, 0, 255};
  bool zoom_hotkeys_enabled = false;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // HTTPS, path "/mossquill/latest.json"
  std::string pubkey;                  // Base64 of a minisign public-key file
};

struct AppContext {
  std::string product_name;  // "mossquill"
  std::string version;       // "0.2.0"
  std::string identifier;    // "com.mossquill.desktop"
  std::string package_name;
  std::string package_authors;
  std::string package_description;
  std::vector<WindowConfig> windows;  // the main window only
  std::string csp;
  std::string dev_csp;
  std::string dev_url;
  std::string frontend_dist;
  UpdaterConfig updater;
  std::vector<std::uint8_t> default_icon_rgba;  // 32 x 32 RGBA, for windows without their own
  Permissions permissions;
  const AssetTable* assets = nullptr;
};

// Fills every field from the built-in configuration. Throws on an internal failure.
AppContext generate_context(const AssetTable* assets);

// The same from a configuration text of config/app.json's form. Throws
// std::runtime_error naming what does not parse.
AppContext context_from_config(std::string_view config_json, const AssetTable* assets);

// Runs `generate_context` on a named thread with an 8 MiB stack and joins it.
// Gives the context, or the one-line sentence to print before exiting 101.
std::variant<AppContext, std::string> build_app_context_on_own_thread(const AssetTable* assets);

#ifdef MQ_TEST_SEAMS
// The stack size of the thread the last context was built on, as that thread saw it.
std::size_t last_context_thread_stack_size();
#endif

// The context of this process once built (the run routine and the driver
// publish it); nullptr before.
const AppContext* app_context();
void publish_app_context(const AppContext* ctx);

}  // namespace mq
