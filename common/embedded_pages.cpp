#include "common/embedded_pages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace parsel {

void release_embedded_pages(std::string_view bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
  // Only pages wholly inside: the ones at the ends may hold other data.
  const std::uintptr_t from = (at + page - 1) & ~(page - 1), to = (at + bytes.size()) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace parsel
