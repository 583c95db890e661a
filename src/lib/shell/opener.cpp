/*
 * Hands an address to the desktop's default program once its parsed scheme matches an entry in the
 * caller's list, and reports a failure as text, with nullopt for success.
 */
#include "lib/shell/opener.h"

#include <gio/gio.h>

#include <string>

#include "lib/base/json_writer.h"
#include "lib/shell/automation.h"
#include "common/utf8.h"

namespace mq::shell {

std::string parsed_scheme(std::string_view url) {
  const std::string text(url);
  GError* error = nullptr;
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, &error);
  if (!uri) {
    g_clear_error(&error);
    return {};
  }
  gchar* lower = g_ascii_strdown(g_uri_get_scheme(uri), -1);
  std::string scheme = lower;
  g_free(lower);
  g_uri_unref(uri);
  return scheme;
}

ShellError open_with_system_handler(std::string_view url, std::initializer_list<std::string_view> schemes) {
  const std::string scheme = parsed_scheme(url);
  bool allowed = false;
  // The match is exact, so entries must be lower case and without the colon: an address starting
  // "HTTPS:" matches "https".
  for (std::string_view s : schemes) allowed = allowed || scheme == s;
  if (!allowed) return "Not allowed to open url " + parsel::utf8_replace_invalid(url);
  // Tested after the scheme check, so an automated run gets the same refusals as a real one.
  if (automation_log_enabled()) {
    // Under test the address is recorded instead of starting a desktop program.
    automation_log("open_url", {{"url", parsel::utf8_replace_invalid(url)}});
    return std::nullopt;
  }
  const std::string text(url);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) {
    std::string message = error ? parsel::utf8_replace_invalid(error->message) : "The address could not be opened";
    g_clear_error(&error);
    return message;
  }
  return std::nullopt;
}

}  // namespace mq::shell
