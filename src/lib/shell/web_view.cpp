/*
 * Builds the web context and the page views, and steers what a page may load, open, print and
 * report. A context must exist in the shell state before a view is made, because create_page_view
 * hands it to the view. Once a view loads, its requests for the page's scheme arrive at
 * on_scheme_request, which answers from the embedded assets or passes IPC paths to the bridge,
 * while navigations are judged by on_decide_policy. Most view signals carry the ShellWindow as
 * their data, so on_destroy in windows.cpp disconnects them before it deletes the window. Both
 * ways to print meet in run_print, whose PrintJob lives until the operation finishes or its dialog
 * is cancelled.
 */
#include "lib/shell/web_view.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>

#include "common/embedded_pages.h"
#include "lib/base/json_writer.h"
#include "lib/page_assets/asset_request.h"
#include "lib/page_assets/asset_table.h"
#include "lib/shell/automation.h"
#include "lib/shell/bridge.h"
#include "lib/shell/ipc_scheme.h"
#include "lib/shell/opener.h"

namespace mq::shell {
namespace {

// GLib returns null for a URI part that is absent, and that becomes an empty string here. Only
// ASCII letters are folded, whatever the locale.
std::string lower(const char* text) {
  if (!text) return {};
  gchar* folded = g_ascii_strdown(text, -1);
  std::string out = folded;
  g_free(folded);
  return out;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  try {
    const char* uri_text = webkit_uri_scheme_request_get_uri(request);
    GError* error = nullptr;
    // The ENCODED flag leaves percent escapes in place: a path "/a%20b" reaches the code below as
    // "/a%20b", not with a space.
    GUri* uri = g_uri_parse(uri_text, G_URI_FLAGS_ENCODED, &error);
    if (!uri) {
      g_clear_error(&error);
      GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT, "Malformed address");
      webkit_uri_scheme_request_finish_error(request, failure);
      g_error_free(failure);
      return;
    }
    // Host and path are copied into strings because GLib owns the originals and the unref below
    // frees them.
    const std::string host = lower(g_uri_get_host(uri));
    const std::string path = g_uri_get_path(uri) ? g_uri_get_path(uri) : "";
    g_uri_unref(uri);
    if (host != kHost) {
      GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Unknown host");
      webkit_uri_scheme_request_finish_error(request, failure);
      g_error_free(failure);
      return;
    }
    // The IPC prefix is tested before the asset table, so an asset stored under that prefix could
    // not be reached. The bridge takes over the request from here.
    if (std::string_view(path).starts_with(kIpcPrefix)) {
      handle_ipc_request(request, path);
      return;
    }
    const AppContext* context = shell_state().context;
    const std::string policy = context ? context->csp : std::string();
    const AssetTable& table = page_assets::embedded_asset_table();
    page_assets::AssetResponse answer = page_assets::answer_asset_request(table, path, policy);
    // The page's files are asked for as it loads, then seldom: their
    // compressed bytes (3 MiB) need not stay in the process meanwhile.
    parsel::release_embedded_pages({reinterpret_cast<const char*>(table.blob), table.blob_size});

    // g_bytes_new copies the body. WebKit reads the stream after this function has returned, when
    // `answer` no longer exists.
    GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
    // The response takes ownership of these headers when they are set on it, so they are not
    // released here.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(kOrigin).c_str());
    if (!answer.content_security_policy.empty())
      soup_message_headers_append(headers, "Content-Security-Policy", answer.content_security_policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  } catch (...) {
    // An exception must not unwind into WebKit's C code, so it ends here as a failed request.
    GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "The page could not be served");
    webkit_uri_scheme_request_finish_error(request, failure);
    g_error_free(failure);
  }
}

// The URL opener's link-click rule: a primary click without Alt or Meta on a
// link that would leave the page is opened by the system's handler instead.
void open_clicked_link(WebKitNavigationAction* action, const char* uri) {
  // A navigation that a script starts on its own stops here, so a page cannot launch outside
  // programs without the user. The checks after it also drop form submissions, reloads and the
  // middle and right buttons.
  if (!webkit_navigation_action_is_user_gesture(action)) return;
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return;
  if (webkit_navigation_action_get_mouse_button(action) != 1) return;
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  if (modifiers & (GDK_MOD1_MASK | GDK_META_MASK)) return;
  (void)open_with_system_handler(uri, {"http", "https", "mailto", "tel"});
}

// TRUE tells WebKit that the decision has been made here, FALSE leaves it to the default. For
// example, a plain click on an https link is refused in the view and passed to the system's
// handler; a link to the app's own page that asks for a new window is refused and opens nothing.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  try {
    // Response decisions are of another class, so they must leave before the cast below, which
    // fits navigation and new-window decisions only.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && is_app_origin(uri)) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    // Another origin, in the main frame or a subframe, or a new window: the
    // web view stays on the page; a clicked link goes to the system handler.
    if (uri && !is_app_origin(uri)) open_clicked_link(action, uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  } catch (...) {
    // Failing closed: returning FALSE instead would let WebKit's default go ahead with the
    // navigation.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
}

// on_delete_event in windows.cpp reads `listening` to choose between asking the page and closing
// at once. Names left from the old document would make it wait for a page that has not registered
// yet.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document starts without listeners; it registers its own.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<ShellWindow*>(data)->listening.clear();
}

