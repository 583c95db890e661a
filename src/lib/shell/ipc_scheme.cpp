/*
 * Answers a page's requests to the app's scheme. A POST carries a command in its path and becomes
 * a Call for route_page_call, whose resolver finishes the request on the main thread, possibly
 * much later. A GET of reply/ plus an id collects bytes that stash_binary_reply set aside when the
 * message channel could not carry them. The stash is the state shared by the two routes, and a
 * mutex guards it.
 */
#include "lib/shell/ipc_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "lib/base/dispatcher.h"
#include "lib/base/json_writer.h"
#include "lib/base/percent_decode.h"
#include "lib/shell/bridge.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/shell_state.h"
#include "lib/shell/web_view.h"
#include "common/utf8.h"

namespace mq::shell {
namespace {

using Clock = std::chrono::steady_clock;

// The window label decides who may collect the bytes; the time decides when they expire.
struct StashedReply {
  std::string window;
  std::vector<std::uint8_t> bytes;
  Clock::time_point made;
};

// Bytes a page never came for are dropped after a minute.
constexpr auto kStashLifetime = std::chrono::seconds(60);

std::mutex g_stash_mutex;
// The transparent comparison lets serve_stashed search by string_view without building a string.
std::map<std::string, StashedReply, std::less<>> g_stash;

// g_bytes_new copies the body, so the caller's buffer may go as soon as this returns, though
// WebKit reads the stream later. A null kind leaves out the x-mossquill-reply header, as the
// plain-text errors do.
void finish(WebKitURISchemeRequest* request, guint status, const char* kind, const char* type, std::string_view body) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  if (kind) soup_message_headers_append(headers, "x-mossquill-reply", kind);
  // The response takes ownership of the headers, which is why they are not released below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// A rejected command also goes out with status 200; the page learns of the failure from "ok":false
// in the envelope.
void finish_reply(WebKitURISchemeRequest* request, const Reply& reply) {
  if (reply.kind == Reply::Kind::Binary) {
    finish(request, 200, "binary", "application/octet-stream",
           std::string_view(reinterpret_cast<const char*>(reply.bytes.data()), reply.bytes.size()));
    return;
  }
  finish(request, 200, "json", "application/json", reply_envelope(reply));
}

void finish_refusal(WebKitURISchemeRequest* request, std::string_view sentence) {
  finish_reply(request, Reply::reject(sentence));
}

// Reads until the stream reports 0 bytes. No stream means an empty body, and a read error is
// thrown for handle_ipc_request to turn into a refusal.
std::vector<std::uint8_t> read_all(GInputStream* stream) {
  std::vector<std::uint8_t> out;
  if (!stream) return out;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    GError* error = nullptr;
    const gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error);
    if (n < 0) {
      // Copied first, because g_clear_error frees the text.
      std::string message = error ? error->message : "The request body could not be read";
      g_clear_error(&error);
      throw std::runtime_error(message);
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

std::vector<RequestHeader> read_headers(WebKitURISchemeRequest* request) {
  std::vector<RequestHeader> out;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!headers) return out;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value))
    out.push_back({parsel::utf8_replace_invalid(name ? name : ""), parsel::utf8_replace_invalid(value ? value : "")});
  return out;
}

// Hands the bytes out once: the entry is moved out and erased under the lock, and the response is
// built after the lock is released. A wrong window gets the same 404 as an unknown id, and the
// entry stays for its owner.
void serve_stashed(WebKitURISchemeRequest* request, const ShellWindow& window, std::string_view id) {
  StashedReply found;
  bool have = false;
  {
    std::lock_guard lock(g_stash_mutex);
    if (auto it = g_stash.find(id); it != g_stash.end() && it->second.window == window.label) {
      found = std::move(it->second);
      g_stash.erase(it);
      have = true;
    }
  }
  if (!have) {
    finish(request, 404, nullptr, "text/plain", "No such reply");
    return;
  }
  finish(request, 200, "binary", "application/octet-stream",
         std::string_view(reinterpret_cast<const char*>(found.bytes.data()), found.bytes.size()));
}

}  // namespace

std::string stash_binary_reply(std::string_view window, std::vector<std::uint8_t> bytes) {
  // Drawn from the system's source each time: a generator kept per thread
  // would be set up in every thread the program starts.
  std::random_device random;
  // Four draws are written in decimal and joined: 7, 42, 0 and 15 would give "742015".
  std::string id;
  for (int part = 0; part < 4; ++part) id += std::to_string(random());
  std::lock_guard lock(g_stash_mutex);
  const Clock::time_point now = Clock::now();
  // Expired entries are removed only here, when another reply is stashed. One aged exactly 60
  // seconds is still kept.
  for (auto it = g_stash.begin(); it != g_stash.end();)
    it = now - it->second.made > kStashLifetime ? g_stash.erase(it) : std::next(it);
  g_stash[id] = StashedReply{std::string(window), std::move(bytes), now};
  return id;
}

// The path must be at least as long as kIpcPrefix, because substr throws when its start lies past
// the end.
void handle_ipc_request(WebKitURISchemeRequest* request, std::string_view path) {
  ShellWindow* window = window_of_view(webkit_uri_scheme_request_get_web_view(request));
  const char* page = window && window->view ? webkit_web_view_get_uri(window->view) : nullptr;
  const std::optional<std::string> decoded = percent_decode_request_path(path.substr(kIpcPrefix.size()));
  if (!decoded) {
    finish_refusal(request, "The command's address is not valid.");
    return;
  }
  const std::string& rest = *decoded;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const std::string verb = method ? method : "GET";
  // Stands before both verbs, so stashed bytes are refused to a page off the app's origin just as
  // commands are.
  if (!window || !page || !is_app_origin(page)) {
    finish_refusal(request, "Command " + rest + " not allowed by ACL");
    return;
  }
  if (verb == "GET" && rest.starts_with("reply/")) {
    // Skips the six characters of "reply/", so "reply/742015" looks up "742015".
    serve_stashed(request, *window, std::string_view(rest).substr(6));
    return;
  }
  if (verb != "POST") {
    finish(request, 405, nullptr, "text/plain", "Method not allowed");
    return;
  }
  Call call;
  call.command = rest;
  call.window = window->label;
  try {
    call.body = read_all(webkit_uri_scheme_request_get_http_body(request));
  } catch (const std::exception& error) {
    finish_refusal(request, error.what());
    return;
  }
  call.headers = read_headers(request);
  // The command may answer after this function has returned, so the request is kept alive by a
  // reference that `owner` gives back.
  g_object_ref(request);
  // Released on the main thread, whichever thread drops it last.
  auto owner = std::shared_ptr<WebKitURISchemeRequest>(request, [](WebKitURISchemeRequest* r) {
    if (on_main_thread())
      g_object_unref(r);
    else
      run_on_main([r] { g_object_unref(r); });
  });
  // Read and set only inside the main-thread step, so it needs no lock. A request can be finished
  // only once, and a second answer is dropped.
  auto answered = std::make_shared<bool>(false);
  call.resolver = [owner, answered](Reply reply) {
    run_on_main([owner, answered, reply = std::move(reply)] {
      if (*answered) return;
      *answered = true;
      finish_reply(owner.get(), reply);
    });
  };
  route_page_call(*window, std::move(call));
}

}  // namespace mq::shell
