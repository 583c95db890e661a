// Loading the chunker from its MessagePack weight record and JSON vocabulary.
//
// Records are read by field name (or as an array of their fields in order);
// unknown keys are skipped, a repeated or missing field is an error. After the
// read every tensor's shape and byte length and every vocabulary row are
// checked against the network, so a damaged file stops the load with a clear
// message instead of reading outside a table.
#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/base/fatal_error.h"
#include "common/json_reader.h"
#include "tagger/chunker/chunker_files.h"
#include "tagger/chunker/np_model.h"

namespace parsel {

namespace {

// Bounds how deeply a record's containers may nest while it is unpacked.
constexpr std::size_t kRecordDepthLimit = 1024;

// Throws a plain runtime_error instead of calling fatal, because load_neural_chunker catches it
// and looks at the metadata before it reports the failure.
[[noreturn]] void read_error(const std::string& message) { throw std::runtime_error(message); }

// Puts a value's kind into words for error messages, with the value itself for booleans, numbers
// and strings. The library keeps both float widths in via.f64, so one branch serves the two.
std::string type_name(const msgpack::object& o) {
  switch (o.type) {
    case msgpack::type::NIL: return "unit value";
    case msgpack::type::BOOLEAN: return std::string("boolean `") + (o.via.boolean ? "true" : "false") + "`";
    case msgpack::type::POSITIVE_INTEGER: return "integer `" + std::to_string(o.via.u64) + "`";
    case msgpack::type::NEGATIVE_INTEGER: return "integer `" + std::to_string(o.via.i64) + "`";
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return "floating point `" + std::to_string(o.via.f64) + "`";
    case msgpack::type::STR: return "string \"" + std::string(o.via.str.ptr, o.via.str.size) + "\"";
    case msgpack::type::BIN: return "byte array";
    case msgpack::type::ARRAY: return "sequence";
    case msgpack::type::MAP: return "map";
    default: return "extension";
  }
}

// A field a record may hold. An optional one may be missing from a map, and does not count towards
// the least length of an array.
struct Field {
  const char* name;
  bool optional;
};

// The values of a record's fields, in the order the fields are listed;
// null for an absent optional field or a nil value.
std::vector<const msgpack::object*> record_fields(const msgpack::object& o, const char* record,
                                                  std::initializer_list<Field> fields) {
  std::vector<Field> f(fields);
  std::vector<const msgpack::object*> out(f.size(), nullptr);
  std::vector<bool> seen(f.size(), false);
  // Used for the array form only. The callers list optional fields last, so a short array can lack
  // only those: a LinearRecord of one element is a weight without a bias.
  std::size_t required = 0;
  for (const Field& x : f) required += x.optional ? 0 : 1;
  const std::string expected = "struct " + std::string(record) + " with " + std::to_string(f.size()) + " elements";
  if (o.type == msgpack::type::MAP) {
    for (std::uint32_t k = 0; k < o.via.map.size; ++k) {
      const msgpack::object& key = o.via.map.ptr[k].key;
      if (key.type != msgpack::type::STR) read_error("invalid type: " + type_name(key) + ", expected a field name");
      std::string_view name(key.via.str.ptr, key.via.str.size);
      for (std::size_t i = 0; i < f.size(); ++i) {
        if (name == f[i].name) {
          if (seen[i]) read_error("duplicate field `" + std::string(name) + "`");
          seen[i] = true;
          out[i] = &o.via.map.ptr[k].val;
        }
      }
    }
    // A key whose value is nil counts as seen here. It becomes null further down, and a caller
    // that needs it reports that through required.
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (!seen[i] && !f[i].optional) read_error(std::string("missing field `") + f[i].name + "`");
    }
  } else if (o.type == msgpack::type::ARRAY) {
    if (o.via.array.size < required) {
      read_error("invalid length " + std::to_string(o.via.array.size) + ", expected " + expected);
    }
    // Elements past the listed fields are ignored, which lets the metadata-only read take the
    // first element of a full record.
    for (std::size_t i = 0; i < f.size() && i < o.via.array.size; ++i) out[i] = &o.via.array.ptr[i];
  } else if (o.type == msgpack::type::BIN) {
    // Binary data reads as a sequence of numbers, and no field is a number.
    if (o.via.bin.size == 0) read_error("invalid length 0, expected " + expected);
    read_error("invalid type: integer `" + std::to_string(static_cast<unsigned char>(o.via.bin.ptr[0])) +
               "`, expected " + std::string(record));
  } else {
    read_error("invalid type: " + type_name(o) + ", expected struct " + record);
  }
  // Nil and absent end up as the same null pointer, so callers have one case to test. The other
  // pointers refer into the unpacked object and last only as long as it does.
  for (auto& p : out) {
    if (p && p->type == msgpack::type::NIL) p = nullptr;
  }
  return out;
}

// Turns the null that record_fields leaves for a nil value into an error naming the field, so the
// readers can dereference the result.
const msgpack::object& required(const msgpack::object* o, const char* field) {
  if (!o) read_error(std::string("invalid type: unit value, expected the record of `") + field + "`");
  return *o;
}

std::string read_text(const msgpack::object& o) {
  if (o.type != msgpack::type::STR) read_error("invalid type: " + type_name(o) + ", expected a string");
  return std::string(o.via.str.ptr, o.via.str.size);
}

// A tensor as read: read_tensor_data makes sure that values holds exactly as many floats as the
// product of shape.
struct Tensor {
  std::vector<std::size_t> shape;
  std::vector<float> values;
};

// Checks the element type and the kinds of both fields first, then multiplies out the shape,
// compares it with the byte length, and only then allocates and decodes.
Tensor read_tensor_data(const msgpack::object& o) {
  auto f = record_fields(o, "TensorDataRecord", {{"bytes", false}, {"shape", false}, {"dtype", false}});
  const msgpack::object& bytes = required(f[0], "bytes");
  const msgpack::object& shape = required(f[1], "shape");
  std::string dtype = read_text(required(f[2], "dtype"));
  if (dtype != "F32") read_error("unsupported tensor element type `" + dtype + "`, expected `F32`");
  if (bytes.type != msgpack::type::BIN) read_error("invalid type: " + type_name(bytes) + ", expected byte data");
  if (shape.type != msgpack::type::ARRAY) read_error("invalid type: " + type_name(shape) + ", expected a shape");
  Tensor t;
  // Starting from 1 means that an empty shape describes a single value of 4 bytes.
  std::uint64_t count = 1;
  for (std::uint32_t i = 0; i < shape.via.array.size; ++i) {
    const msgpack::object& d = shape.via.array.ptr[i];
    if (d.type != msgpack::type::POSITIVE_INTEGER) {
      read_error("invalid type: " + type_name(d) + ", expected an unsigned dimension");
    }
    // Dividing before multiplying keeps count at or below 2^40, so neither it nor count * 4 can
    // wrap. With dimensions 2^20 and 2^21, the second step compares 2^20 with 2^40 / 2^21 = 2^19
    // and refuses. A zero dimension skips the division and makes count 0.
    if (d.via.u64 != 0 && count > (std::uint64_t(1) << 40) / d.via.u64) read_error("tensor shape is too large");
    count *= d.via.u64;
    t.shape.push_back(static_cast<std::size_t>(d.via.u64));
  }
  // A shape of [6, 6] needs 36 * 4 = 144 bytes. Since the data must already be that long, the
  // resize below can't be driven by the shape alone, and the decoding loop stays inside the data.
  if (bytes.via.bin.size != count * 4) {
    read_error("tensor data of " + std::to_string(bytes.via.bin.size) + " bytes does not fit its shape of " +
               std::to_string(count) + " 32-bit floats");
  }
  t.values.resize(static_cast<std::size_t>(count));
  // Each float is assembled from its little-endian bytes, so the result doesn't depend on the
  // host's byte order or on the data's alignment: 00 00 80 3F gives 0x3F800000, which is 1.0.
  for (std::size_t i = 0; i < t.values.size(); ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.via.bin.ptr) + 4 * i;
    std::uint32_t bits =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    std::memcpy(&t.values[i], &bits, 4);
  }
  return t;
}

