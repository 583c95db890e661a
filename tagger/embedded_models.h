// The tagger's and the chunker's model files compiled into the engine.
#pragma once

#include <string_view>

namespace parsel {

std::string_view embedded_tagger_model();        // data/tagger/tagger-model.json
std::string_view embedded_chunker_weights();     // data/tagger/chunker-weights.msgpack
std::string_view embedded_chunker_vocabulary();  // data/tagger/chunker-vocabulary.json

}  // namespace parsel
