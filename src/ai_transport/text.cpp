#include "ai_transport/text.h"

#include "engine/utf8.h"

namespace mq::ai {
namespace {

bool white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string_view trim_unicode(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t i = start;
    if (!white_space(parsel::next_scalar(text, i))) break;
    start = i;
  }
  std::size_t end = text.size();
  while (end > start) {
    std::size_t lead = end - 1;
    while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    std::size_t i = lead;
    if (!white_space(parsel::next_scalar(text, i))) break;
    end = lead;
  }
  return text.substr(start, end - start);
}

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
