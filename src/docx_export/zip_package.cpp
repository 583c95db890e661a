/*
 * Builds and edits ZIP packages in memory through libzip. Text compressed ahead by a Deflater
 * reaches the archive through a callback source that hands over the finished Deflate bytes with
 * their combined CRC and sizes; other entries are plain buffers that libzip compresses or stores.
 * In both the writing and the footnotes pass, libzip does the real work at zip_close, so the data
 * behind each source has to live until then. An extra reference keeps the output buffer alive past
 * the close, so that it can be read back.
 */
#include "docx_export/zip_package.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include <zip.h>
#include <zlib.h>

#include "common/utf8.h"

namespace mq::docx {
namespace {

const std::string kPrefix = "Could not build the Word document: ";

// The message is copied into a string before the throw, since unwinding may discard the archive
// that owns the error.
[[noreturn]] void zip_fail(zip_error_t* error) {
  const std::string text = zip_error_strerror(error);
  throw std::runtime_error(kPrefix + text);
}

[[noreturn]] void archive_fail(zip_t* archive) { zip_fail(zip_get_error(archive)); }

struct SourceFree {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// The whole content of a buffer source after the archive over it was closed.
std::string source_bytes(zip_source_t* source) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) zip_fail(zip_source_error(source));
  if (zip_source_open(source) != 0) zip_fail(zip_source_error(source));
  std::string out(static_cast<std::size_t>(st.size), '\0');
  std::size_t got = 0;
  // A read may return less than asked, so it repeats until the size is reached or the source ends;
  // the final resize drops what was not filled.
  while (got < out.size()) {
    const zip_int64_t n = zip_source_read(source, out.data() + got, out.size() - got);
    if (n < 0) {
      zip_source_close(source);
      zip_fail(zip_source_error(source));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  zip_source_close(source);
  out.resize(got);
  return out;
}

// These separator notes take ids -1 and 0, so the part's own notes must use other ids.
const std::string kSeparators =
    "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\" /></w:pPr><w:r><w:separator /></w:r></w:p></w:footnote><w:footnote "
    "w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\" /></w:pPr><w:r><w:continuationSeparator /></w:r></w:p></w:footnote>";
const std::string kReferenceMark =
    "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\" /></w:rPr><w:footnoteRef /></w:r><w:r><w:t "
    "xml:space=\"preserve\"> </w:t></w:r>";

// Works by text search, not by parsing: it expects the "w:" prefix and a w:pPr with a closing tag
// in each note's first paragraph. The mark goes right after those properties because w:pPr has to
// come first in its paragraph.
std::string rewrite_footnotes(const std::string& old) {
  const std::string unexpected = kPrefix + "unexpected footnotes part";
  const std::size_t root = old.find("<w:footnotes");
  if (root == std::string::npos) throw std::runtime_error(unexpected);
  const std::size_t close = old.find('>', root);
  if (close == std::string::npos) throw std::runtime_error(unexpected);
  const std::size_t end = close + 1;
  // A self-closing root holds no notes and has no inside to insert into, so the part stays as it
  // is.
  if (close > root && old[close - 1] == '/') return old;
  std::string out;
  out.reserve(old.size() + 256);
  out.append(old, 0, end);
  out += kSeparators;
  std::size_t rest = end;
  for (;;) {
    // The space after the name keeps "<w:footnoteRef" from matching. The search runs over the old
    // text, so the separators just added to out get no mark.
    const std::size_t start = old.find("<w:footnote ", rest);
    if (start == std::string::npos) {
      out.append(old, rest, std::string::npos);
      break;
    }
    const std::size_t props = old.find("</w:pPr>", start);
    if (props == std::string::npos) throw std::runtime_error(unexpected);
    // 8 is the length of "</w:pPr>", so the copy ends just behind the tag.
    out.append(old, rest, props + 8 - rest);
    out += kReferenceMark;
    rest = props + 8;
  }
  return out;
}

// The pieces of a deflated entry as a source libzip copies without
// compressing again: its statistics give the method, CRC and sizes.
struct PiecesSource {
  // Borrowed from the caller: the vector and its pieces must stay in place until the archive is
  // closed or discarded.
  const std::vector<const DeflatedPiece*>* pieces;
  std::size_t piece = 0, offset = 0;
  zip_error_t error;
};

zip_int64_t pieces_callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* src = static_cast<PiecesSource*>(userdata);
  switch (cmd) {
    // Opening rewinds to the first piece, so the source can be read from the start again.
    case ZIP_SOURCE_OPEN:
      src->piece = 0;
      src->offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      zip_uint64_t done = 0;
      auto* out = static_cast<char*>(data);
      // One read may span pieces, and the position carries over between calls. With pieces of 3
      // and 5 bytes and len 4, the first call copies 3 + 1 and stops at piece 1, offset 1; the
      // next copies the other 4, and the one after returns 0 for the end. An empty piece is
      // stepped over.
      while (done < len && src->piece < src->pieces->size()) {
        const std::string& bytes = (*src->pieces)[src->piece]->data;
        const std::size_t n = std::min<std::size_t>(bytes.size() - src->offset, len - done);
        std::memcpy(out + done, bytes.data() + src->offset, n);
        done += n;
        src->offset += n;
        if (src->offset == bytes.size()) {
          ++src->piece;
          src->offset = 0;
        }
      }
      return static_cast<zip_int64_t>(done);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      std::uint64_t size = 0, comp_size = 0;
      std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
      for (const DeflatedPiece* p : *src->pieces) {
        // Joins the checksums without seeing the text again. The length passed must be that of the
        // uncompressed text, and the pieces must be taken in entry order.
        crc = static_cast<std::uint32_t>(crc32_combine(crc, p->crc, static_cast<z_off_t>(p->size)));
        size += p->size;
        comp_size += p->data.size();
      }
      st->size = size;
      st->comp_size = comp_size;
      st->crc = crc;
      // Marks the bytes as already deflated; without the method libzip would take them for plain
      // content.
      st->comp_method = ZIP_CM_DEFLATE;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&src->error, data, len);
    // The source owns this object but not the pieces, so just the object is deleted.
    case ZIP_SOURCE_FREE:
      zip_error_fini(&src->error);
      delete src;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

zip_source_t* pieces_source(zip_t* archive, const std::vector<const DeflatedPiece*>& pieces) {
  auto* src = new PiecesSource{&pieces, 0, 0, {}};
  zip_error_init(&src->error);
  zip_source_t* source = zip_source_function(archive, pieces_callback, src);
  // On failure libzip has not taken over src, so it is released here and the caller sees null.
  if (!source) {
    zip_error_fini(&src->error);
    delete src;
  }
  return source;
}

}  // namespace

struct Deflater::State {
  z_stream z{};
  std::string out;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;

