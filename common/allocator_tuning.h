// Keeps large buffers (a long document's characters, tokens and annotations)
// in the heap across builds. By default the C library maps every buffer above
// a few megabytes afresh and unmaps it when freed, so each build of a long
// document pays for fresh zeroed pages and construction grows faster than the
// text. Called once at the start of each program, before other threads exist.
#pragma once

namespace parsel {

void tune_allocator_for_large_buffers();

// Hands the heap's free pages back to the system (the ones the tuning above
// keeps for the next build); for a program that has gone quiet.
void give_back_freed_memory();

}  // namespace parsel
