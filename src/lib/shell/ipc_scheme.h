// The byte side of the bridge, on the app's own scheme, because typed arrays
// do not survive WebKit's message channel:
//   POST /__ipc/<command>   a call whose argument is a raw body (`save_asset`);
//                           the request headers travel with it; the answer is
//                           the reply itself (header "x-mossquill-reply": "json"
//                           with the reply envelope, or "binary" with the bytes)
//   GET /__ipc/reply/<id>   the bytes of a binary reply to a message-handler
//                           call, once, by the window that made the call
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mq::shell {

inline constexpr std::string_view kIpcPrefix = "/__ipc/";

// Main thread: answers a request whose path begins with kIpcPrefix.
void handle_ipc_request(WebKitURISchemeRequest* request, std::string_view path);

// Any thread: keeps the bytes for one fetch by `window`; gives their id.
std::string stash_binary_reply(std::string_view window, std::vector<std::uint8_t> bytes);

}  // namespace mq::shell
