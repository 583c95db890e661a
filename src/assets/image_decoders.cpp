// PNG, JPEG and GIF decoding for the content check. Images are decoded row
// by row into one reused row buffer: the check needs every byte decoded, not
// the pixels kept.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "assets/asset_error.h"
#include "assets/images.h"

namespace mq::assets {

namespace {

// Input cursor shared by the PNG and GIF decoders. offset never passes size, so size - offset
// can't wrap; data is borrowed and must outlive the decode.
struct MemoryReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset = 0;
};

// ---- PNG ----

struct PngState {
  // libpng gets this one struct as both its error pointer and its I/O pointer, so each callback
  // can cast it back.
  MemoryReader reader;
  std::jmp_buf jump;
};

void png_read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  MemoryReader& r = state->reader;
  // Comparing with the remainder, not offset + length, avoids overflow. With 10 of 12 bytes used,
  // a request for 4 exceeds the 2 left and ends in png_fail rather than a short copy.
  if (length > r.size - r.offset) png_error(png, "truncated");
  std::memcpy(out, r.data + r.offset, length);
  r.offset += length;
}

// libpng requires its error handler not to return, so this jumps to the setjmp in run_png, which
// must still be active.
void png_fail(png_structp png, png_const_charp) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  std::longjmp(state->jump, 1);
}

void png_quiet(png_structp, png_const_charp) {}

// Byte cost per pixel for the budget check. Depths under 8 are charged a full byte per channel:
// 1-bit gray counts 1, 16-bit RGBA counts 4 x 2 = 8.
std::uint64_t png_bytes_per_pixel(int color_type, int bit_depth) {
  std::uint64_t channels = 1;
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY: channels = 1; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    case PNG_COLOR_TYPE_PALETTE: channels = 4; break;  // expanded with alpha at worst
  }
  return channels * (bit_depth == 16 ? 2 : 1);
}

enum class PngOutcome { ok, damaged, too_wide, over_budget };

// Kept free of C++ objects with destructors: longjmp leaves through it.
PngOutcome run_png(PngState* state, std::uint32_t* width, std::uint32_t* height, std::vector<unsigned char>* row) {
  // width, height and row belong to the caller, so a jump skips no destructor and a size already
  // read survives a failed decode.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, png_fail, png_quiet);
  if (!png) return PngOutcome::damaged;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return PngOutcome::damaged;
  }
  // Errors from the reads below land here, and both structs are freed. png and info are not
  // changed between this point and a jump, so their values are still defined afterwards.
  if (setjmp(state->jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngOutcome::damaged;
  }
  png_set_read_fn(png, state, png_read_from_memory);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  if (*width > kMaxImageSide || *height > kMaxImageSide) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngOutcome::too_wide;
  }
  const std::uint64_t decoded = std::uint64_t{*width} * *height *
                                png_bytes_per_pixel(png_get_color_type(png, info), png_get_bit_depth(png, info));
  if (decoded > kMaxDecodedBytes) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngOutcome::over_budget;
  }
  // An interlaced PNG takes 7 passes, each calling for all rows; others take 1. This has to be set
  // before png_read_update_info, which settles the row size used below.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row->resize(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass)
    for (std::uint32_t y = 0; y < *height; ++y) png_read_row(png, row->data(), nullptr);
  // Reads past the pixels to the end chunk, so a file cut off after its last row still counts as
  // damaged.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return PngOutcome::ok;
}

// ---- JPEG ----

struct JpegError {
  // base must stay the first member: libjpeg hands back a pointer to it, and jpeg_fail casts that
  // to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(error->jump, 1);
}

// libjpeg reports recoverable data errors through here and carries on, so this callback doesn't
// refuse such an image.
void jpeg_quiet(j_common_ptr, int) {}
void jpeg_no_output(j_common_ptr) {}

enum class JpegOutcome { ok, damaged, limit };

JpegOutcome run_jpeg(const unsigned char* data, std::size_t size, bool header_only, std::uint32_t* width,
                     std::uint32_t* height, std::vector<unsigned char>* row) {
  jpeg_decompress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.base);
  error.base.error_exit = jpeg_fail;
  error.base.emit_message = jpeg_quiet;
  error.base.output_message = jpeg_no_output;
  if (setjmp(error.jump)) {
    // The message code tells a hit memory ceiling from bad data, and is copied before cleanup.
    const int code = error.base.msg_code;
    jpeg_destroy_decompress(&cinfo);
    return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? JpegOutcome::limit : JpegOutcome::damaged;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxDecodedBytes);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  *width = cinfo.image_width;
  *height = cinfo.image_height;
  if (header_only || *width > kMaxImageSide || *height > kMaxImageSide) {
    jpeg_destroy_decompress(&cinfo);
    return *width > kMaxImageSide || *height > kMaxImageSide ? JpegOutcome::limit : JpegOutcome::ok;
  }
  const std::uint64_t decoded = std::uint64_t{*width} * *height * static_cast<std::uint64_t>(cinfo.num_components);
  if (decoded > kMaxDecodedBytes) {
    jpeg_destroy_decompress(&cinfo);
    return JpegOutcome::limit;
  }
  // Pixels and libjpeg's working memory share one budget: 5000 x 4000 in 3 components is
  // 60,000,000 bytes, leaving 208,435,456. The check above keeps this from going negative.
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxDecodedBytes - decoded);
  jpeg_start_decompress(&cinfo);
  row->resize(std::size_t{cinfo.output_width} * static_cast<std::size_t>(cinfo.output_components));
  JSAMPROW rows[1] = {row->data()};
  while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
  *width = cinfo.output_width;
  *height = cinfo.output_height;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return JpegOutcome::ok;
}

