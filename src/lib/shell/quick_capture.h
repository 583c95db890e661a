// The system-wide quick-capture shortcut, Ctrl+Alt+Space, and its status.
#pragma once

#include <optional>
#include <string>

#include "lib/base/reply_records.h"

namespace mq::shell {

// Any thread: a copy of the status record.
QuickCaptureStatus quick_capture_status();

// Sets the record after registration: success, or the failure text.
void record_shortcut_registration(const std::optional<std::string>& failure);
// Sets `error` after a press (nothing: clears it); only while registered.
void record_shortcut_error(const std::optional<std::string>& failure);

// The setup hook: registers the shortcut once the loop is ready. Main thread.
void setup_app();

// The press handler's work: bring "main" forward, then ask for Quick Capture.
void on_quick_capture_shortcut();

}  // namespace mq::shell