Tensor read_param(const msgpack::object& o) {
  auto f = record_fields(o, "TensorParamRecord", {{"id", false}, {"param", false}});
  // The id must be present as a string, but its text is not kept.
  read_text(required(f[0], "id"));
  return read_tensor_data(required(f[1], "param"));
}

// A linear layer as read. An empty bias means the record had none or held nil; load_neural_chunker
// refuses a bias on the gates and demands one on the output layer.
struct LinearRead {
  Tensor weight;
  std::optional<Tensor> bias;
};

LinearRead read_linear(const msgpack::object& o) {
  auto f = record_fields(o, "LinearRecord", {{"weight", false}, {"bias", true}});
  LinearRead l;
  l.weight = read_param(required(f[0], "weight"));
  if (f[1]) l.bias = read_param(*f[1]);
  return l;
}

Tensor read_embedding(const msgpack::object& o) {
  auto f = record_fields(o, "EmbeddingRecord", {{"weight", false}});
  return read_param(required(f[0], "weight"));
}

struct GateRead {
  LinearRead input, hidden;
};
struct DirectionRead {
  GateRead gates[kGateCount];
};
// Holds the item's tensors until load_neural_chunker has checked their shapes and moves them into
// the network. They own their floats, so they outlive the unpacked record.
struct ItemRead {
  Tensor words, tags;
  DirectionRead forward, reverse;
  LinearRead out;
};

