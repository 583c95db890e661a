// src/lib/shell: the desktop shell: GTK windows, the WebKit views and their
// bridge to the command layer, menus, dialogs, quick capture.
//
// From the process entry to the running event loop.
#pragma once

namespace mq::shell {

// Builds the context on its own thread (exit 101 when that fails), sets up
// the shell and runs the GTK loop until the last window has gone. Gives the
// process exit code.
int run_app(int argc, char** argv);

}  // namespace mq::shell
