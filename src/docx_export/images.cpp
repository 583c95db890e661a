/*
 * Turns an image reference from the manuscript into PNG bytes plus a display size, or into nothing
 * when the caller must show a placeholder. load_image filters the destination, reads the file
 * through the asset reader and keeps PNG bytes as they are; JPEG and GIF are decoded to RGBA rows
 * and re-encoded by encode_png_rgba. The C libraries report errors through longjmp or status
 * codes, which become an empty optional or an exception that load_image absorbs. The shared state
 * is the ImageBudget, whose running total the document builder checks after conversion.
 */
#include "docx_export/images.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "assets/asset_files.h"
#include "docx_export/xml_text.h"
#include "lib/base/percent_decode.h"

namespace mq::docx {
namespace {

struct PngWriteState {
  std::string out;
};

void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  state->out.append(reinterpret_cast<const char*>(data), length);
}
// The output lives in memory, so there is nothing to flush. The callback is still needed: given a
// null one, libpng falls back to its stdio flush, which would take the state pointer for a FILE.
void png_no_flush(png_structp) {}
// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// encode_png_rgba.
void png_error_jump(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

struct JpegError {
  // Must stay the first member: libjpeg knows only the jpeg_error_mgr pointer, and jpeg_error_jump
  // casts it back to the whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void jpeg_error_jump(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpeg_quiet(j_common_ptr, int) {}

std::optional<std::vector<unsigned char>> decode_jpeg_rgba(std::string_view bytes, std::uint32_t& w, std::uint32_t& h) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_error_jump;
  err.mgr.emit_message = jpeg_quiet;
  std::vector<unsigned char> rgba;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  // Set between reading the header, which fills in the default output space, and starting
  // decompression, which fixes it.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = cinfo.output_width;
  h = cinfo.output_height;
  // Prefilled with 255 so that alpha is already opaque; the loop below writes just the three
  // colour bytes of a pixel.
  rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * cinfo.output_components);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const std::uint32_t y = cinfo.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    unsigned char* dst = rgba.data() + static_cast<std::size_t>(y) * w * 4;
    for (std::uint32_t x = 0; x < w; ++x) {
      if (cinfo.output_components == 1) {
        dst[x * 4] = dst[x * 4 + 1] = dst[x * 4 + 2] = row[x];
      } else {
        std::memcpy(dst + x * 4, row.data() + x * 3, 3);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return rgba;
}

struct GifMemory {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset = 0;
};
int gif_read(GifFileType* gif, GifByteType* out, int length) {
  auto* m = static_cast<GifMemory*>(gif->UserData);
  // The offset does not pass the size, so the subtraction cannot wrap. At the end of the data the
  // count comes out short or 0, which giflib takes as a read error.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), m->size - m->offset);
  std::memcpy(out, m->data + m->offset, n);
  m->offset += n;
  return static_cast<int>(n);
}

// The first frame over a transparent canvas of the screen's size.
std::optional<std::vector<unsigned char>> decode_gif_rgba(std::string_view bytes, std::uint32_t& w, std::uint32_t& h) {
  GifMemory memory{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, gif_read, &error);
  if (!gif) return std::nullopt;
  // Closes the decoder on the many early returns below as well as on success.
  struct Closer {
    GifFileType* g;
    ~Closer() {
      int e;
      DGifCloseFile(g, &e);
    }
  } closer{gif};
  w = static_cast<std::uint32_t>(gif->SWidth);
  h = static_cast<std::uint32_t>(gif->SHeight);
  if (w == 0 || h == 0) return std::nullopt;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 0);
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return std::nullopt;
    if (record == TERMINATE_RECORD_TYPE) return std::nullopt;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return std::nullopt;
      // In a graphic control block, byte 0 is the length, bit 0 of byte 1 says that a transparent
      // index exists, and byte 4 is that index. While transparent stays -1, no pixel matches it.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
      // The remaining sub-blocks must be read to the end before giflib can find the next record.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return std::nullopt;
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return std::nullopt;
    const GifImageDesc& d = gif->Image;
    // A frame's own colour table takes precedence over the one for the whole screen.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0) return std::nullopt;
    std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
    std::vector<int> rows;
    if (d.Interlace) {
      // Interlaced rows arrive in four passes. For a height of 8 the order is 0, 4, 2, 6, 1, 3, 5,
      // 7.
      const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < d.Height; y += steps[pass]) rows.push_back(y);
    } else {
      for (int y = 0; y < d.Height; ++y) rows.push_back(y);
    }
    for (int y : rows) {
      // Rows come in sequence, so one that falls outside the canvas must still be read before it
      // is skipped.
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return std::nullopt;
      const long long py = static_cast<long long>(d.Top) + y;
      if (py < 0 || py >= h) continue;
      for (int x = 0; x < d.Width; ++x) {
        const long long px = static_cast<long long>(d.Left) + x;
        // Skipped pixels keep the canvas's zero alpha: those off the canvas, the transparent
        // index, and indexes beyond the colour table.
        if (px < 0 || px >= w || line[x] == transparent || line[x] >= map->ColorCount) continue;
        unsigned char* dst = rgba.data() + (static_cast<std::size_t>(py) * w + static_cast<std::size_t>(px)) * 4;
        const GifColorType c = map->Colors[line[x]];
        dst[0] = c.Red;
        dst[1] = c.Green;
        dst[2] = c.Blue;
        dst[3] = 255;
      }
    }
    return rgba;
  }
}

}  // namespace

