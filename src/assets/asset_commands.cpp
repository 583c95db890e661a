// The image commands: the writing folder the page names for image requests,
// reading an image of it, storing an imported one.
#include "assets/asset_commands.h"

#include "assets/asset_error.h"
#include "assets/asset_files.h"
#include "assets/current_workspace.h"
#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"

namespace mq::assets {
namespace {

// The folder set here is the one the other two commands fetch through current_workspace_dir, so
// the page has to send this command first.
Reply set_current_workspace_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  arguments_read(ctx.args);
  set_current_workspace(dir);
  return Reply::null();
}

Reply asset_rejection(const AssetError& error) { return Reply::reject_json(serialize_asset_error(error)); }

Reply read_asset_command(CommandContext& ctx) {
  const std::string rel_path = read_string(ctx.args, "relPath");
  arguments_read(ctx.args);
  try {
    // Fetched once, before the blocking job starts, so that resolving and reading work on the same
    // folder.
    const auto folder = current_workspace_dir();
    // The lambda captures locals by reference, which holds because the job's result is awaited
    // before they go out of scope.
    auto reply = ctx.runtime.run_blocking([&] {
      const AssetFile file = resolve_asset_path(folder, rel_path);
      return encode_asset_reply(file.bytes, file.info);
    });
    return Reply::binary(std::move(reply));
  } catch (const AssetFailure& failure) {
    // Must stay ahead of the general handler: AssetFailure is a std::exception too, and there its
    // code would be replaced by "io_error".
    return asset_rejection(failure.error());
  } catch (const std::exception& e) {
    return asset_rejection(io_error(e.what()));
  }
}

Reply save_asset_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  try {
    const auto folder = current_workspace_dir();
    if (!ctx.call.body) return asset_rejection(invalid_request_error());
    // Tested before the copy below, so an oversized body is not duplicated in memory. A body of
    // exactly kMaxImageBytes passes.
    if (ctx.call.body->size() > kMaxImageBytes) return asset_rejection(too_large_error());
    std::string bytes(ctx.call.body->begin(), ctx.call.body->end());
    const auto name = usable_name_header(find_header(ctx.call, "x-mossquill-name"));
    const std::string stored = ctx.runtime.run_blocking([&] { return store_imported_image(folder, bytes, name); });
    return Reply::json(json_string(stored));
  } catch (const AssetFailure& failure) {
    return asset_rejection(failure.error());
  } catch (const std::exception& e) {
    return asset_rejection(io_error(e.what()));
  }
}

using M = CommandMode;

const CommandEntry kAssetCommands[] = {
    {"set_current_workspace", M::Sync, set_current_workspace_command},
    {"read_asset", M::Async, read_asset_command},
    {"save_asset", M::Async, save_asset_command},
};

}  // namespace

// The span points at a static array and stays valid for the whole run.
std::span<const CommandEntry> asset_commands() { return kAssetCommands; }

}  // namespace mq::assets
