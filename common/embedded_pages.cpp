#include "common/embedded_pages.h"

#include <cstdint>
#include <cstdio>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace parsel {

namespace {

std::uintptr_t page_size() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

// What /proc/self/pagemap says of each page of [from, to): bit 63 the page is
// present, bit 61 it is the file's (clear for the process's own copy). Empty
// where the file cannot be read.
std::vector<std::uint64_t> page_flags(std::uintptr_t from, std::uintptr_t to) {
  const std::uintptr_t page = page_size();
  std::vector<std::uint64_t> flags((to - from) / page);
  std::FILE* file = std::fopen("/proc/self/pagemap", "rb");
  if (!file) return {};
  const bool read = std::fseek(file, static_cast<long>(from / page * sizeof(std::uint64_t)), SEEK_SET) == 0 &&
                    std::fread(flags.data(), sizeof(std::uint64_t), flags.size(), file) == flags.size();
  std::fclose(file);
  if (!read) return {};
  return flags;
}

constexpr std::uint64_t kPresent = std::uint64_t(1) << 63, kFilePage = std::uint64_t(1) << 61;

}  // namespace

void release_embedded_pages(std::string_view bytes) {
  const auto page = page_size();
  const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
  // Only pages wholly inside: the ones at the ends may hold other data.
  const std::uintptr_t from = (at + page - 1) & ~(page - 1), to = (at + bytes.size()) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

namespace {

// The whole pages of the segments of `info`'s object that are never written.
void add_read_only_pages(const dl_phdr_info& info, std::vector<std::string_view>& found) {
  const std::uintptr_t page = page_size();
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info.dlpi_phdr[i];
    // Writable segments hold the process's own data; relocated
    // constants are in one of those too.
    if (header.p_type != PT_LOAD || (header.p_flags & PF_W)) continue;
    const std::uintptr_t at = info.dlpi_addr + header.p_vaddr;
    // Only whole pages: one shared with a writable segment stays.
    const std::uintptr_t from = (at + page - 1) & ~(page - 1), to = (at + header.p_memsz) & ~(page - 1);
    if (to > from) found.emplace_back(reinterpret_cast<const char*>(from), to - from);
  }
}

}  // namespace

std::vector<std::string_view> program_read_only_pages() {
  std::vector<std::string_view> pages;
  // The first object listed is the program itself.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        add_read_only_pages(*info, *static_cast<std::vector<std::string_view>*>(out));
        return 1;
      },
      &pages);
  return pages;
}

std::vector<std::string_view> library_read_only_pages(std::span<const std::string_view> names) {
  struct Search {
    std::span<const std::string_view> names;
    std::vector<std::string_view> pages;
  } search{names, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        auto& search = *static_cast<Search*>(out);
        std::string_view file = info->dlpi_name ? info->dlpi_name : "";
        file = file.substr(file.find_last_of('/') + 1);  // npos + 1 is the whole name
        for (std::string_view name : search.names)
          if (file.size() > name.size() + 3 && file.starts_with(name) && file.substr(name.size(), 3) == ".so")
            add_read_only_pages(*info, search.pages);
        return 0;
      },
      &search);
  return search.pages;
}

std::size_t read_only_pages_resident(const std::vector<std::string_view>& pages) {
  std::size_t resident = 0;
  for (std::string_view range : pages) {
    const auto from = reinterpret_cast<std::uintptr_t>(range.data());
    for (std::uint64_t flags : page_flags(from, from + range.size()))
      if (flags & kPresent) ++resident;
  }
  return resident;
}

void release_read_only_pages(const std::vector<std::string_view>& pages) {
  const std::uintptr_t page = page_size();
  for (std::string_view range : pages) {
    const auto from = reinterpret_cast<std::uintptr_t>(range.data());
    const std::vector<std::uint64_t> flags = page_flags(from, from + range.size());
    // Unknown which pages are the process's own: leave them all.
    if (flags.empty()) continue;
    std::size_t run = 0;
    for (std::size_t i = 0; i <= flags.size(); ++i) {
      const bool own_copy = i < flags.size() && (flags[i] & kPresent) && !(flags[i] & kFilePage);
      if (i < flags.size() && !own_copy) continue;
      if (i > run) madvise(reinterpret_cast<void*>(from + run * page), (i - run) * page, MADV_DONTNEED);
      run = i + 1;
    }
  }
}

std::size_t program_read_only_pages_resident() { return read_only_pages_resident(program_read_only_pages()); }

void release_program_read_only_pages() { release_read_only_pages(program_read_only_pages()); }

}  // namespace parsel