GateRead read_gate(const msgpack::object& o) {
  auto f = record_fields(o, "LstmGateRecord", {{"input_transform", false}, {"hidden_transform", false}});
  // Braced initialisers are evaluated left to right, so a fault in the input transform is reported
  // before one in the hidden transform.
  return GateRead{read_linear(required(f[0], "input_transform")), read_linear(required(f[1], "hidden_transform"))};
}

DirectionRead read_direction(const msgpack::object& o) {
  auto f = record_fields(o, "LstmRecord",
                         {{"input_gate", false},
                          {"forget_gate", false},
                          {"output_gate", false},
                          {"cell_gate", false},
                          {"d_hidden", true}});
  DirectionRead d;
  // f follows the order of the field list above, while gates is indexed by the gate constants; the
  // two orders need not agree.
  d.gates[kInputGate] = read_gate(required(f[0], "input_gate"));
  d.gates[kForgetGate] = read_gate(required(f[1], "forget_gate"));
  d.gates[kOutputGate] = read_gate(required(f[2], "output_gate"));
  d.gates[kCellGate] = read_gate(required(f[3], "cell_gate"));
  return d;
}

// The two directions sit one level down, in the lstm record. A dropout field is accepted but its
// value is not used: the network takes its rate from load_neural_chunker's argument.
ItemRead read_np_model_record(const msgpack::object& o) {
  auto f = record_fields(o, "NpModelRecordItem",
                         {{"embedding_words", false},
                          {"embedding_upos", false},
                          {"lstm", false},
                          {"linear_out", false},
                          {"dropout", true}});
  ItemRead item;
  item.words = read_embedding(required(f[0], "embedding_words"));
  item.tags = read_embedding(required(f[1], "embedding_upos"));
  auto lstm = record_fields(required(f[2], "lstm"), "BiLstmRecord",
                            {{"forward", false}, {"reverse", false}, {"d_hidden", true}});
  item.forward = read_direction(required(lstm[0], "forward"));
  item.reverse = read_direction(required(lstm[1], "reverse"));
  item.out = read_linear(required(f[3], "linear_out"));
  return item;
}

struct MetadataRead {
  std::string float_type, int_type, format, version, settings;
};

// All five fields must be strings or the read fails, though settings takes no part in the later
// comparison with the expected values.
MetadataRead read_metadata(const msgpack::object& o) {
  auto f =
      record_fields(o, "BurnMetadata",
                    {{"float", false}, {"int", false}, {"format", false}, {"version", false}, {"settings", false}});
  return MetadataRead{read_text(required(f[0], "float")), read_text(required(f[1], "int")),
                      read_text(required(f[2], "format")), read_text(required(f[3], "version")),
                      read_text(required(f[4], "settings"))};
}

