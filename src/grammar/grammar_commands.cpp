// The grammar area's command: `grammar_check` {text, dialect}.
#include "grammar/grammar_commands.h"

#include <chrono>
#include <mutex>

#include "common/allocator_tuning.h"
#include "common/embedded_pages.h"
#include "grammar/grammar_check.h"
#include "grammar/quiet_trim.h"
#include "lib/base/http_client.h"
#include "lib/base/runtime.h"

namespace mq {
namespace {

// A check leaves the heap holding what it freed (up to 256 MiB, kept for the
// next check's buffers), and the pages of the engine's embedded word data it
// read in place. Once no check has run for a quiet spell, both go back to the
// system: a writer who stopped typing pays for none of it, and the next check
// only touches fresh pages again (the data's from the program's file). So do
// the program's code and constants that start-up and the checks read (some
// 6 MiB): the next check brings back from the file what it runs; and the
// network and digest libraries a save or the update check ran.
QuietTrim& quiet_trim() {
  // Never destroyed: its wait may still run while the program exits.
  static QuietTrim* trim = new QuietTrim(std::chrono::seconds(5), [] {
    parsel::give_back_freed_memory();
    parsel::release_loaded_data();
    parsel::release_program_read_only_pages();
    release_http_library_pages();
  });
  return *trim;
}

struct CheckInFlight {
  explicit CheckInFlight(Runtime& runtime) : runtime_(runtime) { quiet_trim().check_started(); }
  ~CheckInFlight() { quiet_trim().check_finished(runtime_); }
  CheckInFlight(const CheckInFlight&) = delete;
  CheckInFlight& operator=(const CheckInFlight&) = delete;

 private:
  Runtime& runtime_;
};

// The work runs on the blocking pool; a refusal of the input and an internal
// failure of the engine both reach the page as one sentence.
Reply grammar_check_task(Runtime& runtime, std::string text, std::string dialect) {
  const CheckInFlight in_flight(runtime);
  GrammarCheckOutcome outcome = check_grammar(text, dialect);
  if (outcome.error) return Reply::reject(*outcome.error);
  return Reply::json(serialize_grammar_issues_reply(outcome.issues));
}

Reply grammar_check_command(CommandContext& ctx) {
  std::string text = read_string(ctx.args, "text");
  std::string dialect = read_string(ctx.args, "dialect");
  arguments_read(ctx.args);
  Runtime& runtime = ctx.runtime;
  return runtime.run_blocking([&runtime, text = std::move(text), dialect = std::move(dialect)]() mutable {
    return grammar_check_task(runtime, std::move(text), std::move(dialect));
  });
}

const CommandEntry kGrammarCommands[] = {
    {"grammar_check", CommandMode::Async, grammar_check_command},
};

}  // namespace

std::span<const CommandEntry> grammar_commands() { return kGrammarCommands; }

void start_grammar_warm_up(Runtime& runtime) {
  static std::once_flag started;
  std::call_once(started, [&runtime] {
    // Refused (the runtime shutting down, no thread to be had): the first
    // check loads everything itself. A failure here is the first check's to
    // report too: it loads and builds again, and answers with the error.
    runtime.post_blocking([] { prepare_grammar_check("American"); });
  });
}

}  // namespace mq
