#include "lib/shell/automation.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "lib/base/json_writer.h"

namespace mq::shell {
namespace {

std::mutex g_log_mutex;
std::string g_log_path;

}  // namespace

void enable_automation_seams() {
#ifdef MQ_TEST_SEAMS
  if (const char* path = std::getenv("MOSSQUILL_TEST_LOG"); path && *path) g_log_path = path;
#endif
}

bool automation_log_enabled() {
  std::lock_guard lock(g_log_mutex);
  return !g_log_path.empty();
}

void automation_log(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::lock_guard lock(g_log_mutex);
  if (g_log_path.empty()) return;
  std::string line = "{\"action\":" + json_string(action);
  for (const auto& [key, value] : fields) line += "," + json_string(key) + ":" + json_string(value);
  line += "}\n";
  if (FILE* f = std::fopen(g_log_path.c_str(), "a")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

}  // namespace mq::shell
