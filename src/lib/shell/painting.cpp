#include "lib/shell/painting.h"

#include <glib.h>
#include <unistd.h>

#include <string>

namespace mq::shell {

namespace {

constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Mesa reads its switches as booleans: these words say no, anything else yes.
bool says_yes(const char* value) {
  if (!value || !*value) return false;
  for (const char* no : {"0", "n", "no", "f", "false"})
    if (g_ascii_strcasecmp(value, no) == 0) return false;
  return true;
}

// No GPU render node that this user may open, or Mesa told to render in
// software.
bool gl_is_software() {
  if (says_yes(g_getenv("LIBGL_ALWAYS_SOFTWARE"))) return true;
  constexpr const char* kDriFolder = "/dev/dri";
  GDir* dir = g_dir_open(kDriFolder, 0, nullptr);
  if (!dir) return true;
  bool gpu = false;
  while (const char* name = g_dir_read_name(dir)) {
    if (!g_str_has_prefix(name, "renderD")) continue;
    const std::string node = std::string(kDriFolder) + "/" + name;
    if (access(node.c_str(), R_OK | W_OK) == 0) {
      gpu = true;
      break;
    }
  }
  g_dir_close(dir);
  return !gpu;
}

}  // namespace

void choose_layer_painting() {
  if (g_getenv(kCpuPainting)) return;
  if (gl_is_software()) g_setenv(kCpuPainting, "1", FALSE);
}

}  // namespace mq::shell
