// libFuzzer target: any bytes as the argument text of a call. The first byte
// picks one of the placeholder commands, whose only work is reading their
// arguments (strings, lists, optional and nested records) through the
// dispatcher's path: parsing, the repair of ill-formed text, the readers.
// Every outcome must be a reply; nothing may crash or escape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lib/core_commands.h"
#include "lib/dispatcher.h"
#include "lib/runtime.h"
#include "lib/shell_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const mq::FakeShell shell;
  const auto commands = mq::placeholder_commands();
  if (size == 0 || commands.empty()) return 0;
  const mq::CommandEntry& entry = commands[data[0] % commands.size()];
  mq::Call call;
  call.command = entry.name;
  call.arguments.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  const mq::Reply reply = mq::run_command_entry(entry, call, {&shell.ops(), &mq::Runtime::shared()});
  if (reply.kind != mq::Reply::Kind::Rejection) std::abort();  // a placeholder never succeeds
  return 0;
}
