#include "engine/parsers/markdown_arena.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace parsel {

namespace {

// Each allocation is preceded by its size and where it lives, keeping the
// alignment malloc gives.
struct alignas(16) Header {
  size_t size;
  size_t own_heap_block;  // 1: a big buffer of its own from the heap
};
static_assert(sizeof(Header) == 16);

constexpr size_t kSmallLimit = 16 * 1024;  // larger buffers go to the heap
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kLargestBlock = 2 * 1024 * 1024;

size_t round_up(size_t n) { return (n + 15) & ~size_t{15}; }
Header* header_of(void* p) { return static_cast<Header*>(p) - 1; }

// cmark's own allocator stops the program when memory runs out; an
// exception cannot cross its C frames, so this one does the same.
[[noreturn]] void out_of_memory() {
  std::fputs("The Markdown parser ran out of memory.\n", stderr);
  std::abort();
}

thread_local MarkdownArena* current_arena = nullptr;

// Blocks of finished parses, kept for the thread's next parse: memory fresh
// from the system costs a page fault per page on first touch, as much as
// the parse itself, and the heap would hand it back between parses.
constexpr size_t kKeptBytes = 16 * 1024 * 1024;
struct SpareBlocks {
  std::vector<std::pair<char*, size_t>> blocks;
  size_t bytes = 0;
  ~SpareBlocks() {
    for (auto& b : blocks) std::free(b.first);
  }
};
thread_local SpareBlocks spare;

MarkdownArena& current() {
  if (!current_arena) {
    std::fputs("The Markdown parser allocated outside its arena.\n", stderr);
    std::abort();
  }
  return *current_arena;
}

void* arena_calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) out_of_memory();
  return current().allocate(count * size, true);
}
void* arena_realloc(void* p, size_t size) { return current().reallocate(p, size); }
void arena_free(void* p) { current().release(p); }

cmark_mem arena_mem{arena_calloc, arena_realloc, arena_free};

}  // namespace

MarkdownArena::MarkdownArena() : outer_(current_arena) { current_arena = this; }

MarkdownArena::~MarkdownArena() {
  for (const Block& b : blocks_) {
    if (spare.bytes + b.size <= kKeptBytes) {
      spare.blocks.emplace_back(b.data, b.size);
      spare.bytes += b.size;
    } else {
      std::free(b.data);
    }
  }
  current_arena = outer_;
}

cmark_mem* MarkdownArena::mem() { return &arena_mem; }

void MarkdownArena::add_block(size_t at_least) {
  size_t size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
  size = std::max(size, at_least);
  char* data = nullptr;
  // Spare blocks go out in the order they were kept, so a parse reuses the
  // blocks of the one before in the same sizes.
  for (size_t k = 0; k < spare.blocks.size(); ++k) {
    if (spare.blocks[k].second < size) continue;
    data = spare.blocks[k].first;
    size = spare.blocks[k].second;
    spare.bytes -= size;
    spare.blocks.erase(spare.blocks.begin() + static_cast<std::ptrdiff_t>(k));
    break;
  }
  if (!data) data = static_cast<char*>(std::malloc(size));
  if (!data) out_of_memory();
  blocks_.push_back(Block{data, size});
  next_ = data;
  end_ = data + size;
  last_ = nullptr;
}

void* MarkdownArena::allocate(size_t size, bool zeroed) {
  if (size > kSmallLimit) {
    if (size > SIZE_MAX - sizeof(Header)) out_of_memory();
    auto* h = static_cast<Header*>(zeroed ? std::calloc(1, sizeof(Header) + size) : std::malloc(sizeof(Header) + size));
    if (!h) out_of_memory();
    h->size = size;
    h->own_heap_block = 1;
    return h + 1;
  }
  const size_t total = sizeof(Header) + round_up(size);
  if (static_cast<size_t>(end_ - next_) < total) add_block(total);
  auto* h = reinterpret_cast<Header*>(next_);
  next_ += total;
  last_ = reinterpret_cast<char*>(h);
  h->size = size;
  h->own_heap_block = 0;
  if (zeroed) std::memset(h + 1, 0, size);
  return h + 1;
}

void* MarkdownArena::reallocate(void* p, size_t size) {
  if (!p) return allocate(size, false);
  Header* h = header_of(p);
  if (h->own_heap_block) {
    if (size > SIZE_MAX - sizeof(Header)) out_of_memory();
    auto* moved = static_cast<Header*>(std::realloc(h, sizeof(Header) + size));
    if (!moved) out_of_memory();
    moved->size = size;
    return moved + 1;
  }
  // The newest piece grows (or shrinks) where it stands while its block has room.
  if (reinterpret_cast<char*>(h) == last_ && size <= kSmallLimit &&
      static_cast<size_t>(end_ - last_) >= sizeof(Header) + round_up(size)) {
    next_ = last_ + sizeof(Header) + round_up(size);
    h->size = size;
    return p;
  }
  const size_t keep = std::min(h->size, size);
  void* q = allocate(size, false);
  std::memcpy(q, p, keep);
  release(p);
  return q;
}

void MarkdownArena::release(void* p) {
  if (!p) return;
  Header* h = header_of(p);
  if (h->own_heap_block) {
    std::free(h);
    return;
  }
  // Only the newest piece can be taken back; the rest goes with the arena.
  if (reinterpret_cast<char*>(h) == last_) {
    next_ = last_;
    last_ = nullptr;
  }
}

}  // namespace parsel
