// Loading the chunker's weight record and vocabulary: a small record built
// here, then damaged in the ways a file can be.
#include <gtest/gtest.h>

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/fatal_error.h"
#include "tagger/chunker/chunker_files.h"
#include "tagger/chunker/np_model.h"

using namespace parsel;

namespace {

// A MessagePack value tree that tests can edit before packing.
struct Node {
  // Decides which of the fields below pack reads; a Node left at its default is packed as nil.
  enum Kind { Nil, Str, Bin, Uint, Array, Map } kind = Nil;
  std::string text;  // Str, Bin
  std::uint64_t number = 0;
  std::vector<Node> items;
  // Pairs in a vector rather than a map: fields are packed in the order they were added, and the
  // same name can appear twice, which the repeated-field case needs.
  std::vector<std::pair<std::string, Node>> members;

  // Returns the first member of that name or appends a Nil one. It leaves kind alone, so the node
  // must already be a Map for the member to be packed, and an append can invalidate references
  // returned earlier.
  Node& operator[](const std::string& key) {
    for (auto& [k, v] : members)
      if (k == key) return v;
    members.emplace_back(key, Node{});
    return members.back().second;
  }
  void erase(const std::string& key) {
    std::erase_if(members, [&](const auto& m) { return m.first == key; });
  }
};

Node str(std::string s) {
  Node n;
  n.kind = Node::Str;
  n.text = std::move(s);
  return n;
}
Node map_of(std::vector<std::pair<std::string, Node>> m) {
  Node n;
  n.kind = Node::Map;
  n.members = std::move(m);
  return n;
}

// Writes the tree depth first. An array or map header states how many elements follow, so the
// children must come right after it, in a map each key before its value.
void pack(msgpack::packer<msgpack::sbuffer>& p, const Node& n) {
  switch (n.kind) {
    case Node::Nil: p.pack_nil(); break;
    case Node::Str:
      p.pack_str(n.text.size());
      p.pack_str_body(n.text.data(), n.text.size());
      break;
    case Node::Bin:
      p.pack_bin(n.text.size());
      p.pack_bin_body(n.text.data(), n.text.size());
      break;
    case Node::Uint: p.pack_uint64(n.number); break;
    case Node::Array:
      p.pack_array(n.items.size());
      for (const Node& i : n.items) pack(p, i);
      break;
    case Node::Map:
      p.pack_map(n.members.size());
      for (const auto& [k, v] : n.members) {
        p.pack_str(k.size());
        p.pack_str_body(k.data(), k.size());
        pack(p, v);
      }
      break;
  }
}

std::string packed(const Node& n) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> p(buffer);
  pack(p, n);
  // The length is passed because packed data can contain zero bytes, at which a plain C string
  // would end.
  return std::string(buffer.data(), buffer.size());
}

// A repeatable value between -0.5 and 0.5 that depends on seed and position. Records are filled
// with it and the tests compute it again, so a matrix loaded into the wrong place shows up as
// different numbers.
float value_at(std::size_t seed, std::size_t i) { return std::sin(static_cast<float>(seed * 131 + i * 7 + 1)) * 0.5f; }

// Builds one tensor: its shape, and its elements as raw four-byte floats in row order. A shape of
// {4, 6} gives 24 values in 96 bytes, with element (r, c) equal to value_at(seed, r * 6 + c).
Node param(std::size_t seed, std::vector<std::size_t> shape) {
  std::size_t count = 1;
  Node s;
  s.kind = Node::Array;
  for (std::size_t d : shape) {
    count *= d;
    Node u;
    u.kind = Node::Uint;
    u.number = d;
    s.items.push_back(u);
  }
  std::string bytes(count * 4, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    float v = value_at(seed, i);
    std::memcpy(&bytes[4 * i], &v, 4);
  }
  Node b;
  b.kind = Node::Bin;
  b.text = bytes;
  return map_of({{"id", str("abcdefghij123")}, {"param", map_of({{"bytes", b}, {"shape", s}, {"dtype", str("F32")}})}});
}

