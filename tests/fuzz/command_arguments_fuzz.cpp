// libFuzzer target: any bytes as the argument text of a call to one of the
// real commands. The first byte picks the command (its low seven bits, by
// name order) and whether the rest is a raw body instead of JSON (its high
// bit). An argument probe lets each wrapper read its arguments as it always
// does (parsing, the repair of ill-formed text, the readers of strings,
// lists and records) and stops it before its work, so nothing is written,
// asked or sent. Every outcome must be an argument rejection or the probe's
// stop; anything else means a wrapper began its work.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/arguments.h"
#include "lib/base/command_table.h"
#include "lib/base/dispatcher.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"

namespace command_arguments_fuzz {

// The command table by name, so that the order of the areas' tables does not
// matter. A new command shifts the names after it: the corpus's read-NAME
// inputs then need their first byte renumbered.
inline const std::vector<const mq::CommandEntry*>& commands_by_name() {
  static const std::vector<const mq::CommandEntry*> sorted = [] {
    std::vector<const mq::CommandEntry*> out;
    for (const mq::CommandEntry& e : mq::command_table()) out.push_back(&e);
    std::sort(out.begin(), out.end(),
              [](const mq::CommandEntry* a, const mq::CommandEntry* b) { return std::string_view(a->name) < b->name; });
    return out;
  }();
  return sorted;
}

enum class Outcome { ArgumentRejection, ArgumentsRead };

// Runs one input; aborts when the command got past its arguments' readers
// without the probe stopping it.
inline Outcome run_input(const uint8_t* data, size_t size, const mq::CommandEntry** picked = nullptr) {
  static const mq::FakeShell shell;
  const auto& commands = commands_by_name();
  if (size == 0 || commands.empty()) std::abort();
  const mq::CommandEntry& entry = *commands[(data[0] & 0x7F) % commands.size()];
  if (picked) *picked = &entry;
  mq::Call call;
  call.command = entry.name;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 0x80)
    call.body = std::vector<std::uint8_t>(rest.begin(), rest.end());
  else
    call.arguments.assign(rest);
  const mq::ArgumentProbe probe;
  const mq::Reply reply = mq::run_command_entry(entry, call, {&shell.ops(), &mq::Runtime::shared()});
  if (reply.kind != mq::Reply::Kind::Rejection) std::abort();
  if (reply.message == mq::kArgumentsReadSentence) return Outcome::ArgumentsRead;
  if (reply.message.rfind("invalid args `", 0) == 0) return Outcome::ArgumentRejection;
  std::abort();
}

}  // namespace command_arguments_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  command_arguments_fuzz::run_input(data, size);
  return 0;
}
