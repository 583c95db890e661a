#include "engine/allocator_tuning.h"

#include <malloc.h>

void tune_allocator_for_large_buffers() {
#if defined(__GLIBC__)
  // Every request is served from the heap, never mapped on its own, and up
  // to 64 MiB freed at the heap's top stays for the next build; the heap
  // grows 16 MiB at a time. Setting these also stops the library from moving
  // its thresholds by itself.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}
