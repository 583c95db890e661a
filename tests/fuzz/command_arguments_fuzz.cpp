// libFuzzer target: any bytes as the argument text of a call to one of the
// real commands. The input's first line names the command ("load_file"); a
// line "NAME bytes" makes the rest a raw body instead of JSON. An input that
// names no command is skipped. An argument probe lets each wrapper read its
// arguments as it always does (parsing, the repair of ill-formed text, the
// readers of strings, lists and records) and stops it before its work, so
// nothing is written, asked or sent. Every outcome must be an argument
// rejection or the probe's stop; anything else means a wrapper began its
// work.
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

enum class Outcome { NoCommand, ArgumentRejection, ArgumentsRead };

// Runs one input; aborts when the command got past its arguments' readers
// without the probe stopping it.
inline Outcome run_input(const uint8_t* data, size_t size, const mq::CommandEntry** picked = nullptr) {
  static const mq::FakeShell shell;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end_of_line = input.find('\n');
  if (end_of_line == std::string_view::npos) return Outcome::NoCommand;
  std::string_view name = input.substr(0, end_of_line);
  constexpr std::string_view kBytes = " bytes";
  const bool bytes = name.ends_with(kBytes);
  if (bytes) name.remove_suffix(kBytes.size());
  const mq::CommandEntry* entry = mq::find_command(name);
  if (!entry) return Outcome::NoCommand;
  if (picked) *picked = entry;
  mq::Call call;
  call.command = entry->name;
  const std::string_view rest = input.substr(end_of_line + 1);
  if (bytes)
    call.body = std::vector<std::uint8_t>(rest.begin(), rest.end());
  else
    call.arguments.assign(rest);
  const mq::ArgumentProbe probe;
  const mq::Reply reply = mq::run_command_entry(*entry, call, {&shell.ops(), &mq::Runtime::shared()});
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
