// parsel-pack-tagger OUT: writes the packed form of the embedded tagger model
// (tagger/packed_model.h). Linked with the tagger's objects but not the
// packed model itself, whose place an empty one takes here.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "engine/base/packed_bytes.h"
#include "tagger/brill_tagger.h"
#include "tagger/embedded_models.h"
#include "tagger/packed_model.h"

extern "C" const unsigned char parsel_tagger_packed[] = {0};
extern "C" const unsigned long long parsel_tagger_packed_size = 0;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: parsel-pack-tagger OUT\n";
    return 2;
  }
  try {
    const std::string_view source = parsel::embedded_tagger_model();
    const parsel::BrillTagger tagger = parsel::read_tagger_model(source);
    const std::string packed = parsel::pack_tagger_model(tagger, parsel::packed_source_digest(source));
    // A model that does not read back whole is never written.
    if (!parsel::unpack_tagger_model(packed, parsel::packed_source_digest(source))) {
      std::cerr << "parsel-pack-tagger: the packed model does not read back\n";
      return 1;
    }
    const std::string temp = std::string(argv[1]) + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << packed;
      if (!out.flush()) {
        std::cerr << "parsel-pack-tagger: cannot write " << temp << "\n";
        return 1;
      }
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
      std::cerr << "parsel-pack-tagger: cannot write " << argv[1] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "parsel-pack-tagger: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
