#include "lib/commands/window_commands.h"

#include <mutex>
#include <stdexcept>

namespace mq {
namespace {

// Serialises the look-up-then-act sequences of open, focus and close so two
// opens cannot create two windows. The shell's window operations never wait
// for the main thread, so holding it across them cannot deadlock. A holder
// that throws releases it (std::lock_guard), so it never stays poisoned.
std::mutex sounding_board_window_lock;

void check(const ShellError& error) {
  if (error) throw std::runtime_error(*error);
}

// Show, restore, focus: the first refusal ends it.
void bring_forward(const ShellOps& shell, std::string_view label) {
  check(shell.show_window(label));
  check(shell.unminimize_window(label));
  check(shell.focus_window(label));
}

bool focus_sounding_board(const ShellOps& shell) {
  if (!shell.window_exists(kSoundingBoardLabel)) return false;
  bring_forward(shell, kSoundingBoardLabel);
  return true;
}

}  // namespace

void focus_main_window(const ShellOps& shell) {
  if (!shell.window_exists("main")) throw std::runtime_error("The main window is unavailable");
  bring_forward(shell, "main");
}

bool open_sounding_board_window(const ShellOps& shell) {
  std::lock_guard lock(sounding_board_window_lock);
  if (focus_sounding_board(shell)) return false;
  WindowOptions options{kSoundingBoardLabel, "sounding-board.html", "mossquill Sounding Board", 440, 640, 340, 420};
  const ShellOps* ops = &shell;
  check(shell.open_window(options, [ops] {
    try {
      // A failure to tell the main page is ignored: the window is gone either way.
      ops->emit_event("main", kSoundingBoardClosedEvent, "null");
    } catch (...) {
    }
  }));
  return true;
}

bool focus_sounding_board_window(const ShellOps& shell) {
  std::lock_guard lock(sounding_board_window_lock);
  return focus_sounding_board(shell);
}

bool close_sounding_board_window(const ShellOps& shell) {
  std::lock_guard lock(sounding_board_window_lock);
  if (!shell.window_exists(kSoundingBoardLabel)) return false;
  check(shell.close_window(kSoundingBoardLabel));
  return true;
}

}  // namespace mq
