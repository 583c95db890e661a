// The grammar area's command: `grammar_check` {text, dialect}.
#include "grammar/grammar_commands.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/allocator_tuning.h"
#include "grammar/grammar_check.h"
#include "lib/base/runtime.h"

namespace mq {
namespace {

// A check leaves the heap holding what it freed (up to 256 MiB, kept for the
// next check's buffers), and the pages of the engine's embedded word data it
// read in place. Once no check has run for a quiet spell, both go back to the
// system: a writer who stopped typing pays for none of it, and the next check
// only touches fresh pages again (the data's from the program's file).
class QuietTrim {
 public:
  static QuietTrim& shared() {
    // Never destroyed: its thread may still wait while the program exits.
    static QuietTrim* trim = new QuietTrim;
    return *trim;
  }

  void check_started() {
    std::lock_guard lock(mutex_);
    ++running_;
  }

  void check_finished() {
    {
      std::lock_guard lock(mutex_);
      --running_;
      last_finished_ = std::chrono::steady_clock::now();
      pending_ = true;
      if (!thread_started_) {
        thread_started_ = true;
        std::thread([this] { run(); }).detach();
      }
    }
    wake_.notify_one();
  }

 private:
  static constexpr std::chrono::seconds kQuiet{5};

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return pending_ && running_ == 0; });
      const auto due = last_finished_ + kQuiet;
      if (std::chrono::steady_clock::now() < due) {
        wake_.wait_until(lock, due);
        continue;
      }
      pending_ = false;
      lock.unlock();
      parsel::give_back_freed_memory();
      parsel::release_loaded_data();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  int running_ = 0;
  bool pending_ = false;
  bool thread_started_ = false;
  std::chrono::steady_clock::time_point last_finished_;
};

struct CheckInFlight {
  CheckInFlight() { QuietTrim::shared().check_started(); }
  ~CheckInFlight() { QuietTrim::shared().check_finished(); }
  CheckInFlight(const CheckInFlight&) = delete;
  CheckInFlight& operator=(const CheckInFlight&) = delete;
};

// The work runs on the blocking pool; a refusal of the input and an internal
// failure of the engine both reach the page as one sentence.
Reply grammar_check_task(std::string text, std::string dialect) {
  const CheckInFlight in_flight;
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

void start_grammar_warm_up() {
  static std::once_flag started;
  std::call_once(started, [] {
    try {
      std::thread([] {
        // A failure here is the first check's to report: it loads and
        // builds again, and answers with the error.
        try {
          prepare_grammar_check("American");
        } catch (...) {
        }
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the first check loads everything itself.
    }
  });
}

}  // namespace mq
