#include "engine/expr_linter/programming_terms.h"

#include "engine/lexing/char_class.h"

namespace parsel {

bool text_has_code(Chars source) {
  bool line_start = true;
  for (size_t i = 0; i < source.size(); ++i) {
    const char32_t c = source[i];
    if (c == U'`') return true;
    if (line_start && c == U'~' && i + 2 < source.size() && source[i + 1] == U'~' && source[i + 2] == U'~') return true;
    line_start = c == U'\n' || (line_start && c == U' ');
  }
  return false;
}

bool in_capitals(Tokens matched, Chars source) {
  size_t letters = 0;
  for (const Token& t : matched)
    for (char32_t c : token_chars(t, source)) {
      if (is_lowercase(c)) return false;
      letters += is_uppercase(c);
    }
  return letters >= 2;
}

}  // namespace parsel
