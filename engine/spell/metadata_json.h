#pragma once
// Reading word metadata from its JSON form: an object of named fields
// (unknown keys skipped, a repeated field is an error) or an array of all
// fields in declared order; flag sets as their text form.

#include <optional>
#include <string>
#include <string_view>

#include "common/json_reader.h"
#include "engine/text/word_metadata.h"

namespace parsel {

// Throws JsonError at the first problem.
DictWordMetadata word_metadata_from_json(const JsonValue& value);
WordId word_id_from_json(const JsonValue& value);

struct MetadataReadResult {
  std::optional<DictWordMetadata> metadata;
  std::string error;  // set when metadata is absent
};
// Parses a whole JSON text holding one record.
MetadataReadResult word_metadata_from_json_text(std::string_view text);

}  // namespace parsel
