#pragma once
// Percent-decoding of what arrives inside a URL: the page's request paths,
// the name of an imported image, a note's image destination, a host name.
// One strict rule for all of them, so a malformed escape never passes
// through as text in one place and is refused in another.

#include <optional>
#include <string>
#include <string_view>

namespace mq {

// `text` with every %XX replaced by its byte. None when a '%' is not
// followed by two hex digits, when the bytes are not UTF-8 once decoded
// (overlong and surrogate forms included), or when they hold a NUL.
// '+' stays '+': these are paths, not form fields.
std::optional<std::string> percent_decode(std::string_view text);

// The same for a path the page asks for, which must name one file of one
// tree: also none when a '/' or '\' arrived encoded, or when a segment is
// "." or ".." once decoded.
std::optional<std::string> percent_decode_request_path(std::string_view text);

}  // namespace mq
