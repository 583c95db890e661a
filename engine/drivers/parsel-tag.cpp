// parsel-tag: tags a CoNLL-U treebank the way the engine tags a document.
//
//   parsel-tag [--chunk-input-tags] [--no-dictionary] < file.conllu > tagged.conllu
//   parsel-tag --dictionary-words > words.tsv
//
// Each sentence's word forms go through the tagger; a word it leaves untagged
// that the curated dictionary knows takes the tag inferred from its metadata.
// Column 4 receives that tag ("_" for none) and column 10 the chunker's flag,
// NP=Yes or NP=No. The chunker sees the tagger's tags, as in the engine, or
// with --chunk-input-tags the tags the input file carries in column 4.
// --no-dictionary leaves out the dictionary step (the tagger alone).
// Multiword-token and empty-node lines and comments pass through unchanged.
//
// --dictionary-words lists every word of the curated dictionary with the tag
// its metadata makes most likely (word, a tab, the tag), for widening the
// tagger's lexicon when the models are trained.
#include <iostream>
#include <string>
#include <vector>

#include "common/allocator_tuning.h"
#include "common/chars.h"
#include "common/driver_io.h"
#include "engine/base/fatal_error.h"
#include "engine/spell/dictionary.h"
#include "tagger/brill_tagger.h"
#include "tagger/chunker/cached_chunker.h"
#include "engine/document/infer_pos_tag.h"
#include "tagger/conllu.h"

using namespace parsel;

namespace {

// The one tag a dictionary record points to most: its inferred tag when it
// has one kind of data, a proper noun as PROPN, else the first kind it has.
std::optional<UPOS> likely_tag(const DictWordMetadata& m) {
  if (auto t = infer_pos_tag(m)) return t;
  if (m.noun && m.noun->is_proper.value_or(false)) return UPOS::PROPN;
  if (m.noun) return UPOS::NOUN;
  if (m.verb) return m.verb->is_auxiliary.value_or(false) ? UPOS::AUX : UPOS::VERB;
  if (m.adjective) return UPOS::ADJ;
  if (m.adverb) return UPOS::ADV;
  if (m.pronoun) return UPOS::PRON;
  if (m.determiner) return UPOS::DET;
  if (m.preposition) return UPOS::ADP;
  if (m.conjunction) return UPOS::CCONJ;
  return std::nullopt;
}

int list_dictionary_words() {
  DictionaryHandle dictionary = curated_dictionary();
  auto words = dictionary->words_iter();
  while (auto word = words->next()) {
    const DictWordMetadata* m = dictionary->word_metadata(*word);
    if (!m) continue;
    if (auto tag = likely_tag(*m)) std::cout << chars_to_utf8(*word) << '\t' << upos_name(*tag) << '\n';
  }
  return 0;
}

void write_sentence(const ConlluSentence& s, const BrillTagger& tagger, CachedNpChunker& chunker,
                    const Dictionary* dictionary, bool chunk_input_tags) {
  std::vector<std::string> lines = s.lines;
  std::vector<std::string> forms;
  for (const auto& cols : s.words) forms.push_back(cols[1]);
  TagVector tags = brill_tag_sentence(tagger, forms);
  TagVector chunk_tags = tags;
  if (chunk_input_tags) {
    for (std::size_t i = 0; i < s.words.size(); ++i) chunk_tags[i] = upos_from_name(s.words[i][3]);
  }
  std::vector<bool> flags = cached_chunk_sentence(chunker, forms, chunk_tags);
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    std::optional<UPOS> tag = tags[i];
    if (!tag && dictionary) {
      if (const DictWordMetadata* m = dictionary->word_metadata_str(forms[i])) tag = infer_pos_tag(*m);
    }
    auto cols = s.words[i];
    cols[3] = tag ? std::string(upos_name(*tag)) : "_";
    cols[9] = flags[i] ? "NP=Yes" : "NP=No";
    std::string line;
    for (std::size_t k = 0; k < cols.size(); ++k) line += (k ? "\t" : "") + cols[k];
    lines[s.word_line[i]] = line;
  }
  for (const auto& line : lines) std::cout << line << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  tune_allocator_for_large_buffers();
  bool chunk_input_tags = false;
  bool use_dictionary = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--dictionary-words") {
      list_dictionary_words();
      if (!output_written(std::cout, "parsel-tag")) return 1;
      return 0;
    }
    if (arg == "--chunk-input-tags") {
      chunk_input_tags = true;
    } else if (arg == "--no-dictionary") {
      use_dictionary = false;
    } else {
      std::cerr
          << "usage: parsel-tag [--chunk-input-tags] [--no-dictionary] < file.conllu | parsel-tag --dictionary-words\n";
      return 2;
    }
  }
  try {
    std::ios::sync_with_stdio(false);
    auto tagger = shared_tagger();
    auto chunker = thread_chunker();
    DictionaryHandle dictionary = use_dictionary ? curated_dictionary() : nullptr;
    ConlluSentence s;
    while (read_conllu_sentence(std::cin, s)) {
      write_sentence(s, *tagger, *chunker, dictionary.get(), chunk_input_tags);
      if (s.ended_by_blank) std::cout << '\n';
    }
    // A failed read ends the loop as the end of input would.
    if (std::cin.bad()) {
      std::cerr << "parsel-tag: the input could not be read\n";
      return 1;
    }
  } catch (const FatalError& e) {
    std::cerr << "parsel-tag: " << e.what() << '\n';
    return 1;
  }
  if (!output_written(std::cout, "parsel-tag")) return 1;
  return 0;
}
