#pragma once
// src/lib/settings_export: writing the page's settings out to a file.
//
// Exporting the page's settings text to a file the writer chooses. The
// content is written byte for byte; it is never read or parsed here.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/base/dispatcher.h"
#include "lib/base/reply_records.h"

namespace mq {

class Runtime;
struct ShellOps;

inline constexpr std::size_t kSettingsExportLimit = 1024 * 1024;  // bytes, inclusive

// The whole command: limit, dialog (on the blocking pool), extension rule,
// then the guarded write (on the blocking pool). Throws the refusal sentence.
SettingsExportResult export_settings(std::string_view content, const ShellOps& shell, Runtime& runtime);

// The chosen path with ".json" appended when its file name has no
// extension; throws when that extended name already exists.
std::filesystem::path settings_export_final_path(const std::filesystem::path& chosen);

// Throws the refusal for a destination the export must not write to.
void check_settings_export_destination(const std::filesystem::path& path);

// Under the mutation guard: limit, destination checks, atomic write.
void write_settings_export(const std::filesystem::path& path, std::string_view content);

// The command table: export_settings.
std::span<const CommandEntry> settings_export_commands();

}  // namespace mq
