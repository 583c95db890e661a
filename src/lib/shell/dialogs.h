// The GTK dialogs: save, folder and message box. Each is asked for from the
// blocking pool, shown on the main thread, and answers when the writer does.
#pragma once

#include "lib/base/shell_ops.h"

namespace mq::shell {

std::optional<std::string> run_save_dialog(const SaveDialogOptions& options);
std::optional<std::string> run_folder_dialog(const FolderDialogOptions& options);
std::optional<std::size_t> run_message_box(const MessageBoxOptions& options);

}  // namespace mq::shell
