#include "common/allocator_tuning.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>

namespace parsel {

namespace {

// The part of the heap marked for huge pages, [huge_from, huge_to); empty
// when nothing is marked.
std::uintptr_t huge_from = 0, huge_to = 0;

}  // namespace

void tune_allocator_for_large_buffers() {
#if defined(__GLIBC__)
  // Every request is served from the one heap that all threads share, never
  // mapped on its own, and up to 256 MiB freed at the heap's top stays for
  // the next build (a check of 200,000 words frees more than 128 MiB at
  // once, and the next one paid for fresh pages); the heap grows 16 MiB at
  // a time. Setting these also
  // stops the library from moving its thresholds by itself. One heap costs
  // the threads that check a long text's paragraphs a wait for its lock,
  // but with several a long document's buffers land in fresh pages of
  // whichever heap a thread gets, and its build grows faster than its text.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  // The heap's first 192 MiB are taken at once and marked for huge pages:
  // the word data and models take about 64 MiB of them, and the first check
  // of a long text about 50 MiB more. Each fresh 4 KiB page is a fault taken
  // while the heap's lock is held, so a first check that touched thousands of
  // them took two to four times as long as the next one; a few 2 MiB pages
  // cost far less. Pages never touched stay unbacked. The block stays below
  // the trim threshold with the top pad, or freeing it would hand it back.
  constexpr std::size_t kReserve = std::size_t(192) << 20, kHuge = std::size_t(2) << 20;
  if (void* block = std::malloc(kReserve)) {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (at + kHuge - 1) & ~(kHuge - 1), to = (at + kReserve) & ~(kHuge - 1);
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) {
      huge_from = from;
      huge_to = to;
    }
    std::free(block);
  }
#endif
}

void give_back_freed_memory() {
#if defined(__GLIBC__)
  // Unmarked first: the kernel fills a marked range's free pages back in to
  // make whole huge pages of it, which would take back what the trim gives.
  // Pages kept in use stay as they are; later growth uses small pages.
  if (huge_to > huge_from) {
    madvise(reinterpret_cast<void*>(huge_from), huge_to - huge_from, MADV_NOHUGEPAGE);
    huge_from = huge_to = 0;
  }
  malloc_trim(0);
#endif
}

}  // namespace parsel
