/*
 * Unpacks a ZIP archive held in memory with libzip and offers simple lookups over the resulting
 * list of names and contents.
 */
#include "native/support/docx_reading.h"

#include <stdexcept>

#include <zip.h>

namespace docx_test {

Entries read_package(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays with the caller and must live until
  // zip_close.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // The archive takes over the source only when opening succeeds, so after a failure it has to
    // be freed here.
    if (source) zip_source_free(source);
    throw std::runtime_error(zip_error_strerror(&error));
  }
  Entries out;
  const zip_int64_t n = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    std::string data(static_cast<std::size_t>(st.size), '\0');
    if (f) {
      zip_fread(f, data.data(), data.size());
      zip_fclose(f);
    }
    out.emplace_back(st.name, std::move(data));
  }
  zip_close(archive);
  return out;
}

std::string entry(const Entries& entries, const std::string& name) {
  for (const auto& [n, data] : entries)
    if (n == name) return data;
  return "";
}

bool has_entry(const Entries& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.first == name) return true;
  return false;
}

std::size_t count_of(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  // The search goes on behind each match, so overlapping ones are not counted: "aa" occurs twice
  // in "aaaa", not three times.
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace docx_test
