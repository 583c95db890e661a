// The modal verbs with their negative forms, as two process-wide word sets
// built once on first use and shared by the patterns that need them.
#pragma once

#include <span>
#include <string_view>

#include "engine/expr/word_matchers.h"

namespace parsel {

// can, can't, could, may, might, must, shall, shan't, should, will, won't,
// would, ought, dare.
std::span<const std::string_view> modal_verb_words();
// The 14 words, each again followed by "n't", and "cannot": 29 members.
const WordSet& modal_verb_set();
// The 14 words, each followed by "n't" and by "nt", and "cannot": 43 members.
const WordSet& modal_verb_set_with_nt_forms();

}  // namespace parsel
