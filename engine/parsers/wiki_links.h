// Wiki links in lexed Markdown tokens: "[[target|label]]" keeps only the
// label's tokens and "[[target]]" the target's. A line feed or paragraph
// break between the brackets, or a link already closed, prevents a match;
// an opener after an odd number of backslashes is text.
// Linear in the number of tokens.
#pragma once

#include <vector>

#include "engine/text/token.h"

namespace parsel {

void strip_wiki_link_brackets(std::vector<Token>& tokens);

}  // namespace parsel
