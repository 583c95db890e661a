// The embedded rule-language sources: one per rule, under its name; family
// members carry their family's name. In the order rules are added: top-level
// rules in byte order of their names, then each family's members.
#pragma once

#include <span>
#include <string_view>

struct WendleSource {
  std::string_view family;  // empty for a top-level rule
  std::string_view name;
  std::string_view text;
};

std::span<const WendleSource> wendle_sources();
