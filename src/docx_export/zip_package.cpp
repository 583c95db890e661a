#include "docx_export/zip_package.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include <zip.h>

#include "engine/utf8.h"

namespace mq::docx {
namespace {

const std::string kPrefix = "Could not build the Word document: ";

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

const std::string kSeparators =
    "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\" /></w:pPr><w:r><w:separator /></w:r></w:p></w:footnote><w:footnote "
    "w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\" /></w:pPr><w:r><w:continuationSeparator /></w:r></w:p></w:footnote>";
const std::string kReferenceMark =
    "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\" /></w:rPr><w:footnoteRef /></w:r><w:r><w:t "
    "xml:space=\"preserve\"> </w:t></w:r>";

std::string rewrite_footnotes(const std::string& old) {
  const std::string unexpected = kPrefix + "unexpected footnotes part";
  const std::size_t root = old.find("<w:footnotes");
  if (root == std::string::npos) throw std::runtime_error(unexpected);
  const std::size_t close = old.find('>', root);
  if (close == std::string::npos) throw std::runtime_error(unexpected);
  const std::size_t end = close + 1;
  if (close > root && old[close - 1] == '/') return old;
  std::string out;
  out.reserve(old.size() + 256);
  out.append(old, 0, end);
  out += kSeparators;
  std::size_t rest = end;
  for (;;) {
    const std::size_t start = old.find("<w:footnote ", rest);
    if (start == std::string::npos) {
      out.append(old, rest, std::string::npos);
      break;
    }
    const std::size_t props = old.find("</w:pPr>", start);
    if (props == std::string::npos) throw std::runtime_error(unexpected);
    out.append(old, rest, props + 8 - rest);
    out += kReferenceMark;
    rest = props + 8;
  }
  return out;
}

}  // namespace

std::string write_zip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) zip_fail(&error);
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  if (!archive) zip_fail(&error);
  zip_source_keep(buffer.get());
  for (const ZipEntry& entry : entries) {
    zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    if (!data) {
      const std::string text = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error(kPrefix + text);
    }
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      const std::string text = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error(kPrefix + text);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             entry.store ? 0 : 1);
  }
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
  struct Discard {
    zip_t*& a;
    ~Discard() {
      if (a) zip_discard(a);
    }
  } discard{archive};

  const zip_int64_t index = zip_name_locate(archive, "word/footnotes.xml", 0);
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
  archive = nullptr;
  std::string out = source_bytes(buffer.get());
  return out;
}

}  // namespace mq::docx
