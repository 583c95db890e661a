// The grammar area's command: `grammar_check` {text, dialect}.
#include "grammar/grammar_commands.h"

#include "grammar/grammar_check.h"
#include "lib/runtime.h"

namespace mq {
namespace {

// The work runs on the blocking pool; a refusal of the input and an internal
// failure of the engine both reach the page as one sentence.
Reply grammar_check_task(std::string text, std::string dialect) {
  GrammarCheckOutcome outcome = check_grammar(text, dialect);
  if (outcome.error) return Reply::reject(*outcome.error);
  return Reply::json(serialize_grammar_issues_reply(outcome.issues));
}

Reply grammar_check_command(CommandContext& ctx) {
  std::string text = read_string(ctx.args, "text");
  std::string dialect = read_string(ctx.args, "dialect");
  arguments_read(ctx.args);
  return ctx.runtime.run_blocking([text = std::move(text), dialect = std::move(dialect)]() mutable {
    return grammar_check_task(std::move(text), std::move(dialect));
  });
}

const CommandEntry kGrammarCommands[] = {
    {"grammar_check", CommandMode::Async, grammar_check_command},
};

}  // namespace

std::span<const CommandEntry> grammar_commands() { return kGrammarCommands; }

}  // namespace mq
