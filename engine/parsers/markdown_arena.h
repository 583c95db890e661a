// The memory of one Markdown parse. cmark-gfm allocates every node, text
// buffer and literal on its own; from the general heap they scatter, and
// freeing the tree walks the heap's lists again. From this arena the small
// pieces lie in allocation order, go back in one step when the arena ends,
// and the thread's next parse reuses the same blocks, still in the cache
// when a long text is parsed piece by piece. Big buffers come from the heap.
//
//   MarkdownArena arena;  // on the parsing thread, for the whole parse
//   cmark_parser* p = cmark_parser_new_with_mem(options, arena.mem());
//   ... parse, walk, cmark_node_free, cmark_parser_free ...
//
// cmark's allocator callbacks carry no context, so the arena makes itself the
// calling thread's current one while it lives; parses on other threads use
// their own. Every node of the parse must be freed before the arena ends.
#pragma once

#include <cstddef>
#include <vector>

struct cmark_mem;

namespace parsel {

class MarkdownArena {
 public:
  MarkdownArena();
  ~MarkdownArena();
  MarkdownArena(const MarkdownArena&) = delete;
  MarkdownArena& operator=(const MarkdownArena&) = delete;

  // The allocator to hand to cmark; it serves the thread's current arena.
  cmark_mem* mem();

  void* allocate(size_t size, bool zeroed);
  void* reallocate(void* p, size_t size);
  void release(void* p);

 private:
  struct Block {
    char* data;
    size_t size;
  };
  void add_block(size_t at_least);

  std::vector<Block> blocks_;
  char* next_ = nullptr;  // the bump pointer inside the newest block
  char* end_ = nullptr;   // the newest block's end
  char* last_ = nullptr;  // the newest small allocation (its header), which can grow or go back in place
  MarkdownArena* outer_;  // the arena this one hides on this thread, restored at its end
};

}  // namespace parsel
