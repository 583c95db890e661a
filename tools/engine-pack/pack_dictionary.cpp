// parsel-pack-dictionary OUT: writes the packed form of the curated
// dictionary (engine/spell/packed_dictionary.h), built the long way from the
// embedded word list and annotations. Linked with the engine's text objects
// but not the packed dictionary itself, whose place an empty one takes here.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "engine/spell/curated_word_map.h"
#include "engine/spell/fst_dictionary.h"
#include "engine/spell/packed_dictionary.h"

extern "C" const unsigned char mq_dictionary_packed[] = {0};
extern "C" const unsigned long long mq_dictionary_packed_size = 0;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: parsel-pack-dictionary OUT\n";
    return 2;
  }
  try {
    const std::uint64_t digest = parsel::curated_dictionary_source_digest();
    const auto dictionary = parsel::fst_dictionary_over(parsel::dictionary_text_load());
    const std::string packed = parsel::pack_dictionary(*dictionary, digest);
    // A dictionary that does not read back whole is never written.
    const auto words = parsel::unpack_word_map(packed, digest);
    parsel::FstMap index;
    if (!words || words->size() != dictionary->word_count() ||
        !parsel::unpack_dictionary_index(packed, digest, *words, index)) {
      std::cerr << "parsel-pack-dictionary: the packed dictionary does not read back\n";
      return 1;
    }
    const std::string temp = std::string(argv[1]) + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << packed;
      if (!out.flush()) {
        std::cerr << "parsel-pack-dictionary: cannot write " << temp << "\n";
        return 1;
      }
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
      std::cerr << "parsel-pack-dictionary: cannot write " << argv[1] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "parsel-pack-dictionary: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