// The bias takes the next seed, so the output layer made with seed 3 has value_at(4, 0) as its
// bias. Without a bias the field is still written, as nil.
Node linear(std::size_t seed, std::vector<std::size_t> shape, bool bias) {
  return map_of({{"weight", param(seed, shape)}, {"bias", bias ? param(seed + 1, {1}) : Node{}}});
}

// Gate g uses seed + 10 * g for its input weights and 5 more for its hidden weights, so no two
// matrices share a seed. From 100 the forget gate's hidden weights get 115; from 200 the cell
// gate's input weights get 230.
Node direction(std::size_t seed, std::size_t hidden = 14) {
  Node d = map_of({});
  const char* gates[] = {"input_gate", "forget_gate", "output_gate", "cell_gate"};
  for (int g = 0; g < 4; ++g) {
    d[gates[g]] = map_of({{"input_transform", linear(seed + 10 * g, {hidden, hidden}, false)},
                          {"hidden_transform", linear(seed + 10 * g + 5, {hidden, hidden}, false)}});
  }
  d["d_hidden"] = Node{};
  return d;
}

// Four names on rows 0 to 3, matching the four rows record() gives the word table by default.
const std::string kVocabulary = "{\n\t\"<PAD>\": 0,\n\t\"<UNK>\": 1,\n\t\"the\": 2,\n\t\"cat\": 3\n}\n";

// A complete record that loads, for the tests to change. Its sizes depend on each other: an LSTM
// input is a word vector joined to a tag vector of 8, so 6 + 8 = 14, and the output layer turns
// both directions, 28 values, into one score.
Node record(std::size_t vocabulary_rows = 4, std::size_t word_dim = 6) {
  Node r = map_of({});
  r["metadata"] = map_of({{"float", str("f32")},
                          {"int", str("i32")},
                          {"format", str(kChunkerRecordFormat)},
                          {"version", str(kChunkerRecordVersion)},
                          {"settings", str("f32 little-endian")}});
  // The order in which the fields are added matters: the test that writes the item as an array
  // relies on it for their positions.
  Node item = map_of({});
  item["embedding_words"] = map_of({{"weight", param(1, {vocabulary_rows, word_dim})}});
  item["embedding_upos"] = map_of({{"weight", param(2, {20, 8})}});
  item["lstm"] = map_of(
      {{"forward", direction(100, word_dim + 8)}, {"reverse", direction(200, word_dim + 8)}, {"d_hidden", Node{}}});
  item["linear_out"] = linear(3, {2 * (word_dim + 8), 1}, true);
  item["dropout"] = Node{};
  r["item"] = item;
  Node empty;
  empty.kind = Node::Array;
  r["_b"] = empty;
  return r;
}

NpChunker load(const Node& r, const std::string& vocabulary = kVocabulary, std::size_t word_dim = 6) {
  return load_neural_chunker(packed(r), vocabulary, word_dim, 0.3f);
}

// Turns both outcomes into a string to compare: the message of a FatalError, or "(loaded)".
// Another kind of exception passes through and fails the test.
std::string load_error(const Node& r, const std::string& vocabulary = kVocabulary) {
  try {
    load(r, vocabulary);
  } catch (const FatalError& e) {
    return e.what();
  }
  return "(loaded)";
}