  // Feeds the pending input through deflate, growing out by 64 KiB a round and trimming it to what
  // was written: with 60000 bytes left unused, 5536 are kept.
  void run(int flush) {
    constexpr std::size_t kChunk = 1 << 16;
    do {
      const std::size_t had = out.size();
      out.resize(had + kChunk);
      z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
      z.avail_out = kChunk;
      const int rc = deflate(&z, flush);
      out.resize(had + kChunk - z.avail_out);
      if (rc == Z_STREAM_ERROR) throw std::runtime_error(kPrefix + "compression failed");
      if (flush == Z_FINISH && rc == Z_STREAM_END) return;
    } while (z.avail_in > 0 || z.avail_out == 0 || flush == Z_FINISH);
  }
};

Deflater::Deflater() : state_(std::make_unique<State>()) {
  // Raw Deflate (the container holds the CRC), at the fast level the
  // package's other text parts use.
  if (deflateInit2(&state_->z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error(kPrefix + "compression failed");
  state_->crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
}

Deflater::~Deflater() { deflateEnd(&state_->z); }

void Deflater::write(std::string_view bytes) {
  // zlib takes at most 4 GiB a call.
  while (!bytes.empty()) {
    // 1 GiB fits zlib's 32-bit count. run returns once the input is used up, so the caller's bytes
    // are not needed after the call.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 1u << 30);
    state_->crc = static_cast<std::uint32_t>(
        crc32(state_->crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n)));
    state_->size += n;
    state_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    state_->z.avail_in = static_cast<uInt>(n);
    state_->run(Z_NO_FLUSH);
    bytes.remove_prefix(n);
  }
}

// Lags behind what was written, because zlib holds back data until it fills a block or is flushed.
std::uint64_t Deflater::compressed_size() const { return state_->out.size(); }

// Z_SYNC_FLUSH pads the output to a byte boundary and leaves the stream open for a following
// piece; Z_FINISH writes the closing block. The CRC and size are not reset here, so take one piece
// from each Deflater.
DeflatedPiece Deflater::finish(bool last) {
  state_->z.next_in = nullptr;
  state_->z.avail_in = 0;
  state_->run(last ? Z_FINISH : Z_SYNC_FLUSH);
  DeflatedPiece piece{std::move(state_->out), state_->crc, state_->size};
  // A moved-from string has no set content, so it is cleared explicitly.
  state_->out.clear();
  return piece;
}

std::string write_zip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) zip_fail(&error);
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  if (!archive) zip_fail(&error);
  // The open archive took over one reference and zip_close drops it. This second one belongs to
  // the unique_ptr and keeps the buffer readable afterwards. It is added after a successful open
  // because a failed open leaves the first reference with us.
  zip_source_keep(buffer.get());
  for (const ZipEntry& entry : entries) {
    // The buffer source neither copies nor frees entry.bytes (last argument 0).
    zip_source_t* data = entry.deflated.empty() ? zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0)
                                                : pieces_source(archive, entry.deflated);
    if (!data) {
      const std::string text = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error(kPrefix + text);
    }
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // Ownership of data passes to the archive when the add succeeds, so it is freed here on
      // failure. The error text is copied before zip_discard destroys the archive holding it.
      zip_source_free(data);
      const std::string text = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error(kPrefix + text);
    }
    // Pieces skip this call and keep libzip's default method, so their bytes are copied as they
    // are. For the rest, level 1 is the fastest Deflate.
    if (entry.deflated.empty())
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                               entry.store ? 0 : 1);
  }
  // A failed close leaves the archive open, so it still has to be discarded.
  if (zip_close(archive) != 0) {
    const std::string text = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error(kPrefix + text);
  }
  return source_bytes(buffer.get());
}

