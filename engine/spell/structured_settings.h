#pragma once
// The rule group's settings tree: the raw form read from its document and
// the settled form from which rules are switched on and off.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace parsel {

struct HumanReadableSetting;

struct HumanReadableStructuredConfig {
  std::vector<HumanReadableSetting> settings;
};

struct HumanReadableBool {
  std::string name;
  bool state = false;
  std::optional<std::string> label;
};
struct HumanReadableOneOfMany {
  std::vector<std::string> names;
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> labels;
};
struct HumanReadableGroup {
  std::optional<std::string> label;
  std::string description;
  HumanReadableStructuredConfig child;
};

struct HumanReadableSetting {
  std::variant<HumanReadableBool, HumanReadableOneOfMany, HumanReadableGroup> value;
};

struct Setting;

struct StructuredConfig {
  std::vector<Setting> settings;
};

struct BoolSetting {
  std::string name;
  bool state = false;
};
struct OneOfManySetting {
  std::vector<std::string> names;
  std::optional<std::size_t> chosen;
  std::vector<std::string> labels;
};
struct GroupSetting {
  std::string label;
  std::string description;
  StructuredConfig child;
};

struct Setting {
  std::variant<BoolSetting, OneOfManySetting, GroupSetting> value;
};

// True when every choice, at every depth, has one label per name (when
// labels are given) and names a chosen entry that is among its names.
bool structured_settings_check(const HumanReadableStructuredConfig& tree);

// The settled node, or none when a choice's name is not among its names or a
// group's children fail the check.
std::optional<Setting> setting_from_human_readable(const HumanReadableSetting& node);

}  // namespace parsel
