// Reading CoNLL-U treebanks: sentences separated by blank lines, each line a
// comment ("#"), a word (ten tab-separated columns, a numeric id), or a
// multiword token or empty node (ids "1-2", "1.1"), which are kept but are
// not words.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace parsel {

struct ConlluSentence {
  std::vector<std::string> lines;               // every line as read, without its line ending
  std::vector<std::vector<std::string>> words;  // the ten columns of each word line
  std::vector<std::size_t> word_line;           // index in `lines` of each word
  bool ended_by_blank = false;                  // false only for a last sentence cut off by the end of input
};

// The tab-separated fields of a line; an empty field stays a field.
std::vector<std::string> split_conllu_columns(std::string_view line);

// Ten columns and an id of digits only.
bool is_conllu_word(const std::vector<std::string>& cols);

// Reads up to and including the next blank line into `out` (a sentence may be
// empty where blank lines run together). False at the end of input with
// nothing read.
bool read_conllu_sentence(std::istream& in, ConlluSentence& out);

}  // namespace parsel