std::string encode_png_rgba(const unsigned char* rgba, std::uint32_t width, std::uint32_t height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_jump, png_quiet);
  if (!png) throw std::runtime_error("PNG encoder unavailable");
  png_infop info = png_create_info_struct(png);
  PngWriteState state;
  // Any libpng error after this point lands here a second time, with setjmp returning nonzero; the
  // write struct is released before the exception leaves.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &state, png_append, png_no_flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::move(state.out);
}

Extent fit_extent(std::uint64_t w, std::uint64_t h) {
  // One pixel is 9525 EMU, that is 914400 EMU an inch at 96 pixels an inch, so the box is 624 by
  // 864 pixels.
  Extent e{w * 9525, h * 9525};
  // Cross-multiplying compares the proportions without rounding. A 1248 x 500 picture is wider
  // than the box in proportion, so cx becomes 5943600 and cy 500 * 5943600 / 1248 = 2381250.
  // Smaller pictures are not enlarged.
  if (w * kBoxHeightEmu > h * kBoxWidthEmu) {
    if (w > 624) {
      e.cy = h * kBoxWidthEmu / w;
      e.cx = kBoxWidthEmu;
    }
  } else if (h > 864) {
    e.cx = w * kBoxHeightEmu / h;
    e.cy = kBoxHeightEmu;
  }
  if (e.cx == 0) e.cx = 1;
  if (e.cy == 0) e.cy = 1;
  return e;
}

std::string image_placeholder_text(std::string_view alt_text) {
  const std::string_view alt = trim_white_space(alt_text);
  if (alt.empty()) return "[Image]";
  return "[Image: " + std::string(alt) + "]";
}

std::optional<EmbeddedImage> load_image(bool in_footnote, ImageBudget* budget, std::string_view destination) {
  if (in_footnote || !budget || budget->workspace.empty()) return std::nullopt;
  std::string_view ref = trim_white_space(destination);
  const std::size_t colon = ref.find(':');
  // A colon with no slash before it is read as the end of a scheme or drive letter, so "http:..."
  // and "C:..." are refused while "a/b:c.png" goes on.
  if (colon != std::string_view::npos && ref.substr(0, colon).find('/') == std::string_view::npos) return std::nullopt;
  if (ref.empty() || ref[0] == '/' || ref[0] == '\\') return std::nullopt;
  // The query and fragment are cut before decoding, so that an encoded %3F or %23 remains part of
  // the file name.
  ref = ref.substr(0, ref.find_first_of("?#"));
  const std::optional<std::string> decoded = percent_decode(ref);
  if (!decoded) return std::nullopt;
  EmbeddedImage image;
  try {
    assets::AssetFile file = assets::resolve_asset_path(budget->workspace, *decoded);
    image.width = file.info.width;
    image.height = file.info.height;
    if (file.info.format == assets::ImageFormat::png) {
      image.png = std::move(file.bytes);
    } else {
      std::uint32_t w = 0, h = 0;
      auto rgba = file.info.format == assets::ImageFormat::jpeg ? decode_jpeg_rgba(file.bytes, w, h)
                                                                : decode_gif_rgba(file.bytes, w, h);
      if (!rgba || w == 0 || h == 0) return std::nullopt;
      image.png = encode_png_rgba(rgba->data(), w, h);
    }
  } catch (...) {
    // Any image that cannot be used becomes a placeholder.
    return std::nullopt;
  }
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // The sum saturates instead of wrapping. It also includes an image that breaks the limit and is
  // then left out, which is how build_word_document learns that the limit was passed and can
  // report the total.
  budget->used = image.png.size() > max - budget->used ? max : budget->used + image.png.size();
  if (budget->used > budget->limit) return std::nullopt;
  image.extent = fit_extent(image.width, image.height);
  return image;
}

}  // namespace mq::docx
