// What the program holds in every thread and in its own file's pages.
#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include <string>

#include "common/embedded_pages.h"
#include "lib/base/http_client.h"
#include "lib/base/sha256.h"

namespace {

// FNV-1a over every byte of `ranges`, reading each page (the gaps between
// constants too, which the address sanitizer's build marks as not to be read).
__attribute__((no_sanitize_address)) std::uint64_t digest(const std::vector<std::string_view>& ranges) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::string_view range : ranges)
    for (char c : range) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Each thread the program starts (GTK's, WebKit's and GL's some thirty) gets
// a copy of the program's thread storage, zeroed page by page: a large
// thread_local costs that many times its size.
TEST(ProgramMemory, ThreadStorageStaysSmall) {
  std::size_t size = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_TLS) *static_cast<std::size_t*>(out) = info->dlpi_phdr[i].p_memsz;
        return 1;  // the program only
      },
      &size);
  EXPECT_LE(size, 4096u);
}

TEST(ProgramMemory, ReadOnlyPagesReadTheSameAfterTheyAreReleased) {
  const std::vector<std::string_view> pages = parsel::program_read_only_pages();
  ASSERT_FALSE(pages.empty());
  std::size_t total = 0;
  for (std::string_view range : pages) total += range.size() / 4096;
  const std::uint64_t before = digest(pages);
  const std::size_t resident_read = parsel::program_read_only_pages_resident();
  EXPECT_GE(resident_read, total * 9 / 10);

  parsel::release_program_read_only_pages();
  // What runs from here on (this test, the test library) comes back alone.
  EXPECT_LT(parsel::program_read_only_pages_resident(), total / 4);
  EXPECT_EQ(digest(pages), before);
}

TEST(ProgramMemory, HttpLibrariesReadTheSameAfterTheirPagesAreReleased) {
  // A name is a whole file name's start: "libcur" is no library.
  constexpr std::string_view kPart[] = {"libcur"};
  EXPECT_TRUE(parsel::library_read_only_pages(kPart).empty());
  constexpr std::string_view kNames[] = {"libcurl", "libcrypto", "libssl"};
  const std::vector<std::string_view> pages = parsel::library_read_only_pages(kNames);
  ASSERT_FALSE(pages.empty());
  std::size_t total = 0;
  for (std::string_view range : pages) total += range.size() / 4096;
  const std::string version = curl_version();
  const std::uint64_t before = digest(pages);
  EXPECT_GE(parsel::read_only_pages_resident(pages), total * 9 / 10);

  mq::release_http_library_pages();
  EXPECT_LT(parsel::read_only_pages_resident(pages), total / 4);
  EXPECT_EQ(digest(pages), before);
  EXPECT_EQ(curl_version(), version);
  EXPECT_EQ(mq::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
