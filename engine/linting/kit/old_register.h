// Whether prose is written in the old register of scripture and old verse:
// its second-person pronouns ("thou", "ye") and verb forms ("hath",
// "giveth").
#pragma once

#include <cstddef>

#include "engine/spell/dictionary.h"
#include "engine/text/token.h"

namespace parsel {

// An old verb ending on a word the dictionary knows only as a verb, if at
// all: "giveth", "thirsteth", "knowest" (not "teeth", "interest").
bool old_verb_ending(Chars w, const Dictionary& dictionary);

// Whether the paragraph around `at` holds an old pronoun or verb form. The
// last paragraph's answer is kept, as one document's matches come in order,
// so a rule asking of each match reads each paragraph once. `source` is a
// document's source (`new_source`), whose address is trusted only until the
// next source is made.
bool old_register_paragraph(Chars source, size_t at, const Dictionary& dictionary);

}  // namespace parsel
