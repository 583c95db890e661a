// Compact token listings for engine tests: "Word:don't", "Space(2)",
// "Punctuation.Period:.", "Number=1500/p3", "ParagraphBreak@7".
#pragma once

#include <string>
#include <vector>

#include "engine/document/document.h"

std::string token_summary(const parsel::Token& t, parsel::Chars source);
std::vector<std::string> token_summaries(const std::vector<parsel::Token>& tokens, parsel::Chars source);
// Summaries without Space and Newline tokens.
std::vector<std::string> token_summaries_no_space(const std::vector<parsel::Token>& tokens, parsel::Chars source);

// The characters of a UTF-8 literal, kept alive for the test.
std::vector<char32_t> chars_of(const std::string& utf8);

// Checks that every span lies inside the source, in order, never overlapping;
// returns an empty string when they do, else a description of the first fault.
std::string span_invariant_fault(const std::vector<parsel::Token>& tokens, size_t source_len);
