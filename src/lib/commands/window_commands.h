#pragma once
// The window commands over the shell's operations. Each throws the shell's
// error text (or "The main window is unavailable") as its rejection.

#include "lib/base/shell_ops.h"

namespace mq {

inline constexpr const char* kSoundingBoardLabel = "sounding-board";
inline constexpr const char* kSoundingBoardClosedEvent = "mossquill:sounding-board:closed";

void focus_main_window(const ShellOps& shell);
// True when a window was created, false when an existing one was brought forward.
bool open_sounding_board_window(const ShellOps& shell);
// True when a window existed and was brought forward.
bool focus_sounding_board_window(const ShellOps& shell);
// True when a window existed and was asked to close.
bool close_sounding_board_window(const ShellOps& shell);

}  // namespace mq
