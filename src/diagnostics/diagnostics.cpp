/*
 * Collects the app version, system name, kernel version and processor architecture into one
 * record, with both versions reduced to digits and full stops.
 */
#include "diagnostics/diagnostics.h"

#include <sys/utsname.h>

#include "lib/base/json_writer.h"
#include "common/chars.h"
#include "common/utf8.h"

namespace mq {
namespace {

constexpr const char* kArch =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#else
    "unknown";
#endif

}  // namespace

// Stops at the first other character, so "5.15.0-91-generic" becomes "5.15.0" and "v2.1" becomes
// "unknown".
std::string normalize_version(std::string_view text) {
  text = parsel::trim_ascii_space(text);
  std::string out;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.') || out.size() == 32) break;
    out.push_back(c);
  }
  return out.empty() ? "unknown" : out;
}

std::string read_os_version_text() {
  struct utsname info {};
  if (uname(&info) != 0) return {};
  const std::string release = parsel::utf8_replace_invalid(info.release);
  const auto digit = release.find_first_of("0123456789");
  return digit == std::string::npos ? std::string() : release.substr(digit);
}

// A failed uname yields an empty text, which normalize_version turns into "unknown".
DiagnosticsInfo collect_diagnostics(std::string_view app_version) {
  return DiagnosticsInfo{normalize_version(app_version), "linux", normalize_version(read_os_version_text()), kArch};
}

}  // namespace mq
