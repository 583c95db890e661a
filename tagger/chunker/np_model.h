// tagger/chunker: the noun-phrase chunker, its model files and its cache.
//
// The noun-phrase chunker's network and vocabulary.
//
// Every token's text and tag become two table rows, joined into 14 values,
// run through a bidirectional LSTM of 14 units (no gate biases) and reduced
// by a linear layer to one score; a score above 0.5 puts the token inside a
// noun phrase. Matrices are stored in x out, row-major: y[j] = sum_i x[i] W[i][j].
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/upos.h"
#include "tagger/brill_tagger.h"
#include "tagger/chunker/word_rows.h"

namespace parsel {

inline constexpr std::size_t kChunkerTagDim = 8;
inline constexpr std::size_t kChunkerTagRows = 20;
inline constexpr std::uint32_t kChunkerUnknownWord = 1;  // the row of "<UNK>"
inline constexpr std::uint32_t kChunkerNoTag = 1;

struct ChunkerMatrix {
  std::size_t rows = 0, cols = 0;
  std::vector<float> values;  // row-major
  float at(std::size_t i, std::size_t j) const { return values[i * cols + j]; }
};

enum LstmGate : std::size_t { kInputGate, kForgetGate, kOutputGate, kCellGate, kGateCount };

struct LstmDirection {
  std::array<ChunkerMatrix, kGateCount> input;   // input_transform of each gate, hidden x hidden
  std::array<ChunkerMatrix, kGateCount> hidden;  // hidden_transform of each gate
};

struct NpModel {
  ChunkerMatrix embedding_words;  // vocabulary entries x word_dim
  ChunkerMatrix embedding_upos;   // 20 x 8
  LstmDirection forward, reverse;
  ChunkerMatrix linear_out;  // 2*hidden x 1
  float linear_bias = 0;
  double dropout = 0;  // never applied when labelling
};

struct NpChunker {
  NpModel model;
  std::size_t word_dim = 0;
  WordRows vocabulary;
  // Gate matrices rearranged for labelling: per direction, the four gates'
  // columns side by side (unit j of gate g at column g*hidden + j).
  std::vector<float> packed_input[2];    // (word_dim + 8) x 4*hidden
  std::vector<float> packed_hidden[2];   // hidden x 4*hidden
  std::vector<float> tag_projection[2];  // 20 x 4*hidden: each tag row times the tag part of `packed_input`
};

// The table row of a tag: 1 for none, its ordinal plus 2 otherwise.
inline std::uint32_t chunker_tag_index(std::optional<UPOS> tag) {
  return tag ? static_cast<std::uint32_t>(*tag) + 2 : kChunkerNoTag;
}
std::uint32_t chunker_word_index(const NpChunker& chunker, std::string_view word);

// Raw scores, one per word, and the flags (score > 0.5); the network alone.
std::vector<float> neural_chunker_scores(const NpChunker& chunker, const std::vector<std::string>& words,
                                         const std::vector<std::optional<UPOS>>& tags);
std::vector<bool> neural_chunker_run(const NpChunker& chunker, const std::vector<std::string>& words,
                                     const std::vector<std::optional<UPOS>>& tags);

// Builds the chunker from the weight record (MessagePack) and its vocabulary
// (JSON). Any failure raises FatalError with the loader's message.
NpChunker load_neural_chunker(std::string_view record, std::string_view vocabulary, std::size_t word_dim,
                              float dropout);
// The rearranged matrices of `packed_*` and `tag_projection`, from `model`.
void pack_np_chunker(NpChunker& chunker);

}  // namespace parsel