// The list is emptied at once rather than when the reload commits, so a close request in between
// closes the window instead of being sent to a page that is gone.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<ShellWindow*>(data)->listening.clear();
  webkit_web_view_reload(view);
}

gboolean on_view_close(WebKitWebView*, gpointer data) {
  // window.close() or the automation session closing its browsing context.
  auto* window = static_cast<ShellWindow*>(data);
  // Destroying skips "delete-event", so the page is not asked again. It runs on_destroy, which
  // deletes the ShellWindow: `window` must not be used after this call.
  gtk_widget_destroy(GTK_WIDGET(window->window));
  return TRUE;
}

GtkWidget* on_create_view(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // the pages open no windows of their own
}

// Hands the session the existing main view instead of making one. It must have been created as
// controlled by automation, which create_page_view does when the state's automation flag is set.
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer) {
  ShellWindow* main = find_window("main");
  return main ? main->view : nullptr;
}

// Printing paints the page over the view's own background, which is black
// behind the dark page, and the print sheet makes the page's backgrounds
// transparent: the view turns white until the operation has ended, so that
// the pages come out white in every theme.
struct PrintJob {
  // Both pointers are counted references, taken in run_print and dropped in end_print, so view and
  // operation outlast a window that closes during printing.
  WebKitWebView* view;
  WebKitPrintOperation* operation;
};

// Must run exactly once per job, as it frees it: from "finished", or directly after a cancelled
// dialog. The black restored here is the colour create_page_view sets.
void end_print(PrintJob* job) {
  GdkRGBA black{0, 0, 0, 1};
  webkit_web_view_set_background_color(job->view, &black);
  g_object_unref(job->operation);
  g_object_unref(job->view);
  delete job;
}

// The print dialog has closed by then, so a print or PDF that could not be
// written is told to the page; the operation still finishes after it.
void report_print_failure(WebKitPrintOperation*, GError* error, gpointer data) {
  // The job is only read here, since "finished" still needs it. If the window has closed
  // meanwhile, window_of_view finds nothing and the message is dropped.
  auto* job = static_cast<PrintJob*>(data);
  if (ShellWindow* window = window_of_view(job->view))
    deliver_event(*window, "mossquill:print-failed", json_string(error ? error->message : "the print failed"));
}

void run_print(WebKitWebView* view, WebKitPrintOperation* operation) {
  auto* job = new PrintJob{WEBKIT_WEB_VIEW(g_object_ref(view)), WEBKIT_PRINT_OPERATION(g_object_ref(operation))};
  GdkRGBA white{1, 1, 1, 1};
  webkit_web_view_set_background_color(view, &white);
  // Both handlers are connected before printing starts, so an early signal is not missed. The
  // swapped form passes the job as the first argument, which is what end_print expects.
  g_signal_connect(operation, "failed", G_CALLBACK(report_print_failure), job);
  g_signal_connect_swapped(operation, "finished", G_CALLBACK(end_print), job);
  if (print_to_test_file(operation)) return;
  // For a view outside any window this returns a widget that is no GtkWindow; the dialog then
  // opens without a parent.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const WebKitPrintOperationResponse response =
      webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
  // A cancelled dialog prints nothing and never finishes.
  if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    // The handlers go first, because end_print deletes the job they point to.
    g_signal_handlers_disconnect_by_data(operation, job);
    end_print(job);
  }
}

