// The irregular forms proposed for a word that carries a regular inflection
// where the language uses an irregular one ("childs", "runned", "gooder").
// Each operation adds what it can derive to the caller's candidate set.
#pragma once

#include <string>
#include <unordered_set>

#include "common/chars.h"
#include "engine/spell/dictionary.h"

namespace parsel {

using CandidateSet = std::unordered_set<std::string>;

// A word ending in a small "s" whose stem is a singular noun: the stem's
// irregular plural and the spelling-rule plurals the dictionary knows.
void irregular_noun_candidates(const Dictionary& dictionary, CandidateSet& candidates, Chars word);
// A word ending in "ed" (any case) whose stem is a verb lemma: that verb's
// irregular past and past participle.
void irregular_verb_candidates(const Dictionary& dictionary, CandidateSet& candidates, Chars word);
// good/well/far/bad with "er" or "est": their irregular comparison forms.
void irregular_adjective_candidates(CandidateSet& candidates, Chars word);

}  // namespace parsel
