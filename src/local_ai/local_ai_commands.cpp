#include "local_ai/local_ai_commands.h"

#include "local_ai/local_ai.h"

namespace mq::local_ai {
namespace {

// Never rejects: a server that cannot be reached is just not in the list.
Reply detect_local_ai_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(local_servers_json(detect_local_servers()));
}

const CommandEntry kLocalAiCommands[] = {
    {"detect_local_ai", CommandMode::Async, detect_local_ai_command},
};

}  // namespace

std::span<const CommandEntry> local_ai_commands() { return kLocalAiCommands; }

}  // namespace mq::local_ai
