#include "ai_transport/text.h"

#include "common/utf8.h"

namespace mq::ai {

std::size_t scalar_count(std::string_view text) { return parsel::count_scalars(text); }

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = parsel::next_scalar(text, i);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

bool is_valid_model_name(std::string_view text) {
  return !text.empty() && scalar_count(text) <= 200 && !has_control_character(text);
}

}  // namespace mq::ai
