#pragma once
// Runs commands through the bridge path (permission check + dispatcher) with
// the shell test double, and waits for the reply.

#include <chrono>
#include <string>

#include "lib/base/command_table.h"
#include "lib/base/dispatcher.h"
#include "lib/base/shell_ops.h"

namespace mq::testing {

// How long a test waits for a reply before calling it a hang. Only a hang:
// a loaded machine or a sanitizer build makes honest work many times slower.
inline constexpr std::chrono::seconds kReplyHangLimit{180};

struct CommandHarness {
  CommandHarness();  // installs `shell` and publishes the built-in context
  FakeShell shell;

  Reply call(const std::string& command, const std::string& args = "{}", const std::string& window = "main");
  Reply call(Call call);
  // "OK <json>" / "ERR <json>" / "OK BINARY <n>", like the driver prints.
  std::string outcome(const std::string& command, const std::string& args = "{}", const std::string& window = "main");

  // Runs the entry of that name from the core table alone, on this thread.
  std::string core_outcome(const std::string& command, const std::string& args = "{}");
};

std::string outcome_text(const Reply& reply);

}  // namespace mq::testing
