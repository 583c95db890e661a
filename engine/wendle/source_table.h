// The embedded rule-language sources: one per rule, under its name; family
// members carry their family's name. In the order rules are added: top-level
// rules in byte order of their names, then each family's members.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace parsel {

struct WendleSource {
  std::string_view family;  // empty for a top-level rule
  std::string_view name;
  std::string_view text;
};

std::span<const WendleSource> wendle_sources();

// Splits a pack of per-rule files (header line "FAMILY<TAB>NAME<TAB>BYTES",
// then the bytes); other rule data directories are packed the same way.
// A damaged pack is fatal, naming `what`.
std::vector<WendleSource> unpack_sources(std::string_view packed, std::string_view what);

}  // namespace parsel