// ---- GIF ----

int gif_read_from_memory(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  // A request past the end gets the bytes that are left, possibly 0; giflib treats the short count
  // as a read error.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), r->size - r->offset);
  std::memcpy(out, r->data + r->offset, n);
  r->offset += n;
  return static_cast<int>(n);
}

// Closes the giflib handle on return and on throw alike; a failed open leaves gif null and nothing
// to close.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

}  // namespace

ImageInfo decode_png(std::string_view bytes) {
  PngState state{MemoryReader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, {}};
  std::uint32_t width = 0, height = 0;
  std::vector<unsigned char> row;
  const PngOutcome outcome = run_png(&state, &width, &height, &row);
  switch (outcome) {
    case PngOutcome::too_wide: throw DecodeFailure{true};
    // A size that breaks a general rule gets its specific message. 6000 x 6000 at 16-bit RGBA
    // passes that check at 4 bytes a pixel, yet needs 288,000,000 bytes, so the plain limit
    // failure follows.
    case PngOutcome::over_budget: check_image_size(width, height, 1); throw DecodeFailure{true};
    case PngOutcome::damaged:
      // Zero means the header was never read; otherwise a size over the limits is reported ahead
      // of the damage.
      if (width && height) check_image_size(width, height, 1);
      throw DecodeFailure{false};
    case PngOutcome::ok: break;
  }
  check_image_size(width, height, 1);
  return ImageInfo{ImageFormat::png, width, height, 1};
}

// Runs libjpeg twice: once for the header, so the size can be checked with a precise message, then
// over all rows.
ImageInfo decode_jpeg(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::uint32_t width = 0, height = 0;
  std::vector<unsigned char> row;
  JpegOutcome outcome = run_jpeg(data, bytes.size(), true, &width, &height, &row);
  if (outcome != JpegOutcome::ok) throw DecodeFailure{outcome == JpegOutcome::limit};
  check_image_size(width, height, 1);
  const std::uint32_t declared_width = width, declared_height = height;
  outcome = run_jpeg(data, bytes.size(), false, &width, &height, &row);
  if (outcome != JpegOutcome::ok) throw DecodeFailure{outcome == JpegOutcome::limit};
  if (width != declared_width || height != declared_height) fail_asset(invalid_image_error());
  // libjpeg quietly completes a cut-short file; the end marker must be there.
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\0') --end;
  if (end < 2 || static_cast<unsigned char>(bytes[end - 2]) != 0xFF ||
      static_cast<unsigned char>(bytes[end - 1]) != 0xD9)
    fail_asset(invalid_image_error());
  return ImageInfo{ImageFormat::jpeg, width, height, 1};
}

ImageInfo decode_gif(std::string_view bytes) {
  MemoryReader reader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
  int error = 0;
  GifCloser file{DGifOpen(&reader, gif_read_from_memory, &error)};
  if (!file.gif) throw DecodeFailure{error == D_GIF_ERR_NOT_ENOUGH_MEM};
  GifFileType* gif = file.gif;
  const auto width = static_cast<std::uint32_t>(gif->SWidth);
  const auto height = static_cast<std::uint32_t>(gif->SHeight);
  check_image_size(width, height, 1);

  std::uint64_t frames = 0;
  std::vector<GifPixelType> line;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
      // Many GIFs in the wild end without their trailer byte.
      if (frames > 0 && reader.offset >= reader.size) break;
      throw DecodeFailure{gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM};
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) throw DecodeFailure{false};
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) throw DecodeFailure{false};
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) throw DecodeFailure{false};
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
      throw DecodeFailure{gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM};
    }
    // A frame has its own size, apart from the canvas, and the line buffer is sized from it, so it
    // is bounded separately.
    const int frame_width = gif->Image.Width;
    const int frame_height = gif->Image.Height;
    if (frame_width <= 0 || frame_height <= 0) throw DecodeFailure{false};
    if (static_cast<std::uint32_t>(frame_width) > kMaxImageSide ||
        static_cast<std::uint32_t>(frame_height) > kMaxImageSide)
      throw DecodeFailure{true};
    line.resize(static_cast<std::size_t>(frame_width));
    for (int y = 0; y < frame_height; ++y)
      if (DGifGetLine(gif, line.data(), frame_width) == GIF_ERROR) throw DecodeFailure{false};
    ++frames;
    if (frames > kMaxGifFrames)
      fail_asset(too_many_pixels_error("GIFs may have at most " + std::to_string(kMaxGifFrames) + " frames"));
    // The running total is charged by canvas size: 1000 x 1000 costs 4,000,000 bytes a frame, so
    // frame 67 fits at 268,000,000 and frame 68 is refused.
    check_image_size(width, height, frames);
  }
  if (frames == 0) fail_asset(invalid_image_error());
  return ImageInfo{ImageFormat::gif, width, height, frames};
}

}  // namespace mq::assets
