// The one shell of this process: the web context, the windows by label and
// what the run routine decided at start-up. Touched on the main thread only,
// except where a function says otherwise.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/config/app_context.h"
#include "lib/base/shell_ops.h"

namespace mq::shell {

// The page's own origin.
inline constexpr std::string_view kScheme = "mossquill";
inline constexpr std::string_view kHost = "localhost";
inline constexpr std::string_view kOrigin = "mossquill://localhost";

struct ShellWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content_manager = nullptr;
  std::set<std::string, std::less<>> listening;  // events the page has listeners for
  std::function<void()> on_destroyed;
  bool close_pending = false;  // a close asked before the window was built
  bool keep_above = false;     // what the page last asked; window managers don't report it reliably
};

struct ShellState {
  const AppContext* context = nullptr;
  WebKitWebContext* web_context = nullptr;
  bool automation = false;
  std::vector<std::string> argv;  // for the restart
  ShellOps ops;
  std::vector<ShellWindow*> windows;
};

ShellState& shell_state();

// Main thread.
ShellWindow* find_window(std::string_view label);
ShellWindow* window_of_view(WebKitWebView* view);

// Any thread: whether a window of this label exists or is being created.
bool window_label_taken(std::string_view label);
// Any thread: claims the label for a window about to be created; false when taken.
bool claim_window_label(std::string_view label);

// Main thread: builds the window with its web view and loads its page; the
// label must have been claimed. The main window carries the menu bar.
ShellWindow* create_shell_window(const WindowOptions& options, std::function<void()> on_destroyed);

// Main thread: the close button's path. The main window's request goes to
// its page while the page listens for it; other windows are destroyed.
void request_window_close(ShellWindow& window);

// Main thread: sends an event with its payload (JSON text) as data.
void deliver_event(ShellWindow& window, std::string_view name, std::string_view payload_json);

// Main thread: show, unminimise and focus, in that order.
void bring_forward(ShellWindow& window);

}  // namespace mq::shell
