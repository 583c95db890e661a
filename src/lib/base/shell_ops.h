#pragma once
// The operations the desktop shell supplies to commands, as one table. The
// GTK/WebKit shell fills it for the app (src/lib/shell); `FakeShell` below fills it
// for the command driver and the tests.
//
// Threads: every operation may be called from any thread. The GTK table runs
// window work on the GTK main thread: directly when called there
// (synchronous commands), otherwise queued WITHOUT waiting for it (the
// operation then answers from what it can know at once, e.g. that the label
// exists). The window commands hold their window lock across these calls,
// so an operation must never wait for the main thread. Blocking dialogs are
// only ever called from the blocking pool, never on the main thread; they
// may wait for the main thread (nothing is locked around them).
//
// Errors: an operation that can fail returns `ShellError`: empty on success,
// otherwise the shell's one-line error text, which the command passes on as
// its rejection.
//
// The window commands (focus/open/close, the closed event) are written over
// this table in src/lib/commands/window_commands.cpp; the shell needs to supply only
// these operations.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/reply_records.h"

namespace mq {

using ShellError = std::optional<std::string>;

struct WindowOptions {
  std::string label;  // "sounding-board"
  std::string page;   // "sounding-board.html", served from the asset table
  std::string title;
  int width = 0, height = 0;  // logical pixels
  int min_width = 0, min_height = 0;
};

struct FileFilter {
  std::string name;                     // "JSON"
  std::vector<std::string> extensions;  // {"json"}, without the dot
};

struct SaveDialogOptions {
  std::string title;
  std::string default_name;
  std::vector<FileFilter> filters;
};

struct FolderDialogOptions {
  std::string title;
};

enum class MessageKind { Info, Warning, Error };

struct MessageBoxOptions {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::Info;
  std::vector<std::string> buttons;  // labels, in order; empty means one "OK"
};

struct ShellOps {
  // Windows, by label ("main", "sounding-board").
  std::function<bool(std::string_view label)> window_exists;
  std::function<ShellError(std::string_view label)> show_window;
  std::function<ShellError(std::string_view label)> unminimize_window;
  std::function<ShellError(std::string_view label)> focus_window;
  // Creates the window; `on_destroyed` is called (on the main thread) once
  // the window has been destroyed, however it was closed.
  std::function<ShellError(const WindowOptions& options, std::function<void()> on_destroyed)> open_window;
  // Asks the window to close as its own close button would; does not wait.
  std::function<ShellError(std::string_view label)> close_window;

  // Sends event `name` with a JSON payload (text) to the window `label`.
  std::function<ShellError(std::string_view label, std::string_view name, std::string_view payload_json)> emit_event;
  // The labels of the open windows, for an event sent to all of them.
  std::function<std::vector<std::string>()> window_labels;
  // Whether the window's page receives event `name` (listen) or no longer does.
  std::function<ShellError(std::string_view label, std::string_view name, bool listen)> listen_event;

  // The calling window's own steps (the shell's plug-in commands).
  std::function<bool(std::string_view label)> keeps_above;
  std::function<ShellError(std::string_view label, bool above)> set_keep_above;
  std::function<ShellError(std::string_view label)> start_dragging;
  // Both run only after the current call has answered: the page goes with its
  // window, and the print dialog holds the main loop until it closes.
  std::function<ShellError(std::string_view label)> destroy_window;
  std::function<ShellError(std::string_view label)> print_window;
  // The web engine's version, "major.minor.micro".
  std::function<std::string()> shell_version;

  // Blocking dialogs: the chosen path, or nothing when dismissed. The save
  // dialog itself asks before replacing an existing file of the chosen name.
  std::function<std::optional<std::string>(const SaveDialogOptions&)> save_dialog;
  std::function<std::optional<std::string>(const FolderDialogOptions&)> folder_dialog;
  // The index of the button chosen, or nothing when the box was dismissed.
  std::function<std::optional<std::size_t>(const MessageBoxOptions&)> message_box;

  // Opens an http(s)/mailto URL with the system's handler.
  std::function<ShellError(std::string_view url)> open_url;

  // The outcome of registering the quick-capture shortcut.
  std::function<QuickCaptureStatus()> quick_capture_status;

  // Restarts the program (after an update was installed).
  std::function<ShellError()> restart_process;
};

// A test double: records every call as a line of text, answers dialogs from
// scripted queues, keeps a fake set of windows. Thread-safe.
class FakeShell {
 public:
  FakeShell();
  const ShellOps& ops() const { return ops_; }

  // Scripted answers, taken oldest first; an empty queue answers "dismissed".
  void script_save_dialog(std::optional<std::string> path);
  void script_folder_dialog(std::optional<std::string> path);
  void script_message_box(std::optional<std::size_t> button);

  // Window state.
  void add_window(std::string label);
  void destroy_window(std::string_view label);  // as if the user closed it: runs on_destroyed
  bool has_window(std::string_view label) const;
  // Makes the next operation of this name fail with `error` ("show", "focus", "open", ...).
  void fail_next(std::string op, std::string error);

  void set_quick_capture_status(QuickCaptureStatus status);

  // The record of calls: "show_window main", "emit_event main mossquill:menu \"history\"",
  // "save_dialog Export mossquill settings|mossquill-settings.json|JSON:json", ...
  std::vector<std::string> calls() const;
  void clear_calls();

 private:
  struct State;
  std::shared_ptr<State> state_;
  ShellOps ops_;
};

// Test builds only (MQ_TEST_SEAMS): when MOSSQUILL_TEST_DIALOGS names a JSON
// file, replaces the dialog operations of `ops` by scripted answers read from
// it: {"save": ["/path", null, ...], "folder": [...], "message": [0, null, ...]},
// taken in order; an exhausted list answers "dismissed". Answers false (and
// changes nothing) in the app (built without seams) or when the variable is unset. Throws a
// sentence when the file cannot be read or parsed.
bool apply_dialog_test_seam(ShellOps& ops);

}  // namespace mq
