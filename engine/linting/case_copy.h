// Copying the letter case of a matched text onto a replacement, letter by
// letter: "Eagle Eyed" + "eagle-eyed" gives "Eagle-Eyed"; leftover letters
// keep the case of the last cased letter; no cased letter gives lower case.
// Full Unicode mappings are used ("ß" upper-cases to "SS").
#pragma once

#include <vector>

#include "engine/chars.h"

std::vector<char32_t> copy_letter_case(Chars replacement, Chars matched);
