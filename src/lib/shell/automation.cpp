/*
 * Holds two file paths from the environment and, when they are set, appends JSON lines to one and
 * prints to the other. Both paths stay empty unless enable_automation_seams runs in a build with
 * MQ_TEST_SEAMS. An empty path switches its half off: logging returns at once, and
 * print_to_test_file returns false before it touches the operation.
 */
#include "lib/shell/automation.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "lib/base/json_writer.h"

namespace mq::shell {
namespace {

// Held over the whole open, write and close, so lines logged from several threads do not mix.
std::mutex g_log_mutex;
std::string g_log_path;
std::string g_print_path;

}  // namespace

void enable_automation_seams() {
#ifdef MQ_TEST_SEAMS
  if (const char* path = std::getenv("MOSSQUILL_TEST_LOG"); path && *path) g_log_path = path;
  if (const char* path = std::getenv("MOSSQUILL_TEST_PRINT_PDF"); path && *path) g_print_path = path;
#endif
}

bool automation_log_enabled() {
  std::lock_guard lock(g_log_mutex);
  return !g_log_path.empty();
}

// With action "print" and the field file=/tmp/a.pdf this appends
// {"action":"print","file":"/tmp/a.pdf"}. Values go out as JSON strings, numbers included. A log
// file that cannot be opened drops the line silently.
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

bool print_to_test_file(WebKitPrintOperation* operation) {
  if (g_print_path.empty()) return false;
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gchar* uri = g_filename_to_uri(g_print_path.c_str(), nullptr, nullptr);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  // The print call returns before the file is complete, so the log line waits for WebKit's signal.
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer) {
                     automation_log("print", {{"file", g_print_path}});
                   }),
                   nullptr);
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer) {
                     automation_log("print_failed", {{"file", g_print_path}, {"error", error ? error->message : ""}});
                   }),
                   nullptr);
  webkit_print_operation_print(operation);
  return true;
}

}  // namespace mq::shell
