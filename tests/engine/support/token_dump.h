// Compact token listings for engine tests: "Word:don't", "Space(2)",
// "Punctuation.Period:.", "Number=1500/p3", "ParagraphBreak@7".
#pragma once

#include <string>
#include <vector>

#include "engine/document/document.h"

std::string token_summary(const Token& t, Chars source);
std::vector<std::string> token_summaries(const std::vector<Token>& tokens, Chars source);
// Summaries without Space and Newline tokens.
std::vector<std::string> token_summaries_no_space(const std::vector<Token>& tokens, Chars source);

// The characters of a UTF-8 literal, kept alive for the test.
std::vector<char32_t> chars_of(const std::string& utf8);

// Checks that every span lies inside the source, in order, never overlapping;
// returns an empty string when they do, else a description of the first fault.
std::string span_invariant_fault(const std::vector<Token>& tokens, size_t source_len);