msgpack::object_handle unpack_record(std::string_view bytes) {
  // The two specific handlers come before the general one, which would otherwise catch their
  // exceptions too. All three rethrow through read_error, so the caller has a single type to
  // catch.
  try {
    std::size_t offset = 0;
    // The five size limits are at the 32-bit maximum, which leaves nesting depth as the only limit
    // that takes effect. The returned handle owns the objects, so it must outlive every pointer
    // into them.
    return msgpack::unpack(
        bytes.data(), bytes.size(), offset, nullptr, nullptr,
        msgpack::unpack_limit(0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, kRecordDepthLimit));
  } catch (const msgpack::depth_size_overflow&) {
    read_error("recursion limit exceeded: the record nests " + std::to_string(kRecordDepthLimit) + " levels or more");
  } catch (const msgpack::insufficient_bytes&) {
    read_error("unexpected end of the weight record");
  } catch (const std::exception& e) {
    read_error(std::string("malformed weight record: ") + e.what());
  }
}

// Compares the number of dimensions as well as their sizes, so [12] does not pass for [12, 1]. It
// calls fatal directly: the record has been read by now, and its metadata would not explain a
// wrong shape.
void expect_shape(const Tensor& t, const char* name, std::vector<std::size_t> shape) {
  if (t.shape == shape) return;
  auto text = [](const std::vector<std::size_t>& s) {
    std::string out = "[";
    for (std::size_t i = 0; i < s.size(); ++i) out += (i ? ", " : "") + std::to_string(s[i]);
    return out + "]";
  };
  fatal(std::string("The chunker weight `") + name + "` has shape " + text(t.shape) + ", expected " + text(shape) +
        ".");
}

// Takes the tensor by value so that callers can move it in and the floats change owner without
// being copied. Their order is kept.
ChunkerMatrix to_matrix(Tensor t) {
  ChunkerMatrix m;
  m.rows = t.shape.size() > 0 ? t.shape[0] : 0;
  m.cols = t.shape.size() > 1 ? t.shape[1] : 1;
  m.values = std::move(t.values);
  return m;
}

// The vocabulary object: names to row indices (whole numbers within 32 bits).
void read_vocabulary(NpChunker& c, std::string_view text) {
  JsonValue root;
  try {
    root = json_parse(text);
  } catch (const JsonError& e) {
    fatal("The chunker vocabulary is malformed: parse error: " + e.message);
  }
  if (!root.is(JsonValue::Kind::Object))
    fatal("invalid type: " + std::string(json_kind_name(root.kind)) + ", expected a map");
  for (const auto& [word, index] : root.members) {
    if (!index.is(JsonValue::Kind::Number))
      fatal("invalid type: " + std::string(json_kind_name(index.kind)) + ", expected a row index");
    // Goes by the spelling, not the value: 1e3 and 2.0 are refused although both are whole.
    if (index.text.find_first_of(".eE") != std::string::npos)
      fatal("invalid type: floating point `" + index.text + "`, expected a row index");
    // from_chars takes no minus sign for an unsigned type, so it would refuse these as well;
    // testing first gives a message that names the reason. -0 is refused too.
    if (index.text.front() == '-')
      fatal("invalid value: integer `" + index.text + "`, expected a non-negative row index");
    std::uint32_t row = 0;
    const auto [end, ec] = std::from_chars(index.text.data(), index.text.data() + index.text.size(), row);
    // 4294967295 is the largest index that parses; 4294967296 sets an out-of-range error. The end
    // test refuses a number that was only partly consumed.
    if (ec != std::errc() || end != index.text.data() + index.text.size())
      fatal("invalid value: integer `" + index.text + "`, expected a row index");
    c.vocabulary.insert_or_assign(word, row);  // a repeated word keeps the later row
  }
  c.vocabulary.shrink_to_fit();
}

}  // namespace

