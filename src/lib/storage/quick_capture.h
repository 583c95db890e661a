#pragma once
// Quick capture: appends a timestamped note to "Quick Capture.md".
#include <cstdint>
#include <string>

#include "lib/storage/documents.h"

namespace mq::storage {

inline constexpr std::uint64_t kQuickCaptureLimit = 16777216;

// The document after the append (no limits checked).
std::string quick_capture_document(std::string_view previous, std::string_view captured_at, std::string_view content);
WriteOutcome append_quick_capture(const std::string& dir, const std::string& content, const std::string& captured_at);

}  // namespace mq::storage
