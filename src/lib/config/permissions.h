#pragma once
// Who may call what, per window label. The allow-lists are data
// (config/capabilities.json, compiled in); a window with any other label is
// allowed nothing. Command keys are compared byte for byte.
//
//   if (auto refusal = mq::check_permission(perms, window, command)) reject(*refusal);
//
// The refusal text is "Command {command} not allowed by ACL".

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

struct UrlScope {
  std::vector<std::string> allowed_patterns;  // "https://*", "http://*", "mailto:*"
};

struct Permissions {
  // window label -> allowed command keys (application commands and "plugin:x|y").
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> allowed;
  UrlScope opener_scope;  // for "plugin:opener|open_url" of "main"
};

// Parses the capabilities document (JSON text). Throws a sentence on a malformed document.
Permissions parse_permissions(std::string_view json_text);
// The compiled-in permission set.
Permissions builtin_permissions();

std::optional<std::string> check_permission(const Permissions& perms, std::string_view window,
                                            std::string_view command_key);

// Whether `url` is allowed by the opener scope (scheme checked after parsing).
bool url_allowed_by_scope(const UrlScope& scope, std::string_view url);

}  // namespace mq
