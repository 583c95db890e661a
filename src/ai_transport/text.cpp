/*
 * Checks and reads short stored texts, working on decoded Unicode scalars instead of bytes where
 * length or character class matters.
 */
#include "ai_transport/text.h"

#include "common/utf8.h"
#include "lib/base/json_document.h"

namespace mq::ai {

std::size_t scalar_count(std::string_view text) { return parsel::count_scalars(text); }

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // next_scalar moves `i` forward itself. Testing raw bytes would be wrong: "À" is C3 80, and
    // its second byte lies in the 7F to 9F range.
    const char32_t c = parsel::next_scalar(text, i);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

bool is_valid_model_name(std::string_view text) {
  // The limit counts scalars, so 200 two-byte letters pass although they take 400 bytes.
  return !text.empty() && scalar_count(text) <= 200 && !has_control_character(text);
}

std::optional<std::vector<std::string>> read_string_record(std::string_view text,
                                                           std::span<const std::string_view> names) {
  JsonValue doc;
  try {
    doc = read_json_document(text);
  } catch (const JsonDocumentError&) {
    return std::nullopt;
  }
  if (!doc.is(JsonValue::Kind::Object)) return std::nullopt;
  std::vector<std::optional<std::string>> fields(names.size());
  for (JsonMember& m : doc.members) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (m.first != names[i]) continue;
      // A filled slot means the name came twice, which rejects the whole record instead of picking
      // one value. An empty string still fills its slot.
      if (fields[i] || !m.second.is(JsonValue::Kind::String)) return std::nullopt;
      fields[i] = std::move(m.second.text);
    }
  }
  std::vector<std::string> values;
  for (auto& f : fields) {
    if (!f) return std::nullopt;
    values.push_back(std::move(*f));
  }
  return values;
}

}  // namespace mq::ai
