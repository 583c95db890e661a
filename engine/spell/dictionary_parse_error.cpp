/*
 * Gives the message for each kind of dictionary error. Only two kinds use further fields:
 * malformed JSON adds line, column and the reader's message, an invalid condition its index.
 */
#include "engine/spell/dictionary_parse_error.h"

namespace parsel {

std::string DictionaryParseError::text() const {
  switch (kind) {
    case Kind::MalformedItemCount: return "The provided file's item count was malformed.";
    case Kind::MultiCharacterFlag: return "Expected affix flag to be exactly one character.";
    case Kind::ExpectedBoolean: return "Expected affix option to be a boolean.";
    case Kind::ExpectedUnsignedInteger: return "Expected affix option to be an unsigned integer.";
    case Kind::UnexpectedEndOfLine: return "Could not parse because we encountered the end of the line.";
    case Kind::MalformedJson:
      return "Received malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
             message;
    case Kind::InvalidCondition:
      return "An error occurred with a condition: Unmatched bracket at index: " + std::to_string(index);
  }
  // Reached only if kind holds a value outside the enumerators; the text is then empty.
  return {};
}

}  // namespace parsel
