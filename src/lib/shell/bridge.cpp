#include "lib/shell/bridge.h"

#include <jsc/jsc.h>

#include <memory>
#include <string>

#include "lib/config/permissions.h"
#include "lib/base/json_writer.h"
#include "lib/shell/ipc_scheme.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/web_view.h"
#include "common/utf8.h"

namespace mq::shell {
namespace {

constexpr const char* kHandlerName = "mossquill";

// What a reply needs to find its way back: the message's reply channel and
// the JavaScript context its value is made in. Released on the main thread.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* context = nullptr;
  bool sent = false;
  std::string window;  // label of the calling window
  ~PendingReply() {
    if (reply) webkit_script_message_reply_unref(reply);
    if (context) g_object_unref(context);
  }
};

void send_reply(PendingReply& pending, const Reply& answer) {
  if (pending.sent) return;  // one answer per call
  pending.sent = true;
  JSCValue* value = nullptr;
  if (answer.kind == Reply::Kind::Binary) {
    // Typed arrays do not survive the message channel; the page fetches the
    // bytes from the app's scheme with this one-time id instead.
    const std::string id = stash_binary_reply(pending.window, answer.bytes);
    const std::string envelope = "{\"ok\":true,\"binary\":" + json_string(id) + "}";
    value = jsc_value_new_string(pending.context, envelope.c_str());
  } else {
    value = jsc_value_new_string(pending.context, reply_envelope(answer).c_str());
  }
  webkit_script_message_reply_return_value(pending.reply, value);
  g_object_unref(value);
}

Resolver make_resolver(std::shared_ptr<PendingReply> pending) {
  return [pending](Reply answer) mutable {
    // Asynchronous commands answer from worker threads; WebKit only from here.
    run_on_main([pending, answer = std::move(answer)] { send_reply(*pending, answer); });
  };
}

std::string string_property(JSCValue* object, const char* name, bool* present = nullptr) {
  if (present) *present = false;
  if (!jsc_value_object_has_property(object, name)) return {};
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string out;
  if (jsc_value_is_string(value)) {
    if (present) *present = true;
    if (gchar* text = jsc_value_to_string(value)) {
      out = parsel::utf8_replace_invalid(text);
      g_free(text);
    }
  }
  g_object_unref(value);
  return out;
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  // The last holder may be a worker thread; WebKit's objects go on the main one.
  std::shared_ptr<PendingReply> pending(new PendingReply, [](PendingReply* p) {
    if (on_main_thread())
      delete p;
    else
      run_on_main([p] { delete p; });
  });
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  try {
    auto* window = static_cast<ShellWindow*>(data);
    Call call;
    call.window = window->label;
    pending->window = window->label;
    call.resolver = make_resolver(pending);
    if (!jsc_value_is_object(message)) {
      call.resolver(Reply::reject("The call named no command"));
      return TRUE;
    }
    bool named = false;
    call.command = string_property(message, "cmd", &named);
    if (!named) {
      call.resolver(Reply::reject("The call named no command"));
      return TRUE;
    }
    // The page's origin is checked on every call: a view that was somehow
    // moved to another address may call nothing.
    const char* uri = webkit_web_view_get_uri(window->view);
    if (!uri || !is_app_origin(uri)) {
      call.resolver(Reply::reject("Command " + call.command + " not allowed by ACL"));
      return TRUE;
    }
    bool has_args = false;
    std::string args = string_property(message, "args", &has_args);
    if (has_args) call.arguments = std::move(args);

    route_page_call(*window, std::move(call));
  } catch (const std::exception& error) {
    send_reply(*pending, Reply::reject(error.what()));
  } catch (...) {
    send_reply(*pending, Reply::reject("The call failed"));
  }
  return TRUE;
}

}  // namespace

std::string reply_envelope(const Reply& reply) {
  std::string envelope = reply.ok() ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"error\":";
  envelope += reply.value_json.empty() ? "null" : reply.value_json;
  envelope += "}";
  return parsel::utf8_replace_invalid(envelope);
}

void route_page_call(ShellWindow&, Call call) { handle_page_call(std::move(call)); }

void attach_bridge(ShellWindow& window) {
  webkit_user_content_manager_register_script_message_handler_with_reply(window.content_manager, kHandlerName, nullptr);
  g_signal_connect(window.content_manager, "script-message-with-reply-received::mossquill",
                   G_CALLBACK(on_script_message), &window);
}

}  // namespace mq::shell
