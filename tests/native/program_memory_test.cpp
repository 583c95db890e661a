// What the program holds in every thread.
#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstddef>

namespace {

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

}  // namespace
