#pragma once
// The full Unicode lower-case mapping, character by character: no language
// or context rules (U+03A3 always becomes U+03C3), unconditional special
// casing included (U+0130 becomes U+0069 U+0307). One table serves search,
// the document name sort and image names.
#include <string>
#include <string_view>

namespace mq::storage {

// Appends the lower-case form of c as UTF-8.
void append_full_lowercase(std::string& out, char32_t c);
// Lower-cases valid UTF-8 text.
std::string to_full_lowercase(std::string_view text);

}  // namespace mq::storage
