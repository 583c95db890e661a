// libFuzzer target: any bytes as the Markdown of a one- or two-document
// manuscript exported to Word. The writer must never crash; it either gives
// a package that is a ZIP holding the main document, or one of its refusals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <zip.h>

#include "docx_export/word_document.h"
#include "common/utf8.h"

using namespace parsel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte splits the text into two documents at a point of its choosing.
  const std::string text = utf8_replace_invalid(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::size_t cut = text.size() * data[0] / 255;
  while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  const std::string_view all = text;
  std::string package;
  try {
    package = mq::docx::build_word_document("Fuzz", "", {all.substr(0, cut), all.substr(cut)}, {"A B", "", "c\nd", ""},
                                            mq::docx::ImageBudget{});
  } catch (const std::runtime_error& e) {
    const std::string_view message = e.what();
    if (message != "The Word document exceeds the 128 MiB export limit") std::abort();
    return 0;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) std::abort();
  if (zip_name_locate(archive, "word/document.xml", 0) < 0) std::abort();
  zip_close(archive);
  return 0;
}
