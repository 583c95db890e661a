/*
 * Cuts a stream into sentences, one per call, keeping each non-blank line as text and the columns
 * of those that pass the word test. The two word lists grow together, so the same position in both
 * speaks of the same line.
 */
#include "tagger/conllu.h"

namespace parsel {

std::vector<std::string> split_conllu_columns(std::string_view line) {
  std::vector<std::string> cols;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    // An empty line gives one empty column, and a trailing tab adds an empty last one.
    cols.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return cols;
}

bool is_conllu_word(const std::vector<std::string>& cols) {
  if (cols.size() != 10 || cols[0].empty()) return false;
  for (char ch : cols[0]) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

bool read_conllu_sentence(std::istream& in, ConlluSentence& out) {
  out = ConlluSentence{};
  std::string line;
  while (std::getline(in, line)) {
    // Done before the blank test, so the blank lines of a CRLF file still end sentences.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      out.ended_by_blank = true;
      return true;
    }
    out.lines.push_back(line);
    if (line[0] == '#') continue;
    auto cols = split_conllu_columns(line);
    if (is_conllu_word(cols)) {
      out.word_line.push_back(out.lines.size() - 1);
      out.words.push_back(std::move(cols));
    }
  }
  return !out.lines.empty();
}

}  // namespace parsel
