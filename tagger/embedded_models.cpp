/*
 * Presents model data linked into the program as string views, pairing each array with its own
 * size symbol.
 */
#include "tagger/embedded_models.h"

extern "C" const unsigned char parsel_tagger_model[];
extern "C" const unsigned long long parsel_tagger_model_size;
extern "C" const unsigned char parsel_chunker_weights[];
extern "C" const unsigned long long parsel_chunker_weights_size;
extern "C" const unsigned char parsel_chunker_vocabulary[];
extern "C" const unsigned long long parsel_chunker_vocabulary_size;

namespace parsel {

namespace {
// The view points straight at the linked array, so nothing is copied and it stays valid for the
// whole run. Zero bytes within the data do not shorten it, as the length is passed in.
std::string_view bytes_of(const unsigned char* data, unsigned long long size) {
  return std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string_view embedded_tagger_model() { return bytes_of(parsel_tagger_model, parsel_tagger_model_size); }
std::string_view embedded_chunker_weights() { return bytes_of(parsel_chunker_weights, parsel_chunker_weights_size); }
std::string_view embedded_chunker_vocabulary() {
  return bytes_of(parsel_chunker_vocabulary, parsel_chunker_vocabulary_size);
}

}  // namespace parsel