TEST(ChunkerLoader, LoadsARecordWithItsVocabulary) {
  NpChunker c = load(record());
  EXPECT_EQ(c.vocabulary.size(), 4u);
  EXPECT_EQ(c.vocabulary.at("cat"), 3u);
  EXPECT_EQ(c.model.embedding_words.rows, 4u);
  EXPECT_EQ(c.model.embedding_words.cols, 6u);
  EXPECT_FLOAT_EQ(c.model.embedding_words.at(0, 0), value_at(1, 0));
  // Row 2, column 3 of a 14-wide matrix is element 31, so this catches swapped rows and columns as
  // well as swapped gates.
  EXPECT_FLOAT_EQ(c.model.forward.hidden[kForgetGate].at(2, 3), value_at(115, 2 * 14 + 3));
  EXPECT_FLOAT_EQ(c.model.reverse.input[kCellGate].at(13, 0), value_at(230, 13 * 14));
  EXPECT_FLOAT_EQ(c.model.linear_bias, value_at(4, 0));
  EXPECT_DOUBLE_EQ(c.model.dropout, 0.3f);
}

TEST(ChunkerLoader, AcceptsWhatTheFormatAllows) {
  Node other_writer = record();
  // A different format or version does not stop a record whose item reads well; it is mentioned
  // when the item fails, as the next test shows.
  other_writer["metadata"]["format"] = str("some other writer");
  other_writer["metadata"]["version"] = str("0.17.1");
  EXPECT_EQ(load_error(other_writer), "(loaded)");
  Node extra = record();
  extra["item"]["sixth"] = str("ignored");
  EXPECT_EQ(load_error(extra), "(loaded)");
  Node no_dropout = record();
  no_dropout["item"].erase("dropout");
  EXPECT_EQ(load_error(no_dropout), "(loaded)");
  // The item written as an array of its fields in order.
  Node as_array = record();
  Node items;
  items.kind = Node::Array;
  // Drops the names and keeps the order, so the loader has to recognise each field by its
  // position.
  for (auto& [k, v] : as_array["item"].members) items.items.push_back(v);
  as_array["item"] = items;
  EXPECT_EQ(load_error(as_array), "(loaded)");
}

TEST(ChunkerLoader, DamagedItemExplainsWithTheMetadata) {
  Node r = record();
  r["metadata"]["float"] = str("f64");
  // The missing field is what makes the load fail; the f64 mismatch is then reported ahead of it
  // as a possible explanation.
  r["item"].erase("lstm");
  std::string message = load_error(r);
  // Searching backwards from position 0 can match at the start alone, so this checks how the
  // message begins.
  EXPECT_EQ(
      message.rfind("Unable to load record.\nMetadata has a different float type: Actual \"f64\", Expected \"f32\"", 0),
      0u)
      << message;
  EXPECT_NE(message.find("\nError: missing field `lstm`"), std::string::npos) << message;

  Node versions = record();
  versions["metadata"]["int"] = str("i64");
  versions["metadata"]["version"] = str("9.9");
  versions["item"]["embedding_upos"] = str("oops");
  EXPECT_EQ(load_error(versions),
            "Unable to load record.\nMetadata has a different int type: Actual \"i64\", Expected \"i32\""
            "\nMetadata has a different library version: Actual \"9.9\", Expected \"" +
                std::string(kChunkerRecordVersion) +
                "\"\nError: invalid type: string \"oops\", expected struct EmbeddingRecord");

  // Without readable metadata the first error stands alone.
  Node no_metadata = record();
  no_metadata.erase("metadata");
  EXPECT_EQ(load_error(no_metadata), "missing field `metadata`");
}

