#pragma once
// The three forms a command's answer takes on its way back to the page.
//
//   Reply::json(text)        success; `text` is one compact JSON value (see json_writer.h)
//   Reply::binary(bytes)     success of `read_asset`: the raw AssetReply frame, not JSON
//   Reply::reject(sentence)  failure; the page receives the JSON string of the sentence
//   Reply::reject_json(text) failure carrying a JSON record (an AssetError, an AiError)
//
// A rejection always carries a JSON value: `value_json` holds its text. For a
// plain sentence `message` holds the sentence itself as well, so a bridge that
// can only hand over a string (an error message) has it without parsing.

#include <cstdint>
#include <string>
#include <vector>

namespace mq {

struct Reply {
  enum class Kind { Json, Binary, Rejection };

  Kind kind = Kind::Json;
  std::string value_json = "null";  // Json: the reply value; Rejection: the rejection value
  std::vector<std::uint8_t> bytes;  // Binary only
  std::string message;              // Rejection with a plain sentence: the sentence

  static Reply json(std::string text);
  static Reply null();
  static Reply binary(std::vector<std::uint8_t> bytes);
  static Reply reject(std::string_view sentence);
  static Reply reject_json(std::string record_json);

  bool ok() const { return kind != Kind::Rejection; }
};

}  // namespace mq
