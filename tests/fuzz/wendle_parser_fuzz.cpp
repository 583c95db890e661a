// libFuzzer target: any bytes as a rule-language source. Parsing and
// compiling must never crash or read past the tokens; errors are fine.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/wendle/compiler.h"
#include "engine/wendle/parser.h"

using namespace parsel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)wendle_parse_expr_str(text, true);
  (void)wendle_parse_statements(text, false);
  (void)wendle_compile_rule(text);
  return 0;
}
