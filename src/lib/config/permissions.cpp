/*
 * Reads the capabilities JSON into per-window sets of command keys and a list of URL patterns,
 * then answers questions against them. parse_permissions does the reading, for the compiled-in
 * document or a given text, and the two checks are pure lookups on its result. Both refuse
 * whatever is not listed.
 */
#include "lib/config/permissions.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "common/chars.h"

extern "C" const unsigned char mq_capabilities_json[];
extern "C" const unsigned long long mq_capabilities_json_size;

namespace mq {
namespace {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Only a trailing "*" is used by the scope patterns.
  if (!pattern.empty() && pattern.back() == '*') {
    pattern.remove_suffix(1);
    return text.substr(0, pattern.size()) == pattern;
  }
  return pattern == text;
}

}  // namespace

Permissions parse_permissions(std::string_view json_text) {
  // With exceptions switched off, bad JSON yields a discarded value, which fails the is_object
  // test below.
  auto doc = nlohmann::json::parse(json_text, nullptr, false);
  if (!doc.is_object() || !doc.contains("windows") || !doc["windows"].is_object())
    throw std::runtime_error("The command permission set is malformed.");
  Permissions perms;
  try {
    for (auto& [label, window] : doc["windows"].items()) {
      auto& allowed = perms.allowed[label];
      // Both groups must be present for each window, even if empty, or at() throws. Their keys
      // merge into one set.
      for (const char* group : {"application", "plugin"}) {
        for (const auto& key : window.at(group)) allowed.insert(key.get<std::string>());
      }
    }
    // The scopes are optional; without them the pattern list stays empty and url_allowed_by_scope
    // refuses each URL.
    if (auto scopes = doc.find("scopes"); scopes != doc.end()) {
      if (auto opener = scopes->find("plugin:opener|open_url"); opener != scopes->end()) {
        for (const auto& entry : opener->at("allow"))
          perms.opener_scope.allowed_patterns.push_back(entry.at("url").get<std::string>());
      }
    }
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error("The command permission set is malformed.");
  }
  return perms;
}

Permissions builtin_permissions() {
  return parse_permissions(std::string_view(reinterpret_cast<const char*>(mq_capabilities_json),
                                            static_cast<std::size_t>(mq_capabilities_json_size)));
}

std::optional<std::string> check_permission(const Permissions& perms, std::string_view window,
                                            std::string_view command_key) {
  auto it = perms.allowed.find(window);
  // An unknown window and an unlisted command give the same refusal text.
  if (it != perms.allowed.end() && it->second.count(command_key)) return std::nullopt;
  std::string refusal = "Command ";
  refusal.append(command_key);
  refusal.append(" not allowed by ACL");
  return refusal;
}

bool url_allowed_by_scope(const UrlScope& scope, std::string_view url) {
  // Parse the scheme first: it must be letters, digits, "+", "-", "." before ":".
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  const std::string scheme = parsel::ascii_lower(url.substr(0, colon));
  std::string normalised = scheme + std::string(url.substr(colon));
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
  // fail the first test.
  for (unsigned char c : normalised)
    if (c < 0x21 || c == 0x7F) return false;  // no blanks or control characters anywhere
  if ((scheme == "http" || scheme == "https") && normalised.substr(scheme.size(), 3) != "://") return false;
  if ((scheme == "http" || scheme == "https") && normalised.size() == scheme.size() + 3) return false;
  for (const std::string& pattern : scope.allowed_patterns)
    if (glob_match(pattern, normalised)) return true;
  return false;
}

}  // namespace mq
