/*
 * Writes settings text to a file picked in a save dialog. export_settings checks the size, asks
 * for a path, settles its extension and passes it to write_settings_export, which repeats the size
 * check and tests the destination under the mutation guard before writing atomically. Refusals
 * travel as exceptions carrying the sentence to show; a cancelled dialog is an ordinary result.
 */
#include "lib/settings_export/settings_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/os_error.h"
#include "update_lock/update_lock.h"
#include "common/utf8.h"

namespace mq {
namespace {

constexpr const char* kTooLarge = "Settings export exceeds the 1 MiB limit";

void check_limit(std::string_view content) {
  // Exactly 1048576 bytes still pass; one more is refused.
  if (content.size() > kSettingsExportLimit) throw std::runtime_error(kTooLarge);
}

bool entry_exists(const std::filesystem::path& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;  // a dangling link counts: something is there
}

}  // namespace

// A leading dot does not count as an extension: "notes" becomes "notes.json" and ".notes" becomes
// ".notes.json", while "notes.txt" and "notes." stay as chosen.
std::filesystem::path settings_export_final_path(const std::filesystem::path& chosen) {
  const std::string name = chosen.filename().string();
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) return chosen;
  std::filesystem::path extended = chosen;
  extended += ".json";
  // The writer picked the shorter name, so replacing a file under the extended one was not
  // confirmed.
  if (entry_exists(extended)) {
    throw std::runtime_error(
        "The output path with its extension already exists; choose that exact file name to confirm "
        "replacement");
  }
  return extended;
}

void check_settings_export_destination(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty() || path.filename().empty()) throw std::runtime_error("Export destination has no folder");
  std::error_code ec;
  // Resolves links in the folder part, so a linked folder leading into .mossquill is caught as
  // well. The folder must already exist, or this fails with the system's error text.
  const std::filesystem::path canonical = std::filesystem::canonical(parent, ec);
  if (ec) throw std::runtime_error(storage::os_error_text(ec.value()));
  for (const auto& component : canonical) {
    if (component == ".mossquill") throw std::runtime_error("Settings cannot be exported into a .mossquill folder");
  }
  struct stat st;
  // lstat looks at the last component itself, which the folder check did not resolve. A file that
  // does not exist yet passes.
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    throw std::runtime_error("Settings cannot be exported through a symbolic link");
}

void write_settings_export(const std::filesystem::path& path, std::string_view content) {
  // Taken before the checks and held until return, so checks and write fall under one hold of the
  // guard.
  MutationGuard guard = acquire_mutation_guard();
  check_limit(content);
  check_settings_export_destination(path);
  storage::write_file_atomically(path, content);
}

SettingsExportResult export_settings(std::string_view content, const ShellOps& shell, Runtime& runtime) {
  // Checked before the dialog opens, so nobody picks a file for content that will be refused.
  check_limit(content);
  const SaveDialogOptions dialog{"Export mossquill settings", "mossquill-settings.json", {{"JSON", {"json"}}}};
  std::optional<std::string> chosen = runtime.run_blocking([&] { return shell.save_dialog(dialog); });
  if (!chosen) return SettingsExportResult{true, std::nullopt};
  const std::filesystem::path path = settings_export_final_path(*chosen);
  runtime.run_blocking([&] { write_settings_export(path, content); });
  // File names may hold bytes that are not valid UTF-8, so only the reported path is repaired; the
  // file keeps its real name.
  return SettingsExportResult{false, parsel::utf8_replace_invalid(path.string())};
}

}  // namespace mq