// window.print() from the page takes the same way as the print command.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer) {
  run_print(view, operation);
  // TRUE keeps WebKit from showing its own print dialog after this one.
  return TRUE;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "mossquill");
  webkit_application_info_set_version(info, 0, 2, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), nullptr);
}

// Joins base, identifier and "webview": base "/b" with identifier "x" gives "/b/x/webview". A
// missing context or an empty identifier falls back to the fixed name. Changing any part makes
// existing installations start with empty page storage.
std::string data_folder(const char* base) {
  const AppContext* context = shell_state().context;
  const std::string id = context && !context->identifier.empty() ? context->identifier : "com.mossquill.desktop";
  gchar* path = g_build_filename(base, id.c_str(), "webview", nullptr);
  std::string out = path;
  g_free(path);
  return out;
}

}  // namespace

void print_page(ShellWindow& window) {
  WebKitPrintOperation* operation = webkit_print_operation_new(window.view);
  run_print(window.view, operation);
  // Only the local reference is dropped; a print still running keeps the operation through its
  // PrintJob.
  g_object_unref(operation);
}

bool is_app_origin(std::string_view uri_text) {
  // g_uri_parse needs a terminated string, which a string_view does not promise.
  const std::string text(uri_text);
  GError* error = nullptr;
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!uri) {
    g_clear_error(&error);
    return false;
  }
  // A port of -1 means that none was written. The right scheme and host followed by ":80", or
  // preceded by "user@", therefore count as another origin, while capital letters in scheme or
  // host make no difference.
  const bool same = lower(g_uri_get_scheme(uri)) == kScheme && lower(g_uri_get_host(uri)) == kHost &&
                    g_uri_get_port(uri) == -1 && g_uri_get_userinfo(uri) == nullptr;
  g_uri_unref(uri);
  return same;
}

// The caller owns the returned context. The scheme is registered before the context is handed out,
// so no view can ask for a page without a handler in place.
WebKitWebContext* create_web_context(bool automation) {
  const std::string data_dir = data_folder(g_get_user_data_dir());
  const std::string cache_dir = data_folder(g_get_user_cache_dir());
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  const std::string scheme(kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure makes WebKit treat the page like one from https, for instance for features limited to
  // secure contexts. CORS-enabled lets requests to the scheme take part in cross-origin checks,
  // which the Access-Control-Allow-Origin header in on_scheme_request answers.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  }
  return context;
}

WebKitWebView* create_page_view(ShellWindow& window, std::string_view page) {
  ShellState& state = shell_state();
  // This reference belongs to the window and is released in on_destroy; the view holds its own.
  window.content_manager = webkit_user_content_manager_new();

  // The page learns its window label before its scripts run.
  const std::string label_script =
      "window.__mossquillWindowLabel = " + json_for_script(json_string(window.label)) + ";";
  const std::string origin_pattern = std::string(kOrigin) + "/*";
  // WebKit reads the list up to the null entry. With this pattern and the top-frame setting,
  // neither foreign pages nor subframes receive the label.
  const gchar* allow[] = {origin_pattern.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(label_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(window.content_manager, script);
  webkit_user_script_unref(script);
  attach_bridge(window);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, state.automation);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  // Context, content manager and the automation flag can be set only during construction, hence
  // one g_object_new call. The new view has a floating reference, which the box in
  // create_shell_window takes over.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.web_context,
                                            "user-content-manager", window.content_manager, "settings", settings,
                                            "is-controlled-by-automation", state.automation, nullptr));
  g_object_unref(settings);
  GdkRGBA black{0, 0, 0, 1};
  webkit_web_view_set_background_color(view, &black);
  // The handlers are connected before the load below, so the first navigation already passes
  // through on_decide_policy.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &window);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &window);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), &window);
  g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create_view), &window);

  // Leading slashes are stripped because one is added below: "index.html", "/index.html" and
  // "//index.html" all give the same address.
  std::string page_name(page);
  while (!page_name.empty() && page_name.front() == '/') page_name.erase(0, 1);
  const std::string address = std::string(kOrigin) + "/" + page_name;
  webkit_web_view_load_uri(view, address.c_str());
  return view;
}

}  // namespace mq::shell
