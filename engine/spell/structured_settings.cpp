/*
 * Converts settings written with names into the internal form, where a choice holds the position
 * of its name in the list. A group is checked over its whole subtree before its children are
 * converted, and one child that cannot be converted fails the entire group.
 */
#include "engine/spell/structured_settings.h"

namespace parsel {

namespace {

// With duplicate names the first position wins.
std::optional<std::size_t> position_of(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

}  // namespace

bool structured_settings_check(const HumanReadableStructuredConfig& tree) {
  for (const HumanReadableSetting& node : tree.settings) {
    if (const auto* group = std::get_if<HumanReadableGroup>(&node.value)) {
      if (!structured_settings_check(group->child)) return false;
    } else if (const auto* choice = std::get_if<HumanReadableOneOfMany>(&node.value)) {
      // Labels pair with names by position, so their counts must match.
      if (choice->labels && choice->labels->size() != choice->names.size()) return false;
      if (choice->name && !position_of(choice->names, *choice->name)) return false;
    }
  }
  return true;
}

std::optional<Setting> setting_from_human_readable(const HumanReadableSetting& node) {
  if (const auto* b = std::get_if<HumanReadableBool>(&node.value)) return Setting{BoolSetting{b->name, b->state}};
  if (const auto* choice = std::get_if<HumanReadableOneOfMany>(&node.value)) {
    OneOfManySetting out;
    if (choice->name) {
      out.chosen = position_of(choice->names, *choice->name);
      // A choice without a name stays unset, but a name missing from the list is an error.
      if (!out.chosen) return std::nullopt;
    }
    out.names = choice->names;
    // Without labels of their own, the names are shown in their place.
    out.labels = choice->labels ? *choice->labels : choice->names;
    return Setting{std::move(out)};
  }
  // The other two kinds have returned by now, so this get finds a group.
  const auto& group = std::get<HumanReadableGroup>(node.value);
  if (!structured_settings_check(group.child)) return std::nullopt;
  GroupSetting out{group.label.value_or(std::string()), group.description, {}};
  for (const HumanReadableSetting& child : group.child.settings) {
    std::optional<Setting> settled = setting_from_human_readable(child);
    if (!settled) return std::nullopt;
    out.child.settings.push_back(std::move(*settled));
  }
  return Setting{std::move(out)};
}

}  // namespace parsel
