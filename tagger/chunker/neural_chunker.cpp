#include <cmath>

#include "tagger/chunker/np_model.h"

namespace parsel {

namespace {

// The logistic function in 32-bit floats. 1 / (1 + e^-v) equals
// e^(-ln(1 + e^-v)) up to the last bits and costs one exponential, not three.
inline float logistic(float v) { return 1.0f / (1.0f + std::exp(-v)); }

}  // namespace

std::uint32_t chunker_word_index(const NpChunker& chunker, std::string_view word) {
  auto it = chunker.vocabulary.find(word);
  return it == chunker.vocabulary.end() ? kChunkerUnknownWord : it->second;
}

void pack_np_chunker(NpChunker& c) {
  const std::size_t in = c.word_dim + kChunkerTagDim;
  const std::size_t h = in;
  const std::size_t g4 = kGateCount * h;
  const LstmDirection* dirs[2] = {&c.model.forward, &c.model.reverse};
  for (int d = 0; d < 2; ++d) {
    c.packed_input[d].assign(in * g4, 0.f);
    c.packed_hidden[d].assign(h * g4, 0.f);
    for (std::size_t g = 0; g < kGateCount; ++g) {
      for (std::size_t i = 0; i < in; ++i)
        for (std::size_t j = 0; j < h; ++j) c.packed_input[d][i * g4 + g * h + j] = dirs[d]->input[g].at(i, j);
      for (std::size_t i = 0; i < h; ++i)
        for (std::size_t j = 0; j < h; ++j) c.packed_hidden[d][i * g4 + g * h + j] = dirs[d]->hidden[g].at(i, j);
    }
    c.tag_projection[d].assign(kChunkerTagRows * g4, 0.f);
    for (std::size_t row = 0; row < kChunkerTagRows; ++row) {
      float* out = &c.tag_projection[d][row * g4];
      for (std::size_t k = 0; k < kChunkerTagDim; ++k) {
        const float x = c.model.embedding_upos.at(row, k);
        const float* w = &c.packed_input[d][(c.word_dim + k) * g4];
        for (std::size_t col = 0; col < g4; ++col) out[col] += x * w[col];
      }
    }
  }
}

std::vector<float> neural_chunker_scores(const NpChunker& c, const std::vector<std::string>& words,
                                         const std::vector<std::optional<UPOS>>& tags) {
  const std::size_t n = words.size();
  std::vector<float> scores(n, 0.f);
  if (n == 0) return scores;
  const std::size_t h = c.word_dim + kChunkerTagDim;
  const std::size_t g4 = kGateCount * h;
  std::vector<std::uint32_t> word_rows(n), tag_rows(n);
  for (std::size_t t = 0; t < n; ++t) {
    word_rows[t] = chunker_word_index(c, words[t]);
    tag_rows[t] = chunker_tag_index(t < tags.size() ? tags[t] : std::nullopt);
  }
  std::vector<float> z(g4), state(2 * h);  // gate sums; hidden then cell
  std::vector<float> hidden_out(n * 2 * h);
  for (int d = 0; d < 2; ++d) {
    float* hs = state.data();
    float* cs = state.data() + h;
    std::fill(state.begin(), state.end(), 0.f);
    const float* wi = c.packed_input[d].data();
    const float* wh = c.packed_hidden[d].data();
    for (std::size_t step = 0; step < n; ++step) {
      const std::size_t t = d == 0 ? step : n - 1 - step;
      const float* tag_part = &c.tag_projection[d][tag_rows[t] * g4];
      std::copy(tag_part, tag_part + g4, z.begin());
      const float* word = &c.model.embedding_words.values[word_rows[t] * c.word_dim];
      for (std::size_t i = 0; i < c.word_dim; ++i) {
        const float x = word[i];
        const float* w = wi + i * g4;
        for (std::size_t col = 0; col < g4; ++col) z[col] += x * w[col];
      }
      for (std::size_t i = 0; i < h; ++i) {
        const float x = hs[i];
        const float* w = wh + i * g4;
        for (std::size_t col = 0; col < g4; ++col) z[col] += x * w[col];
      }
      float* out = &hidden_out[t * 2 * h + d * h];
      for (std::size_t j = 0; j < h; ++j) {
        const float ig = logistic(z[kInputGate * h + j]);
        const float fg = logistic(z[kForgetGate * h + j]);
        const float og = logistic(z[kOutputGate * h + j]);
        const float cand = std::tanh(z[kCellGate * h + j]);
        cs[j] = fg * cs[j] + ig * cand;
        hs[j] = og * std::tanh(cs[j]);
        out[j] = hs[j];
      }
    }
  }
  for (std::size_t t = 0; t < n; ++t) {
    float s = 0.f;
    for (std::size_t k = 0; k < 2 * h; ++k) s += hidden_out[t * 2 * h + k] * c.model.linear_out.values[k];
    scores[t] = s + c.model.linear_bias;
  }
  return scores;
}

std::vector<bool> neural_chunker_run(const NpChunker& c, const std::vector<std::string>& words,
                                     const std::vector<std::optional<UPOS>>& tags) {
  std::vector<float> scores = neural_chunker_scores(c, words, tags);
  std::vector<bool> flags(scores.size());
  for (std::size_t t = 0; t < scores.size(); ++t) flags[t] = scores[t] > 0.5f;
  return flags;
}

}  // namespace parsel
