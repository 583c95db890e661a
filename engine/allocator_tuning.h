// Keeps large buffers (a long document's characters, tokens and annotations)
// in the heap across builds. By default the C library maps every buffer above
// a few megabytes afresh and unmaps it when freed, so each build of a long
// document pays for fresh zeroed pages and construction grows faster than the
// text. Called once at the start of each program, before other threads exist.
#pragma once

namespace parsel {

void tune_allocator_for_large_buffers();

}  // namespace parsel
