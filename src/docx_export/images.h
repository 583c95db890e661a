#pragma once
// Images of the writing folder in the Word export: read through the folder's
// asset reader, re-encoded as PNG when they are JPEG or GIF, sized to fit
// the text block.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "docx_export/word_document.h"

namespace mq::docx {

// The box a picture is fitted into: 6.5 x 9 inches in EMU.
inline constexpr std::uint64_t kBoxWidthEmu = 5943600;
inline constexpr std::uint64_t kBoxHeightEmu = 8229600;

struct Extent {
  std::uint64_t cx = 0, cy = 0;
};

Extent fit_extent(std::uint64_t width_px, std::uint64_t height_px);

struct EmbeddedImage {
  std::string png;
  std::uint32_t width = 0, height = 0;
  Extent extent;
};

// The picture for an image reference, or nothing when it must become a
// placeholder. Counts the embedded bytes against the budget.
std::optional<EmbeddedImage> load_image(bool in_footnote, ImageBudget* budget, std::string_view destination);

// "[Image: alt]" or "[Image]" as the text of a plain run.
std::string image_placeholder_text(std::string_view alt_text);

// RGBA rows (4 bytes a pixel) as a PNG file. Throws on an encoder failure.
std::string encode_png_rgba(const unsigned char* rgba, std::uint32_t width, std::uint32_t height);

}  // namespace mq::docx
