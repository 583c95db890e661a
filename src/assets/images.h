#pragma once
// Image content checks shared by serving and import: the format is taken
// from the bytes, the declared size is checked before decoding, and the
// whole image is decoded once under fixed limits.
#include <cstdint>
#include <string>
#include <string_view>

namespace mq::assets {

enum class ImageFormat { png, jpeg, gif };

struct ImageInfo {
  ImageFormat format = ImageFormat::png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t frames = 1;
};

inline constexpr std::uint64_t kMaxImageBytes = 20971520;
inline constexpr std::uint32_t kMaxImageSide = 8192;
inline constexpr std::uint64_t kMaxImagePixels = 40000000;
inline constexpr std::uint64_t kMaxDecodedBytes = 268435456;
inline constexpr std::uint64_t kMaxGifFrames = 200;

const char* image_mime(ImageFormat format);
const char* image_extension(ImageFormat format);

// Throws AssetFailure.
void check_image_size(std::uint32_t width, std::uint32_t height, std::uint64_t frames);
ImageInfo inspect_image(std::string_view bytes);

// A decoder's failure: a refusal under the limits, or anything else.
struct DecodeFailure {
  bool limit = false;
};
// too_many_pixels "it exceeds the decoding limits" for a limit, else invalid_image.
[[noreturn]] void map_decode_error(const DecodeFailure& failure);

// The format decoders (image_decoders.cpp). Each returns the decoded
// frame count and throws DecodeFailure or AssetFailure.
ImageInfo decode_png(std::string_view bytes);
ImageInfo decode_jpeg(std::string_view bytes);
ImageInfo decode_gif(std::string_view bytes);

}  // namespace mq::assets