TEST(ChunkerLoader, RefusesBadRecords) {
  struct Case {
    const char* what;
    // Edits a fresh valid record in place; message_part is a piece that the resulting error must
    // contain.
    std::function<void(Node&)> damage;
    const char* message_part;
  };
  const Case cases[] = {
      {"repeated lstm", [](Node& r) { r["item"].members.emplace_back("lstm", r["item"]["lstm"]); },
       "duplicate field `lstm`"},
      {"short item array",
       [](Node& r) {
         Node a;
         a.kind = Node::Array;
         a.items.push_back(r["item"]["embedding_words"]);
         r["item"] = a;
       },
       "invalid length 1, expected struct NpModelRecordItem with 5 elements"},
      {"item as bytes",
       [](Node& r) {
         // Bytes are read as a sequence of integers, so the first field meets the number 7 where a
         // struct belongs. The empty byte string in the next case ends before the first field,
         // hence length 0.
         Node b;
         b.kind = Node::Bin;
         b.text = "\x07";
         r["item"] = b;
       },
       "invalid type: integer `7`"},
      {"item as empty bytes",
       [](Node& r) {
         Node b;
         b.kind = Node::Bin;
         r["item"] = b;
       },
       "invalid length 0"},
      {"wrong dtype", [](Node& r) { r["item"]["embedding_upos"]["weight"]["param"]["dtype"] = str("F16"); }, "F16"},
      {"short data", [](Node& r) { r["item"]["linear_out"]["weight"]["param"]["bytes"].text.pop_back(); },
       "does not fit its shape"},
      {"word table too small",
       [](Node& r) {
         // Three rows for four names: the expected row count comes from the vocabulary, the column
         // count from the word dimension given to load.
         r["item"]["embedding_words"] = map_of({{"weight", param(1, {3, 6})}});
       },
       "`embedding_words` has shape [3, 6], expected [4, 6]"},
      {"tag table shape",
       [](Node& r) {
         r["item"]["embedding_upos"] = map_of({{"weight", param(1, {18, 8})}});
       },
       "`embedding_upos` has shape [18, 8]"},
      {"gate shape",
       [](Node& r) {
         r["item"]["lstm"]["reverse"]["cell_gate"]["input_transform"] = linear(1, {14, 13}, false);
       },
       "`cell_gate` has shape [14, 13]"},
      {"gate bias",
       [](Node& r) {
         r["item"]["lstm"]["forward"]["input_gate"]["hidden_transform"] = linear(1, {14, 14}, true);
       },
       "carries a bias"},
      {"no output bias", [](Node& r) { r["item"]["linear_out"]["bias"] = Node{}; }, "no bias"},
      {"output shape",
       [](Node& r) {
         // The same 28 weights the wrong way round: the byte count fits, so the shape itself has
         // to be compared.
         r["item"]["linear_out"] = linear(3, {1, 28}, true);
       },
       "[1, 28], expected [28, 1]"},
  };
  for (const Case& c : cases) {
    // A new record for each case keeps one kind of damage from hiding another.
    Node r = record();
    c.damage(r);
    EXPECT_NE(load_error(r).find(c.message_part), std::string::npos) << c.what << ": " << load_error(r);
  }
}

