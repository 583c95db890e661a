// The web views of the windows: one shared web context (so local storage is
// shared), the page's scheme served from the asset table, navigation kept on
// the page's own origin, and the bridge's message handler per view.
#pragma once

#include <string>
#include <string_view>

#include "lib/shell/shell_state.h"

namespace mq::shell {

// Main thread, once: the web context with its data folder, the scheme and,
// in automation mode, the automation session that drives the main view.
WebKitWebContext* create_web_context(bool automation);

// Main thread: the web view of `window`, loading `page` from the asset table.
WebKitWebView* create_page_view(ShellWindow& window, std::string_view page);

// Main thread: prints the window's page (the print dialog; in the tests'
// build a PDF file when asked for, see automation.h).
void print_page(ShellWindow& window);

// Whether `uri` is on the page's own origin (scheme and host, parsed).
bool is_app_origin(std::string_view uri);

}  // namespace mq::shell
