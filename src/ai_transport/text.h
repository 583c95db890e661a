#pragma once
// Text rules shared by the destination, the key and the local-server names
// (white space is trimmed with the storage layer's storage::trim_unicode_white_space).
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mq::ai {

// Unicode scalar values in well-formed UTF-8.
std::size_t scalar_count(std::string_view text);
// Any character below U+0020 or in U+007F..U+009F.
bool has_control_character(std::string_view text);
// A model name: 1 to 200 scalars and no control character (not trimmed).
bool is_valid_model_name(std::string_view text);

// A stored record: one JSON object whose `names` are each a string given
// once (other keys are skipped). Their values in the order of `names`, or
// nothing when the text is not such a record.
std::optional<std::vector<std::string>> read_string_record(std::string_view text,
                                                           std::span<const std::string_view> names);

}  // namespace mq::ai
