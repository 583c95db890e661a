#include "storage/case_mapping.h"

#include <unicode/uchar.h>

#include "storage/utf8.h"

namespace mq::storage {

void append_full_lowercase(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
        return;
    }
    // U+0130 is the only character whose unconditional full lower-case
    // mapping differs from the simple one (checked against ICU in the tests).
    if (c == 0x130) {
        out.append("i\xCC\x87");
        return;
    }
    append_utf8(out, static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
}

std::string to_full_lowercase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) append_full_lowercase(out, next_scalar(text, i));
    return out;
}

}  // namespace mq::storage
