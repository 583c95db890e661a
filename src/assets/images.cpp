/*
 * Decides whether image bytes are acceptable and reports format, size and frame count.
 * inspect_image checks the byte count, picks a decoder from the leading bytes and runs it in one
 * of two decode slots; the decoders call back into check_image_size, and map_decode_error turns a
 * DecodeFailure into an AssetFailure.
 */
#include "assets/images.h"

#include <semaphore>

#include "assets/asset_error.h"

namespace mq::assets {

namespace {

// Full decodes are memory-hungry (up to 256 MiB each): a document with many
// large images must not decode them all at once.
std::counting_semaphore<64>& decode_slots() {
  static std::counting_semaphore<64> slots(2);
  return slots;
}

struct DecodeSlot {
  DecodeSlot() { decode_slots().acquire(); }
  ~DecodeSlot() { decode_slots().release(); }
};

bool starts_with(std::string_view bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

const char* image_mime(ImageFormat format) {
  switch (format) {
    case ImageFormat::png: return "image/png";
    case ImageFormat::jpeg: return "image/jpeg";
    case ImageFormat::gif: return "image/gif";
  }
  // Reached only by a value outside the enum.
  return "";
}

const char* image_extension(ImageFormat format) {
  switch (format) {
    case ImageFormat::png: return "png";
    case ImageFormat::jpeg: return "jpg";
    case ImageFormat::gif: return "gif";
  }
  return "";
}

// Sides and pixels are bounded first. One frame at the 40,000,000 pixel limit costs 160,000,000
// bytes, so the decoded limit only bites from two frames up: 2 x 160,000,000 is over 268,435,456.
void check_image_size(std::uint32_t width, std::uint32_t height, std::uint64_t frames) {
  if (width == 0 || height == 0) fail_asset(invalid_image_error());
  if (width > kMaxImageSide || height > kMaxImageSide)
    fail_asset(too_many_pixels_error(std::to_string(width) + "\xC3\x97" + std::to_string(height) + " is over " +
                                     std::to_string(kMaxImageSide) + "\xC3\x97" + std::to_string(kMaxImageSide) +
                                     " pixels"));
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > kMaxImagePixels) fail_asset(too_many_pixels_error("it is over 40 megapixels"));
  // frames <= 201 and pixels <= 40e6, so the product fits in 64 bits.
  if (frames * pixels * 4 > kMaxDecodedBytes)
    fail_asset(too_many_pixels_error("it would take over 256 MiB once decoded"));
}

void map_decode_error(const DecodeFailure& failure) {
  if (failure.limit) fail_asset(too_many_pixels_error("it exceeds the decoding limits"));
  fail_asset(invalid_image_error());
}

ImageInfo inspect_image(std::string_view bytes) {
  if (bytes.size() > kMaxImageBytes) fail_asset(too_large_error());
  ImageInfo (*decode)(std::string_view) = nullptr;
  if (starts_with(bytes, std::string_view("\x89PNG\r\n\x1A\n", 8)))
    decode = decode_png;
  else if (starts_with(bytes, "\xFF\xD8\xFF"))
    decode = decode_jpeg;
  else if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a"))
    decode = decode_gif;
  else
    fail_asset(unsupported_format_error());
  // Taken after the cheap checks, so refused bytes never wait for a slot; the destructor frees it
  // on a throw too.
  DecodeSlot slot;
  try {
    return decode(bytes);
  } catch (const DecodeFailure& failure) {
    // Never returns, so the function ends in either a value or an exception.
    map_decode_error(failure);
  }
}

}  // namespace mq::assets
