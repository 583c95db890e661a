/*
 * Carries a named call from the page to its command's wrapper and sends the reply back through the
 * call's resolver. handle_page_call checks the window's permission and passes the call to
 * dispatch_command, which looks up the entry and runs it at once or in a runtime task. Both ways
 * end in run_wrapper, where exceptions become rejections. The installed services are shared state
 * behind a mutex and are copied out for each dispatch, so they must be installed before the first
 * call.
 */
#include "lib/base/dispatcher.h"

#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>

#include "common/chars.h"
#include "lib/config/app_context.h"
#include "lib/base/command_table.h"
#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"
#include "common/utf8.h"

namespace mq {
namespace {

std::mutex services_mutex;
CommandServices installed_services;

nlohmann::json parse_arguments(const std::string& text) {
  nlohmann::json payload = nlohmann::json::parse(text, nullptr, false);
  // Raw invalid UTF-8 (never from the page, but from other callers) is
  // replaced the same way.
  if (payload.is_discarded())
    payload = nlohmann::json::parse(replace_lone_surrogate_escapes(parsel::utf8_replace_invalid(text)), nullptr, false);
  return payload;
}

using parsel::ascii_lower;

// Runs one wrapper with its argument reader and turns every failure into the
// rejection the page receives. Nothing escapes.
Reply run_wrapper(const CommandEntry& entry, const Call& call, const CommandServices& services) {
  try {
    nlohmann::json payload;
    // With a raw body the payload stays null and the JSON text is not parsed at all.
    if (!call.body) {
      // A payload that does not parse, or is not an object, has no keys.
      payload = parse_arguments(call.arguments);
    }
    Arguments args{call.command, &payload, call.body.has_value()};
    CommandContext ctx{call, args, *services.shell, *services.runtime};
    return entry.run(ctx);
  } catch (const std::exception& e) {
    return Reply::reject(e.what());
  } catch (...) {
    return Reply::reject("The command failed with an internal error.");
  }
}

void send(const Resolver& resolver, Reply reply) {
  if (!resolver) return;
  try {
    resolver(std::move(reply));
  } catch (...) {
    // The bridge's channel failed; there is nobody left to tell.
  }
}

}  // namespace

std::optional<std::string> find_header(const Call& call, std::string_view name) {
  for (const RequestHeader& h : call.headers) {
    if (h.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = ascii_lower(h.name[i]) == ascii_lower(name[i]);
    if (same) return h.value;
  }
  return std::nullopt;
}

bool command_allows_window(const CommandEntry& entry, std::string_view label) {
  if (label == "main") return (entry.windows & kMainWindow) != 0;
  if (label == "sounding-board") return (entry.windows & kSoundingBoardWindow) != 0;
  // A label not listed above is refused whatever the entry's bits say.
  return false;
}

void install_command_services(CommandServices services) {
  std::lock_guard lock(services_mutex);
  installed_services = services;
}

CommandServices command_services() {
  std::lock_guard lock(services_mutex);
  // The shared runtime is filled into the copy only; the installed services keep their null.
  CommandServices s = installed_services;
  if (!s.runtime) s.runtime = &Runtime::shared();
  return s;
}

Reply run_command_entry(const CommandEntry& entry, const Call& call, const CommandServices& services) {
  CommandServices s = services;
  if (!s.runtime) s.runtime = &Runtime::shared();
  if (!s.shell) return Reply::reject("The application shell is not ready.");
  return run_wrapper(entry, call, s);
}

bool dispatch_command(Call call) {
  const CommandEntry* entry = find_command(call.command);
  // False means that nothing was sent, so the caller still owes the reply.
  if (!entry) return false;
  const CommandServices services = command_services();
  if (!services.shell) {
    send(call.resolver, Reply::reject("The application shell is not ready."));
    return true;
  }
  if (entry->mode == CommandMode::Sync) {
    Reply reply = run_wrapper(*entry, call, services);
    send(call.resolver, std::move(reply));
    return true;
  }
  // Copied before the call moves into the task, because a refused spawn must still be answered
  // from here.
  Resolver resolver = call.resolver;
  // The task holds the entry by pointer, which is sound because the command table lives in a
  // static and does not change once built.
  const bool started = services.runtime->spawn([entry, services, call = std::move(call)]() mutable {
    Reply reply = run_wrapper(*entry, call, services);
    send(call.resolver, std::move(reply));
  });
  if (!started) send(resolver, Reply::reject(RuntimeShutdown().what()));
  return true;
}

void handle_page_call(Call call) {
  const AppContext* ctx = app_context();
  // Without an app context the default permissions decide; the object is a local here so that the
  // reference below stays valid.
  const Permissions fallback;
  const Permissions& perms = ctx ? ctx->permissions : fallback;
  if (auto refusal = check_permission(perms, call.window, call.command)) {
    send(call.resolver, Reply::reject(*refusal));
    return;
  }
  // Resolver and name are copied first, since the call is moved away before an unknown name is
  // known.
  Resolver resolver = call.resolver;
  const std::string command = call.command;
  if (!dispatch_command(std::move(call))) {
    send(resolver, Reply::reject("Command " + command + " not found"));
  }
}

}  // namespace mq
