// Test doubles for the seams of engine/document/annotators.h.
//
//   FakeTagger      tags words from a text -> tag map (exact text), else none;
//                   infers NOUN for metadata with noun data, else none.
//   FakeChunker     flags the words whose text is in a set; records calls.
//   FakeDictionary  a map from lower-cased ASCII text to metadata plus an
//                   optional stored spelling per word.
// `services()` gives a DocumentServices over the doubles (they must outlive it).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/document/annotators.h"

struct FakeTagger {
  std::map<std::string, parsel::UPOS> tags;
  mutable int calls = 0;
  parsel::SentenceTagger seam() const;
};

struct FakeChunker {
  std::set<std::string> np_words;
  std::vector<std::vector<std::string>> seen;  // the word lists it was given
  parsel::SentenceChunker seam();
};

struct FakeDictionary {
  struct Entry {
    parsel::DictWordMetadata metadata;
    std::vector<char32_t> stored;  // stored spelling; empty = as the key
  };
  std::map<std::string, Entry> words;  // key: ASCII-lower-cased text
  void add(const std::string& word, parsel::DictWordMetadata m = {});
  parsel::WordLookup seam() const;
};

struct FakeServices {
  FakeTagger tagger;
  FakeChunker chunker;
  FakeDictionary dictionary;
  parsel::DocumentServices services() {
    return parsel::DocumentServices{tagger.seam(), chunker.seam(), dictionary.seam()};
  }
};
