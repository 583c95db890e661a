// Opening addresses with the system's default handler (never through a shell).
#pragma once

#include <initializer_list>
#include <string_view>

#include "lib/base/shell_ops.h"

namespace mq::shell {

// The lower-case scheme of `url` after parsing it, or empty when it does not parse.
std::string parsed_scheme(std::string_view url);

// Opens `url` when its parsed scheme is one of `schemes`.
ShellError open_with_system_handler(std::string_view url, std::initializer_list<std::string_view> schemes);

}  // namespace mq::shell
