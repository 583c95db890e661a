#include <cmath>
#include <cstring>

#include "tagger/chunker/chunker_files.h"
#include "tagger/chunker/np_model.h"

namespace parsel {

namespace {

// The logistic function in 32-bit floats. 1 / (1 + e^-v) equals
// e^(-ln(1 + e^-v)) up to the last bits and costs one exponential, not three.
inline float logistic(float v) { return 1.0f / (1.0f + std::exp(-v)); }

}  // namespace

std::uint32_t chunker_word_index(const NpChunker& chunker, std::string_view word) {
  return chunker.vocabulary.find(word).value_or(kChunkerUnknownWord);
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

namespace {

// Four lanes of floats. Each lane is summed on its own in the order a plain
// loop over the columns would take, so the scores are the same to the bit.
typedef float Lanes __attribute__((vector_size(16)));

// z[col] += sum over rows i, in order, of x[i] * w[i][col], for `cols`
// columns (a multiple of four; `kCols` when known when compiling).
template <std::size_t kCols>
inline void add_row_products(Lanes* z, std::size_t cols, const float* x, std::size_t rows, const float* w) {
  const std::size_t lanes = (kCols ? kCols : cols) / 4;
  for (std::size_t i = 0; i < rows; ++i) {
    const Lanes xv = {x[i], x[i], x[i], x[i]};
    const float* row = w + i * (kCols ? kCols : cols);
    for (std::size_t k = 0; k < lanes; ++k) {
      Lanes wv;
      std::memcpy(&wv, row + 4 * k, sizeof wv);
      z[k] += xv * wv;
    }
  }
}

// The forward and reverse walks; `kHidden` is the hidden size when known
// when compiling (0: the model's own).
template <std::size_t kHidden>
void lstm_walks(const NpChunker& c, const std::uint32_t* word_rows, const std::uint32_t* tag_rows, std::size_t n,
                float* hidden_out) {
  const std::size_t h = kHidden ? kHidden : c.word_dim + kChunkerTagDim;
  const std::size_t g4 = kGateCount * h;
  constexpr std::size_t kFixedLanes = kHidden ? kHidden : 1;
  Lanes fixed_z[kFixedLanes];  // gate sums, four per lane
  float fixed_floats[6 * kFixedLanes];
  std::vector<Lanes> open_z(kHidden ? 0 : h);
  std::vector<float> open_floats(kHidden ? 0 : 6 * h);
  Lanes* z = kHidden ? fixed_z : open_z.data();
  float* zf = kHidden ? fixed_floats : open_floats.data();  // the gate sums read back
  float* hs = zf + g4;                                      // hidden, then cell
  float* cs = hs + h;
  for (int d = 0; d < 2; ++d) {
    std::fill(hs, hs + 2 * h, 0.f);
    const float* wi = c.packed_input[d].data();
    const float* wh = c.packed_hidden[d].data();
    for (std::size_t step = 0; step < n; ++step) {
      const std::size_t t = d == 0 ? step : n - 1 - step;
      std::memcpy(z, &c.tag_projection[d][tag_rows[t] * g4], g4 * sizeof(float));
      const float* word = &c.model.embedding_words.values[word_rows[t] * c.word_dim];
      add_row_products<kHidden * kGateCount>(z, g4, word, c.word_dim, wi);
      add_row_products<kHidden * kGateCount>(z, g4, hs, h, wh);
      std::memcpy(zf, z, g4 * sizeof(float));
      float* out = &hidden_out[t * 2 * h + d * h];
      for (std::size_t j = 0; j < h; ++j) {
        const float ig = logistic(zf[kInputGate * h + j]);
        const float fg = logistic(zf[kForgetGate * h + j]);
        const float og = logistic(zf[kOutputGate * h + j]);
        const float cand = std::tanh(zf[kCellGate * h + j]);
        cs[j] = fg * cs[j] + ig * cand;
        hs[j] = og * std::tanh(cs[j]);
        out[j] = hs[j];
      }
    }
  }
}

}  // namespace

std::vector<float> neural_chunker_scores(const NpChunker& c, const std::vector<std::string>& words,
                                         const std::vector<std::optional<UPOS>>& tags) {
  const std::size_t n = words.size();
  std::vector<float> scores(n, 0.f);
  if (n == 0) return scores;
  const std::size_t h = c.word_dim + kChunkerTagDim;
  // Scratch kept by the thread, so a sentence allocates only its scores.
  thread_local std::vector<std::uint32_t> word_rows, tag_rows;
  thread_local std::vector<float> hidden_out;
  word_rows.resize(n);
  tag_rows.resize(n);
  hidden_out.resize(n * 2 * h);
  for (std::size_t t = 0; t < n; ++t) {
    word_rows[t] = chunker_word_index(c, words[t]);
    tag_rows[t] = chunker_tag_index(t < tags.size() ? tags[t] : std::nullopt);
  }
  if (h == kChunkerWordDim + kChunkerTagDim)
    lstm_walks<kChunkerWordDim + kChunkerTagDim>(c, word_rows.data(), tag_rows.data(), n, hidden_out.data());
  else
    lstm_walks<0>(c, word_rows.data(), tag_rows.data(), n, hidden_out.data());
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
