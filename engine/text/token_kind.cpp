/*
 * Gives a token kind tag its name by direct index, so the table has to list the names in the
 * enum's order.
 */
#include "engine/text/token_kind.h"

namespace parsel {

namespace {
constexpr std::string_view kTagNames[] = {"Word",           "Punctuation",    "Decade",      "Number",   "Space",
                                          "Newline",        "EmailAddress",   "Url",         "Hostname", "Unlintable",
                                          "ParagraphBreak", "CharacterClass", "HeadingStart"};
}

std::string_view token_kind_tag_name(TokenKindTag t) { return kTagNames[static_cast<unsigned>(t)]; }

}  // namespace parsel
