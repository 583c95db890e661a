/*
 * Offers the workspace scan as an async command: the handler reads the directory argument, runs
 * the scan through run_blocking and replies with the result as JSON.
 */
#include "workspace_intelligence/commands.h"

#include "lib/base/reply_records.h"
#include "lib/base/runtime.h"
#include "workspace_intelligence/intelligence.h"

namespace mq::intelligence {

namespace {

Reply scan_workspace_intelligence_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  arguments_read(ctx.args);
  // The lambda borrows dir, a local of this handler.
  return Reply::json(to_json(ctx.runtime.run_blocking([&] { return scan_intelligence_task(dir); })));
}

const CommandEntry kCommands[] = {
    {"scan_workspace_intelligence", CommandMode::Async, scan_workspace_intelligence_command},
};

}  // namespace

std::span<const CommandEntry> intelligence_commands() { return kCommands; }

}  // namespace mq::intelligence
