// Lexing and parsing of rule-language sources, the optimiser and the
// process-wide parse cache.
#pragma once

#include <string_view>
#include <utility>

#include "engine/text/token.h"
#include "engine/wendle/syntax.h"

namespace parsel {

// Through the parse cache: the same (text, flag) returns the same shared list
// while that list is still held. The cache does not hold it itself: a rule
// keeps only what it compiled, so parses no rule group is being built from
// are not kept.
WendleResult<SharedStatements> wendle_parse_statements(std::string_view source, bool optimize);

// One expression text alone (no statements, no cache): a Sequence node of
// its top-level expressions.
WendleResult<WendleExprNode> wendle_parse_expr_str(std::string_view text, bool optimize);

// The building blocks, over a token slice and the source characters.
// Each throws WendleError.
std::pair<WendleExprNode, size_t> wendle_parse_expr(Tokens tokens, Chars source);
std::vector<WendleExprNode> wendle_parse_seq(Tokens tokens, Chars source);
std::vector<WendleExprNode> wendle_parse_list(Tokens tokens, Chars source);
std::pair<std::string, size_t> wendle_parse_string(Tokens tokens, Chars source);
std::vector<std::string> wendle_parse_string_list(Tokens tokens, Chars source);
std::optional<size_t> find_matching_close(Tokens tokens, size_t open_index, PunctuationKind open,
                                          PunctuationKind close);

// One pass; true when it rewrote something.
bool wendle_optimize(WendleExprNode& node);

// How many parses the cache has stored (for tests of the cache), and how many
// it keeps before the oldest goes.
size_t wendle_parse_cache_size();
inline constexpr size_t kWendleParseCacheCapacity = 10000;

}  // namespace parsel