TEST(ChunkerLoader, RefusesBadVocabularies) {
  // The record stays valid here and the text alone varies. With "cat" on row 4 there are still
  // four names for four rows, but rows count from 0, so 3 is the last. Whole numbers written as
  // 3.0 or 3e0 are refused too.
  struct Case {
    const char* what;
    std::string text;
    const char* message_part;
  } cases[] = {
      {"row outside the table", "{\"<PAD>\": 0, \"<UNK>\": 1, \"the\": 2, \"cat\": 4}",
       "row 4, outside its word table of 4 rows"},
      {"negative", "{\"<PAD>\": 0, \"<UNK>\": 1, \"the\": 2, \"cat\": -3}", "non-negative"},
      {"fraction", "{\"<PAD>\": 0, \"<UNK>\": 1, \"the\": 2, \"cat\": 3.0}", "floating point"},
      {"exponent", "{\"<PAD>\": 0, \"<UNK>\": 1, \"the\": 2, \"cat\": 3e0}", "floating point"},
      {"not an object", "[1, 2]", "expected a map"},
      {"nested", "{\"a\": {\"b\": 1}}", "expected a row index"},
      {"trailing text", kVocabulary + "x", "parse error"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(load_error(record(), c.text).find(c.message_part), std::string::npos)
        << c.what << ": " << load_error(record(), c.text);
  }
  // A repeated name replaces the earlier value.
  NpChunker c = load(record(), "{\"<PAD>\": 0, \"<UNK>\": 1, \"the\": 2, \"the\": 3, \"cat\": 3}");
  // The later 3 wins over the earlier 2. It is also the row of "cat", so two names may share one.
  EXPECT_EQ(c.vocabulary.at("the"), 3u);
}

TEST(ChunkerLoader, TheWordTableFindsEveryWordItHolds) {
  // Against a plain map: many words (the index grows several times), a
  // word given a second row, words that differ in case or by a prefix only.
  WordRows rows;
  std::map<std::string, std::uint32_t> model;
  for (std::uint32_t i = 0; i < 5000; ++i) {
    // 7919 and 5003 have no common factor, so the 5000 values of i give 5000 different words in
    // scattered order: w0, w2916, w829 and so on.
    const std::string word = "w" + std::to_string(i * 7919 % 5003);
    rows.insert_or_assign(word, i);
    model[word] = i;
  }
  for (const auto& [word, row] : std::map<std::string, std::uint32_t>{{"the", 1}, {"The", 2}, {"th", 3}, {"", 4}}) {
    rows.insert_or_assign(word, row);
    model[word] = row;
  }
  rows.insert_or_assign("the", 9);
  model["the"] = 9;
  // Shrinking comes before the lookups, so they also show that no word is lost by it.
  rows.shrink_to_fit();
  EXPECT_EQ(rows.size(), model.size());
  std::uint32_t largest = 0;
  for (const auto& [word, row] : model) {
    EXPECT_EQ(rows.find(word), row) << word;
    largest = std::max(largest, row);
  }
  EXPECT_EQ(rows.largest_row(), largest);
  // Near misses: one letter too many, the first number the modulus cannot produce, another letter
  // case, and a leading space.
  for (const char* absent : {"thee", "w5003", "W1", " the"}) EXPECT_EQ(rows.find(absent), std::nullopt) << absent;
  EXPECT_THROW(rows.at("thee"), std::out_of_range);
  EXPECT_EQ(WordRows().find("the"), std::nullopt);
}

// The network's arithmetic written out plainly from the loaded matrices.
std::vector<float> reference_scores(const NpChunker& c, const std::vector<std::string>& words,
                                    const std::vector<std::optional<UPOS>>& tags) {
  const std::size_t n = words.size(), wd = c.word_dim, h = wd + 8;
  std::vector<std::vector<float>> x(n, std::vector<float>(h));
  for (std::size_t t = 0; t < n; ++t) {
    std::uint32_t w = chunker_word_index(c, words[t]), g = chunker_tag_index(tags[t]);
    for (std::size_t k = 0; k < wd; ++k) x[t][k] = c.model.embedding_words.at(w, k);
    for (std::size_t k = 0; k < 8; ++k) x[t][wd + k] = c.model.embedding_upos.at(g, k);
  }
  auto sigma = [](float v) { return 1.0f / (1.0f + std::exp(-v)); };
  std::vector<std::vector<float>> z(n, std::vector<float>(2 * h));
  for (int d = 0; d < 2; ++d) {
    const LstmDirection& dir = d == 0 ? c.model.forward : c.model.reverse;
    std::vector<float> hs(h, 0), cs(h, 0);
    for (std::size_t s = 0; s < n; ++s) {
      // The reverse direction walks from the last word to the first: with five words, step 0 reads
      // word 4. Results are stored under t, not s, so both halves of z[t] belong to the same word.
      std::size_t t = d == 0 ? s : n - 1 - s;
      auto gate = [&](LstmGate g, std::size_t j) {
        float v = 0;
        // Rows of the weight matrices stand for inputs and columns for outputs; hs still holds the
        // previous step's state.
        for (std::size_t i = 0; i < h; ++i) v += x[t][i] * dir.input[g].at(i, j) + hs[i] * dir.hidden[g].at(i, j);
        return v;
      };
      // New outputs collect in nh because gate reads the whole of hs for each j; writing into hs
      // directly would mix two steps. cs can change in place, since cs[j] depends on no other
      // element of cs.
      std::vector<float> nh(h);
      for (std::size_t j = 0; j < h; ++j) {
        float ig = sigma(gate(kInputGate, j)), fg = sigma(gate(kForgetGate, j)), og = sigma(gate(kOutputGate, j));
        float cand = std::tanh(gate(kCellGate, j));
        cs[j] = fg * cs[j] + ig * cand;
        nh[j] = og * std::tanh(cs[j]);
      }
      hs = nh;
      for (std::size_t j = 0; j < h; ++j) z[t][d * h + j] = hs[j];
    }
  }
  std::vector<float> out(n);
  for (std::size_t t = 0; t < n; ++t) {
    float s = c.model.linear_bias;
    for (std::size_t k = 0; k < 2 * h; ++k) s += z[t][k] * c.model.linear_out.at(k, 0);
    out[t] = s;
  }
  return out;
}

TEST(ChunkerNetwork, ScoresEqualAPlainReferenceAndFlagsAreScoresAboveOneHalf) {
  NpChunker c = load(record());
  // "unknown" is not in the vocabulary and its tag is missing, so the fallback rows are covered
  // too; "cat" comes twice with different tags.
  const std::vector<std::string> words{"the", "cat", "unknown", "cat", "the"};
  const std::vector<std::optional<UPOS>> tags{UPOS::DET, UPOS::NOUN, std::nullopt, UPOS::VERB, UPOS::PUNCT};
  std::vector<float> ours = neural_chunker_scores(c, words, tags);
  std::vector<float> expected = reference_scores(c, words, tags);
  ASSERT_EQ(ours.size(), expected.size());
  for (std::size_t t = 0; t < ours.size(); ++t) EXPECT_NEAR(ours[t], expected[t], 1e-5) << t;
  std::vector<bool> flags = neural_chunker_run(c, words, tags);
  // The bound is strict, so exactly 0.5 gives false, and it applies to the plain weighted sum plus
  // bias, with no sigmoid after it.
  for (std::size_t t = 0; t < ours.size(); ++t) EXPECT_EQ(flags[t], ours[t] > 0.5f);
  EXPECT_TRUE(neural_chunker_run(c, {}, {}).empty());
  EXPECT_EQ(chunker_word_index(c, "The"), kChunkerUnknownWord);  // case-sensitive
  EXPECT_EQ(chunker_tag_index(std::nullopt), 1u);
  EXPECT_EQ(chunker_tag_index(UPOS::ADJ), 2u);
  EXPECT_EQ(chunker_tag_index(UPOS::VERB), 17u);
}

// The committed model's size is worked out when compiling; other sizes take
// the general path. Both follow the reference on long sentences too.
TEST(ChunkerNetwork, ScoresOfEveryModelSizeEqualTheReference) {
  // Word dimensions 6 and 4 make the LSTM 14 and 12 wide.
  for (const std::size_t word_dim : {6, 4}) {
    NpChunker c = load(record(4, word_dim), kVocabulary, word_dim);
    std::vector<std::string> words;
    std::vector<std::optional<UPOS>> tags;
    for (std::size_t i = 0; i < 90; ++i) {
      words.push_back(i % 3 == 0 ? "the" : i % 3 == 1 ? "cat" : "sat");
      // Tags and words repeat with different periods, so the same word meets different tags; every
      // fifth word has none.
      tags.push_back(i % 5 == 4 ? std::nullopt : std::optional<UPOS>(static_cast<UPOS>(i % kUposCount)));
    }
    const std::vector<float> ours = neural_chunker_scores(c, words, tags);
    const std::vector<float> expected = reference_scores(c, words, tags);
    ASSERT_EQ(ours.size(), expected.size()) << word_dim;
    for (std::size_t t = 0; t < ours.size(); ++t) EXPECT_NEAR(ours[t], expected[t], 1e-5) << word_dim << " at " << t;
  }
}

}  // namespace
