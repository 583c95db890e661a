#pragma once
// The error of the dictionary load (word list, annotations, expansion).

#include <cstddef>
#include <string>

namespace parsel {

struct DictionaryParseError {
  enum class Kind {
    MalformedItemCount,
    MultiCharacterFlag,
    ExpectedBoolean,
    ExpectedUnsignedInteger,
    UnexpectedEndOfLine,
    MalformedJson,
    InvalidCondition,
  };
  Kind kind = Kind::MalformedItemCount;
  std::string message;    // MalformedJson: the JSON reader's text
  unsigned line = 0;      // MalformedJson
  unsigned column = 0;    // MalformedJson
  std::size_t index = 0;  // InvalidCondition: byte index of the unmatched "["

  std::string text() const;
};

}  // namespace parsel
