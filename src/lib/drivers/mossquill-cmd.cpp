// src/lib/drivers: command-line tools over the app core (mossquill-cmd,
// parsel-check), each built into build/.
//
// Runs one command through the dispatcher in-process, without a window, as
// the page of the given window would call it, and prints the outcome.

#include <cstdio>
#include <cstring>
#include <future>
#include <iostream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/config/app_context.h"
#include "common/allocator_tuning.h"
#include "common/driver_io.h"
#include "common/utf8.h"
#include "lib/base/arguments.h"
#include "lib/base/dispatcher.h"
#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"

namespace {

constexpr const char* kUsage =
    "usage: mossquill-cmd [options] COMMAND ['JSON']\n"
    "\n"
    "Runs COMMAND with the JSON argument object (default {}) through the\n"
    "permission check and the dispatcher, and prints one line:\n"
    "  OK <reply JSON>                   success\n"
    "  OK BINARY <n> bytes <header JSON> a binary reply (read_asset): its size\n"
    "                                    and the AssetReply's JSON header\n"
    "  ERR <rejection JSON>              rejection (a JSON string or record)\n"
    "Asynchronous commands are waited for. A rejection is also written to\n"
    "stderr with its command's name. Exit status: 0 when every call is OK,\n"
    "1 when any is ERR or the output is lost, 2 usage.\n"
    "Commands given with --first run before COMMAND in the same process (so\n"
    "state such as the current folder or the update lock carries over), each\n"
    "printing its own line first; a failed one does not stop the rest.\n"
    "\n"
    "options:\n"
    "  --window main|sounding-board  the calling window (default main)\n"
    "  --body FILE                   send FILE's bytes as a raw body (save_asset)\n"
    "  --header NAME:VALUE           a request header of the raw-body call (repeatable)\n"
    "  --save-dialog PATH|cancel     the answer of the next save dialog (repeatable)\n"
    "  --folder-dialog PATH|cancel   the answer of the next folder dialog (repeatable)\n"
    "  --message-box N|cancel        the button chosen in the next message box (repeatable)\n"
    "  --window-open LABEL           pretend a window of that label exists (repeatable)\n"
    "  --first COMMAND JSON          run this call first (repeatable, in order)\n"
    "  --workspace DIR               the same as --first set_current_workspace '{\"dir\":DIR}'\n"
    "  --shell-calls                 print the shell operations used to stderr\n"
    "Dialogs not scripted answer as dismissed. \"main\" always exists.\n";

// A null problem, as --help passes, prints the help alone, still to stderr and with status 2.
int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "mossquill-cmd: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

// JSON as the dispatcher reads it: raw invalid UTF-8 is replaced first.
bool is_json(const std::string& text) {
  return nlohmann::json::accept(text) ||
         nlohmann::json::accept(mq::replace_lone_surrogate_escapes(parsel::utf8_replace_invalid(text)));
}

// The reply starts with a four-byte big-endian length, then that many bytes of JSON header. The
// bytes 00 00 00 02 7B 7D give a length of 2 and print "BINARY 6 bytes {}". A reply under four
// bytes, or a length running past the end, prints the size alone.
std::string binary_summary(const std::vector<std::uint8_t>& bytes) {
  std::string out = "BINARY " + std::to_string(bytes.size()) + " bytes";
  if (bytes.size() >= 4) {
    const std::size_t len = (std::size_t(bytes[0]) << 24) | (std::size_t(bytes[1]) << 16) |
                            (std::size_t(bytes[2]) << 8) | std::size_t(bytes[3]);
    if (4 + len <= bytes.size()) out += " " + std::string(bytes.begin() + 4, bytes.begin() + 4 + len);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  parsel::tune_allocator_for_large_buffers();
  // The command services receive a pointer into this object, so it must stay alive while commands
  // run.
  mq::FakeShell shell;
  shell.add_window("main");
  mq::Call call;
  bool print_calls = false;
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> first_calls;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Steps i onto the next argument and returns it, or returns null and leaves i alone at the end
    // of the list. The value is taken as it is, even if it begins with "--".
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") return usage(nullptr);
    if (arg == "--shell-calls") {
      print_calls = true;
    } else if (arg == "--first") {
      // Two more arguments must follow: with argc 4 and i at 1, argv[2] and argv[3] are used and i
      // moves to 3.
      if (i + 2 >= argc) return usage("--first needs a command and its JSON");
      first_calls.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else if (arg == "--workspace") {
      if (i + 1 >= argc) return usage("missing value for --workspace");
      // Joins the same queue as --first, so the two kinds run in command-line order. json_string
      // quotes the path, which keeps quotes and backslashes in it from breaking the JSON.
      first_calls.emplace_back("set_current_workspace", "{\"dir\":" + mq::json_string(argv[++i]) + "}");
    } else if (arg == "--window" || arg == "--body" || arg == "--header" || arg == "--save-dialog" ||
               arg == "--folder-dialog" || arg == "--message-box" || arg == "--window-open") {
      const char* v = value();
      if (!v) return usage(("missing value for " + arg).c_str());
      const std::string text = v;
      if (arg == "--window") {
        call.window = text;
      } else if (arg == "--body") {
        const std::optional<std::string> body = parsel::read_whole_file(text);
        if (!body) return usage(("cannot read " + text).c_str());
        call.body = std::vector<std::uint8_t>(body->begin(), body->end());
      } else if (arg == "--header") {
        // The split is at the first colon, so a value may hold more of them. Nothing is trimmed:
        // "A: b" gives the value " b".
        const auto colon = text.find(':');
        if (colon == std::string::npos) return usage("a header is NAME:VALUE");
        call.headers.push_back({text.substr(0, colon), text.substr(colon + 1)});
      } else if (arg == "--save-dialog") {
        // The word "cancel" is reserved for a dismissed dialog; a file of that name can be given
        // as "./cancel".
        shell.script_save_dialog(text == "cancel" ? std::nullopt : std::optional<std::string>(text));
      } else if (arg == "--folder-dialog") {
        shell.script_folder_dialog(text == "cancel" ? std::nullopt : std::optional<std::string>(text));
      } else if (arg == "--message-box") {
        if (text == "cancel") {
          shell.script_message_box(std::nullopt);
        } else {
          // A button's number in digits alone: anything else is a usage
          // error, not a crash or a number read from part of the text.
          if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
            return usage("--message-box takes a button number or cancel");
          shell.script_message_box(std::stoul(text));
        }
      } else {
        shell.add_window(text);
      }
    } else if (arg.rfind("--", 0) == 0) {
      // Only a double dash marks an unknown option; an argument such as "-x" falls through to the
      // positional ones.
      return usage(("unknown option " + arg).c_str());
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty() || positional.size() > 2) return usage("give a command and at most one JSON argument");
  call.command = positional[0];
  if (positional.size() == 2) call.arguments = positional[1];
  // The dispatcher reads arguments that do not parse as having no keys, so a
  // command that reads none would run as if the mistyped text were right.
  for (const auto& [command, arguments] : first_calls)
    if (!is_json(arguments)) return usage(("the argument of " + command + " is not JSON: " + arguments).c_str());
  if (!is_json(call.arguments))
    return usage(("the argument of " + call.command + " is not JSON: " + call.arguments).c_str());

  auto built = mq::build_app_context_on_own_thread(nullptr);
  if (auto* error = std::get_if<std::string>(&built)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 101;
  }
  // The context stays in main's frame until the process exits, which keeps the pointer published
  // on the next line valid.
  const mq::AppContext context = std::move(std::get<mq::AppContext>(built));
  mq::publish_app_context(&context);
  mq::install_command_services({&shell.ops(), &mq::Runtime::shared()});

  // Makes one call and waits for its reply, whichever thread gives it. The wait has no time limit,
  // so a command that never answers holds the tool here.
  auto run = [](mq::Call c) {
    std::promise<mq::Reply> replied;
    std::future<mq::Reply> reply_future = replied.get_future();
    // Shared so that copies of the resolver use one flag. A second set_value on the promise would
    // throw; with the flag already spent, a repeated reply is dropped without touching the
    // promise, which is local to this lambda.
    auto once = std::make_shared<std::once_flag>();
    c.resolver = [&replied, once](mq::Reply reply) {
      std::call_once(*once, [&] { replied.set_value(std::move(reply)); });
    };
    mq::handle_page_call(std::move(c));
    return reply_future.get();
  };
  bool any_failed = false, output_lost = false;
  // Both flags only ever go from false to true, so one failed call or one lost line decides the
  // exit status however later calls end.
  auto print = [&any_failed, &output_lost](const std::string& command, const mq::Reply& reply) {
    switch (reply.kind) {
      case mq::Reply::Kind::Json: std::printf("OK %s\n", reply.value_json.c_str()); break;
      case mq::Reply::Kind::Binary: std::printf("OK %s\n", binary_summary(reply.bytes).c_str()); break;
      case mq::Reply::Kind::Rejection:
        std::printf("ERR %s\n", reply.value_json.c_str());
        std::fprintf(stderr, "mossquill-cmd: %s failed: %s\n", command.c_str(), reply.value_json.c_str());
        any_failed = true;
        break;
    }
    // Flushing after each line shows a write error such as a full disk at once, and leaves nothing
    // in the buffer for _Exit, which need not flush it.
    if (std::fflush(stdout) != 0) output_lost = true;
  };
  for (const auto& [command, arguments] : first_calls) {
    mq::Call c;
    c.command = command;
    c.arguments = arguments;
    // Earlier calls share the --window label, but the --body bytes and --header values go with the
    // main command only.
    c.window = call.window;
    print(command, run(std::move(c)));
  }
  // Copied because the next line moves the whole call away, and print still needs the name.
  const std::string command = call.command;
  const mq::Reply reply = run(std::move(call));

  // Lists the operations of the --first calls as well, since one shell serves them all.
  if (print_calls)
    for (const std::string& line : shell.calls()) std::fprintf(stderr, "shell: %s\n", line.c_str());
  print(command, reply);
  // A script reads the status alone: a failed --first call fails the run too.
  // Tasks may still run on the shared runtime; leave without tearing it down.
  if (output_lost) std::fputs("mossquill-cmd: the output could not be written\n", stderr);
  // _Exit runs no destructors, so the shell and the context remain in place for tasks still
  // working.
  std::_Exit(any_failed || output_lost ? 1 : 0);
}
