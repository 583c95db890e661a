// The native end of the page's `invoke`: WebKit's script message handler
// "mossquill" with replies. Each window's handler knows its label; a call
// from a view that is not on the page's own origin is refused.
#pragma once

#include "lib/base/dispatcher.h"
#include "lib/shell/shell_state.h"

namespace mq::shell {

// Main thread: registers the handler on the window's content manager.
void attach_bridge(ShellWindow& window);

// The JSON text a page receives for a reply that is not bytes:
// {"ok":true,"value":V} or {"ok":false,"error":E}.
std::string reply_envelope(const Reply& reply);

// Main thread: the permission check and then the dispatcher (the shell's
// plug-in commands are rows of the command table too). Replies exactly once
// through `call.resolver`.
void route_page_call(ShellWindow& window, Call call);

}  // namespace mq::shell
