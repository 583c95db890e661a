#pragma once
// src/diagnostics: what the problem report says about this system.
//
// The few facts the problem report shows: the app version, the OS and its
// version, the processor architecture. Nothing else is gathered.

#include <span>
#include <string>
#include <string_view>

#include "lib/base/dispatcher.h"
#include "lib/base/reply_records.h"

namespace mq {

// At most 32 leading ASCII digits and full stops after trimming, or "unknown".
std::string normalize_version(std::string_view text);

// The kernel release as uname(2) reports it, from its first digit on; empty
// when it cannot be read. No child process is started.
std::string read_os_version_text();

DiagnosticsInfo collect_diagnostics(std::string_view app_version);

// The command table: diagnostics_info.
std::span<const CommandEntry> diagnostics_commands();

}  // namespace mq
