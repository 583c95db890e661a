// `export_settings` {content}: the page's settings text to a file the writer picks.
#include "lib/settings_export/settings_export.h"

#include "lib/base/reply_records.h"

namespace mq {
namespace {

Reply export_settings_command(CommandContext& ctx) {
  const std::string content = read_string(ctx.args, "content");
  arguments_read(ctx.args);
  return Reply::json(to_json(export_settings(content, ctx.shell, ctx.runtime)));
}

const CommandEntry kSettingsExportCommands[] = {
    {"export_settings", CommandMode::Async, export_settings_command},
};

}  // namespace

std::span<const CommandEntry> settings_export_commands() { return kSettingsExportCommands; }

}  // namespace mq
