/*
 * Runs commands for tests and turns their replies into short strings that are easy to compare. The
 * constructor publishes a context and installs the test shell, which has to happen before a
 * command runs. From there a call either goes through handle_page_call, with a future waiting for
 * the resolver, or runs straight from the core table on the calling thread. Both ways end in
 * outcome_text, so their results can be compared with each other.
 */
#include "native/support/command_harness.h"

#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "lib/config/app_context.h"
#include "lib/commands/core_commands.h"
#include "lib/base/runtime.h"

namespace mq::testing {

namespace {
// Takes the first entry whose name matches. An unknown name throws instead of returning an "ERR"
// text, so a typing mistake in a test cannot pass for a command's own rejection.
std::string run_from(std::span<const CommandEntry> table, const std::string& command, const std::string& args,
                     const ShellOps& shell) {
  for (const CommandEntry& entry : table) {
    if (command != entry.name) continue;
    Call call;
    call.command = command;
    call.arguments = args;
    return outcome_text(run_command_entry(entry, call, {&shell, &Runtime::shared()}));
  }
  throw std::runtime_error("no entry " + command);
}

// Built once and kept until the process ends, so the pointer given to publish_app_context does not
// dangle between harnesses.
const AppContext& test_context() {
  static const AppContext ctx = generate_context(nullptr);
  return ctx;
}
}  // namespace

CommandHarness::CommandHarness() {
  publish_app_context(&test_context());
  install_command_services({&shell.ops(), &Runtime::shared()});
  shell.add_window("main");
}

Reply CommandHarness::call(Call c) {
  // The resolver shares ownership of this state, since a reply may arrive after the wait below has
  // given up and this function has returned.
  auto replied = std::make_shared<std::promise<Reply>>();
  auto once = std::make_shared<std::once_flag>();
  auto count = std::make_shared<int>(0);
  std::future<Reply> future = replied->get_future();
  c.resolver = [replied, once, count](Reply r) {
    ++*count;
    // Only the first reply counts. A second set_value on the same promise would throw inside the
    // code that is replying.
    std::call_once(*once, [&] { replied->set_value(std::move(r)); });
  };
  handle_page_call(std::move(c));
  if (future.wait_for(kReplyHangLimit) != std::future_status::ready)
    throw std::runtime_error("no reply within " + std::to_string(kReplyHangLimit.count()) + " s");
  return future.get();
}

Reply CommandHarness::call(const std::string& command, const std::string& args, const std::string& window) {
  Call c;
  c.command = command;
  c.arguments = args;
  c.window = window;
  return call(std::move(c));
}

std::string outcome_text(const Reply& reply) {
  switch (reply.kind) {
    case Reply::Kind::Json: return "OK " + reply.value_json;
    // Only the byte count is shown, so 12 bytes read "OK BINARY 12".
    case Reply::Kind::Binary: return "OK BINARY " + std::to_string(reply.bytes.size());
    case Reply::Kind::Rejection: return "ERR " + reply.value_json;
  }
  return {};
}

std::string CommandHarness::outcome(const std::string& command, const std::string& args, const std::string& window) {
  return outcome_text(call(command, args, window));
}

}  // namespace mq::testing

namespace mq::testing {

// Skips handle_page_call, and a command found only in another table ends in the "no entry" error.
std::string CommandHarness::core_outcome(const std::string& command, const std::string& args) {
  return run_from(core_commands(), command, args, shell.ops());
}

}  // namespace mq::testing
