#pragma once
// Text written into WordprocessingML: only the characters XML 1.0 allows,
// and markup characters escaped.

#include <string>
#include <string_view>

namespace mq::docx {

// Keeps tab, line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD and
// U+10000 and above; drops everything else. Input is valid UTF-8.
std::string xml_safe_text(std::string_view text);

// Appends text escaped for element content and attribute values.
void append_escaped(std::string& out, std::string_view text);

// Decodes HTML character references (&amp;, &#233;, &#xE9;, and the common
// named ones); an unknown name stays as written.
std::string decode_character_references(std::string_view text);

// Unicode White_Space trimmed at both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace mq::docx
