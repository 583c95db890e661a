#pragma once
// src/lib/base: the bottom of the command layer, which every area builds on:
// the dispatcher, the command table, argument readers, replies, the runtime,
// the clock, the shell seam. The top (src/lib/commands) joins the areas'
// tables; beside them are the desktop shell, storage with history and search,
// the configuration, the embedded page, the updater, the settings export and
// the command-line drivers. scripts/layers holds the order.
//
// The native end of the page's named commands.
//
// A call arrives from the bridge as a `Call`. `handle_page_call` is what a
// bridge uses: it checks the calling window's permission, dispatches, and
// turns an unknown name into "Command {command} not found". `dispatch_command`
// is the dispatcher alone (permissions already checked).
//
// Modes: a synchronous command runs inside `dispatch_command` on the calling
// (main) thread and has replied when it returns. An asynchronous command is
// moved into a task of the runtime (runtime.h) and replies later, from a
// worker thread. The resolver may therefore be called from ANY thread; a GTK
// bridge must hop back to the main loop itself. It is called exactly once.
//
// Writing a command (for the storage, grammar, AI ... areas):
//
//   // src/lib/storage/commands.cpp
//   static mq::Reply get_files(mq::CommandContext& ctx) {
//       std::string dir = mq::read_string(ctx.args, "dir");     // arguments.h
//       mq::arguments_read(ctx.args);                           // reading ends here
//       return mq::Reply::json(mq::json_string_list(list_documents(dir)));
//   }
//   static const mq::CommandEntry kStorageCommands[] = {
//       {"get_files", mq::CommandMode::Sync, get_files},
//   };
//   std::span<const mq::CommandEntry> storage_commands() { return kStorageCommands; }
//
// and the area's table is named once in src/lib/commands/command_list.cpp.
// A row names the windows that may call it as a fourth field
// (`kMainWindow | kSoundingBoardWindow`); without one, only "main".
// A wrapper reads its arguments in the order of its row, marks the end of the
// reading with `arguments_read` (the fuzz target of the readers stops it
// there; a wrapper without arguments marks it first), calls the module,
// writes the reply. To fail it throws: any std::exception's what() becomes a
// rejection with that sentence, unchanged (an argument reader's rejection is
// such an exception too). A record rejection (AssetError) is returned as
// Reply::reject_json. Nothing of the payload is ever logged.
//
// See command_table.h for how the areas' tables are joined.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/arguments.h"
#include "lib/base/reply.h"

namespace mq {

struct ShellOps;
class Runtime;

struct RequestHeader {
  std::string name;  // compared case-insensitively by `find_header`
  std::string value;
};

// Called exactly once per call, from any thread.
using Resolver = std::function<void(Reply)>;

struct Call {
  std::string command;
  std::string arguments = "{}";                   // the JSON text of the argument object
  std::optional<std::vector<std::uint8_t>> body;  // raw bytes payload (`save_asset`); set => no JSON keys
  std::vector<RequestHeader> headers;             // request headers of a raw-body call
  std::string window = "main";                    // label of the calling window
  Resolver resolver;
};

// The header's value, or nothing. Names compare ASCII case-insensitively.
std::optional<std::string> find_header(const Call& call, std::string_view name);

// What the shell supplies to every command. Both pointers stay valid for the
// life of the process once installed.
struct CommandServices {
  const ShellOps* shell = nullptr;
  Runtime* runtime = nullptr;
};

// What a wrapper sees.
struct CommandContext {
  const Call& call;
  const Arguments& args;  // the argument reader over the parsed payload
  const ShellOps& shell;
  Runtime& runtime;
};

enum class CommandMode { Sync, Async };

using CommandWrapper = Reply (*)(CommandContext& ctx);

// The windows whose pages may call a command, by label. The permissions in
// config/capabilities.json grant the same; a test checks that they agree.
enum CommandWindows : unsigned {
  kMainWindow = 1u << 0,           // "main"
  kSoundingBoardWindow = 1u << 1,  // "sounding-board"
};

struct CommandEntry {
  const char* name;
  CommandMode mode;
  CommandWrapper run;
  unsigned windows = kMainWindow;  // CommandWindows
};

// Whether the row lets the window of that label call its command.
bool command_allows_window(const CommandEntry& entry, std::string_view label);

// Installs the services once, before the first call (the run routine does
// this with the GTK operations; the driver and tests with a test double).
void install_command_services(CommandServices services);
CommandServices command_services();

// The dispatcher. Answers false (nothing sent through the resolver) when no
// command bears the name; true when handled: the reply has been sent
// (sync) or will be sent (async).
bool dispatch_command(Call call);

// Runs one entry's wrapper at once on the calling thread, whatever its mode,
// with the dispatcher's failure handling (exceptions become rejections).
// For tests of one area's table.
Reply run_command_entry(const CommandEntry& entry, const Call& call, const CommandServices& services);

// The bridge's whole path: permission check for `call.window`, dispatch,
// "Command {command} not found" when not handled. Always replies exactly once.
void handle_page_call(Call call);

}  // namespace mq