// Reads the vocabulary first, because its size fixes how many rows the word table must have. Then
// it reads the record, checks every shape, moves the tensors into the network and packs it.
NpChunker load_neural_chunker(std::string_view record, std::string_view vocabulary, std::size_t word_dim,
                              float dropout) {
  NpChunker c;
  c.word_dim = word_dim;
  read_vocabulary(c, vocabulary);

  std::string buffer(record);  // the loader's own copy of the record
  ItemRead item;
  std::string first_error;
  try {
    msgpack::object_handle handle = unpack_record(buffer);
    auto top = record_fields(handle.get(), "BurnRecord", {{"metadata", false}, {"item", false}, {"_b", true}});
    // Read only to prove the metadata well formed. A record that loads is accepted even if its
    // metadata differs from the expected values.
    read_metadata(required(top[0], "metadata"));
    item = read_np_model_record(required(top[1], "item"));
  } catch (const std::runtime_error& e) {
    first_error = e.what();
  }
  // Empty means success, which works because every read_error message has text.
  if (!first_error.empty()) {
    MetadataRead meta;
    try {
      // The first handle ended with its try block, so the record is unpacked again, this time for
      // its metadata alone. If that fails too, the first error is the one reported.
      msgpack::object_handle handle = unpack_record(buffer);
      auto top = record_fields(handle.get(), "BurnRecordNoItem", {{"metadata", false}});
      meta = read_metadata(required(top[0], "metadata"));
    } catch (const std::runtime_error&) {
      fatal(first_error);
    }
    std::string message = "Unable to load record.";
    // Adds a line only for a value that differs, so matching metadata leaves just the heading and
    // the first error.
    auto line = [&](const char* what, const std::string& actual, const char* expected) {
      if (actual != expected) {
        message += std::string("\nMetadata has a different ") + what + ": Actual \"" + actual + "\", Expected \"" +
                   expected + "\"";
      }
    };
    line("float type", meta.float_type, "f32");
    line("int type", meta.int_type, "i32");
    line("format", meta.format, kChunkerRecordFormat);
    line("library version", meta.version, kChunkerRecordVersion);
    message += "\nError: " + first_error;
    fatal(message);
  }

  // Word and tag vectors together give the LSTM's input width. The hidden state has the same
  // width, which is why both weights of each gate must be h by h.
  const std::size_t h = word_dim + kChunkerTagDim;
  expect_shape(item.words, "embedding_words", {c.vocabulary.size(), word_dim});
  expect_shape(item.tags, "embedding_upos", {kChunkerTagRows, kChunkerTagDim});
  // Checking the largest row covers them all: with 3 words, rows 0 to 2 pass and row 3 is refused.
  // The size test lets an empty vocabulary through, where row >= 0 would always hold.
  if (const std::uint32_t row = c.vocabulary.largest_row(); c.vocabulary.size() > 0 && row >= c.vocabulary.size()) {
    fatal("The chunker vocabulary maps a word to row " + std::to_string(row) + ", outside its word table of " +
          std::to_string(c.vocabulary.size()) + " rows.");
  }
  // Indexed by g like the gate arrays, so the names must stay in the order of the gate constants.
  static const char* gate_names[kGateCount] = {"input_gate", "forget_gate", "output_gate", "cell_gate"};
  DirectionRead* reads[2] = {&item.forward, &item.reverse};
  LstmDirection* dirs[2] = {&c.model.forward, &c.model.reverse};
  for (int d = 0; d < 2; ++d) {
    for (std::size_t g = 0; g < kGateCount; ++g) {
      GateRead& gate = reads[d]->gates[g];
      expect_shape(gate.input.weight, gate_names[g], {h, h});
      expect_shape(gate.hidden.weight, gate_names[g], {h, h});
      // Only the weights are moved into the network, so a bias let through here would be dropped
      // silently and change the results.
      if (gate.input.bias || gate.hidden.bias) {
        fatal(std::string("The chunker's LSTM gate `") + gate_names[g] + "` carries a bias; the network has none.");
      }
      dirs[d]->input[g] = to_matrix(std::move(gate.input.weight));
      dirs[d]->hidden[g] = to_matrix(std::move(gate.hidden.weight));
    }
  }
  // One weight for each of the h outputs of the forward and reverse directions, giving a single
  // score.
  expect_shape(item.out.weight, "linear_out.weight", {2 * h, 1});
  // Must come before the next line, which dereferences the optional.
  if (!item.out.bias) fatal("The chunker's output layer has no bias.");
  expect_shape(*item.out.bias, "linear_out.bias", {1});
  c.model.embedding_words = to_matrix(std::move(item.words));
  c.model.embedding_upos = to_matrix(std::move(item.tags));
  c.model.linear_out = to_matrix(std::move(item.out.weight));
  // The shape [1] was checked above, and read_tensor_data matched the values to the shape, so
  // element 0 exists.
  c.model.linear_bias = item.out.bias->values[0];
  c.model.dropout = static_cast<double>(dropout);
  // Comes last, once the vocabulary, all the matrices and the bias are in place.
  pack_np_chunker(c);
  return c;
}

}  // namespace parsel
