// The adverbs area's command: `find_adverbs` {texts}.
#include "adverbs/adverb_commands.h"

#include "adverbs/adverb_finder.h"

namespace mq {
namespace {

// Runs on a worker thread of the runtime and waits there for the finder's own.
Reply find_adverbs_command(CommandContext& ctx) {
  std::vector<std::string> texts = read_string_list(ctx.args, "texts");
  arguments_read(ctx.args);
  return Reply::json(find_adverbs(ctx.runtime, texts));
}

const CommandEntry kAdverbCommands[] = {
    {"find_adverbs", CommandMode::Async, find_adverbs_command},
};

}  // namespace

std::span<const CommandEntry> adverb_commands() { return kAdverbCommands; }

}  // namespace mq
