// `diagnostics_info`: the facts of the problem report.
#include "lib/config/app_context.h"
#include "diagnostics/diagnostics.h"

namespace mq {
namespace {

// Without an app context the version compiled into the program is reported, so the command can
// still answer.
Reply diagnostics_info_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  const AppContext* app = app_context();
  return Reply::json(to_json(collect_diagnostics(app ? app->version : MQ_APP_VERSION)));
}

// Static storage, because the span returned below points into this table.
const CommandEntry kDiagnosticsCommands[] = {
    {"diagnostics_info", CommandMode::Sync, diagnostics_info_command},
};

}  // namespace

std::span<const CommandEntry> diagnostics_commands() { return kDiagnosticsCommands; }

}  // namespace mq
