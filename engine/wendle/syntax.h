// engine/wendle: the rule language, from source text to compiled rules,
// and the group of the embedded rule-language sources.
//
// The rule language `wendle`: its syntax tree, statements, values and error.
//
// A source is lines of statements:
//   expr NAME EXPRESSION      a named pattern; `main` is the rule's pattern,
//                             `notafter` the words a finding may not follow
//   let NAME "TEXT" | ["A", "B"]
//                             (`priority`: the tier, "First" unless set)
//   test "INPUT" "EXPECTED"   examples kept with the rule (not evaluated here)
//   allows "TEXT"
//   # comment
// Expressions: words, UPOS names, PROG, $word (derived from), punctuation,
// !x, (a b) sequences (blanks are significant), [a, b] longest-of,
// <a, b> within, @name references, * any token.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/text/punctuation.h"
#include "engine/base/upos.h"

namespace parsel {

enum class WendleErrorKind : uint8_t {
  UnsupportedToken,
  EndOfInput,
  UnmatchedBrace,
  ExpectedComma,
  UnexpectedToken,
  ExpectedVariableUndefined,
  InvalidLintKind,
  InvalidReplacementStrategy,
  InvalidScope,
  ExpectedDifferentVariableType,
  UnableToResolveExpr,
  NestingTooDeep,
  InvalidHyphenation,  // `hyphenated` is neither "Skip" nor "Match"
  InvalidPriority,     // `priority` names no tier: "First", "Second", "Default"
  InvalidField,        // `field` names no field but "programming"
  InvalidCapitalised,  // `capitalised` is neither "Skip" nor "Match"
};

// Brackets and `!` nest at most this deep in one expression.
inline constexpr int kWendleMaxNesting = 100;

// `line` and `column` (both from 1, columns in characters) say where the
// fault lies; both are 0 when it lies in no one place (a statement the
// source lacks).
struct WendleError {
  WendleErrorKind kind = WendleErrorKind::EndOfInput;
  std::string text;  // UnsupportedToken, UnexpectedToken, UnableToResolveExpr
  uint32_t line = 0;
  uint32_t column = 0;
  friend bool operator==(const WendleError&, const WendleError&) = default;
};

// `UnexpectedToken("x")`: the variant name, and the carried text in quotes.
std::string wendle_error_debug(const WendleError& error);
// "line 2, column 11: UnexpectedToken("x")", or the debug text alone when
// the error has no place.
std::string wendle_error_place_and_fault(const WendleError& error);

struct WendleExprNode {
  enum class Kind : uint8_t {
    Whitespace,
    Progressive,
    PosTags,
    Literal,
    DerivedFrom,
    Punct,
    Not,
    Sequence,
    LongestOf,
    Within,
    Reference,
    AnyToken,
  };
  Kind kind = Kind::Sequence;
  std::vector<UPOS> tags;                // PosTags
  CharString text;                       // Literal, DerivedFrom, Reference
  Punctuation punct;                     // Punct
  std::vector<WendleExprNode> children;  // Not (one), Sequence, LongestOf, Within
};

struct WendleValue {
  bool is_list = false;
  std::string text;
  std::vector<WendleValue> items;
};

struct WendleStatement {
  enum class Kind : uint8_t { Let, DefineExpr, Comment, Test, Allows };
  Kind kind = Kind::Comment;
  std::string name;      // Let, DefineExpr
  WendleValue value;     // Let
  WendleExprNode expr;   // DefineExpr
  std::string text;      // Comment line, Test input, Allows text
  std::string expected;  // Test
  uint32_t line = 0;     // of the statement's first character, from 1
  uint32_t column = 0;
};

using WendleStatements = std::vector<WendleStatement>;
using SharedStatements = std::shared_ptr<const WendleStatements>;

template <class T>
using WendleResult = std::variant<T, WendleError>;

template <class T>
const WendleError* wendle_error_of(const WendleResult<T>& r) {
  return std::get_if<WendleError>(&r);
}

}  // namespace parsel
