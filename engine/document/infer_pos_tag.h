// A word's tag derived from its dictionary metadata alone, for the words the
// tagger leaves untagged: the one kind of data the record has, or none when
// it has no kind or several.
#pragma once

#include <optional>

#include "engine/text/word_metadata.h"
#include "engine/base/upos.h"

namespace parsel {

std::optional<UPOS> infer_pos_tag(const DictWordMetadata& metadata);

}  // namespace parsel