std::string add_footnotes_part(const std::string& package) {
  zip_error_t error;
  zip_error_init(&error);
  // The buffer source replaces (and frees) its data when the archive is
  // written back, so it gets a copy of its own.
  void* copy = std::malloc(package.size() ? package.size() : 1);
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, package.data(), package.size());
  std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(copy, package.size(), 1, &error));
  if (!buffer) {
    std::free(copy);
    zip_fail(&error);
  }
  zip_t* archive = zip_open_from_source(buffer.get(), 0, &error);
  if (!archive) zip_fail(&error);
  zip_source_keep(buffer.get());
  // Discards the archive on early return or throw. It holds a reference to the pointer, so setting
  // archive to null after the close disarms it.
  struct Discard {
    zip_t*& a;
    ~Discard() {
      if (a) zip_discard(a);
    }
  } discard{archive};

  const zip_int64_t index = zip_name_locate(archive, "word/footnotes.xml", 0);
  // A package without footnotes comes back unchanged.
  if (index < 0) return package;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) archive_fail(archive);
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) archive_fail(archive);
  std::string old(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t got = zip_fread(file, old.data(), old.size());
  if (got < 0) {
    const std::string text = zip_file_strerror(file);
    zip_fclose(file);
    throw std::runtime_error(text);
  }
  zip_fclose(file);
  old.resize(static_cast<std::size_t>(got));
  if (!parsel::is_valid_utf8(old)) throw std::runtime_error("stream did not contain valid UTF-8");

  // Has to outlive zip_close, because the source below reads this string in place.
  const std::string rewritten = rewrite_footnotes(old);
  // The new part replaces the old one at its index, so the order of the
  // entries is kept; libzip copies every unchanged entry without
  // decompressing it.
  zip_source_t* data = zip_source_buffer(archive, rewritten.data(), rewritten.size(), 0);
  if (!data) archive_fail(archive);
  if (zip_file_replace(archive, static_cast<zip_uint64_t>(index), data, ZIP_FL_ENC_UTF_8) != 0) {
    zip_source_free(data);
    archive_fail(archive);
  }
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  if (zip_close(archive) != 0) archive_fail(archive);
  // The close has freed the archive. This must come before source_bytes, which may throw and would
  // otherwise have the guard discard it again.
  archive = nullptr;
  std::string out = source_bytes(buffer.get());
  return out;
}

}  // namespace mq::docx
