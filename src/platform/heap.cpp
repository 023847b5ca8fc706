/*
 * Counts the bytes handed out against a budget; block sizes are not stored, so heap_release relies
 * on the caller's figure.
 */
#include "platform/heap.h"

#include <cstdlib>

namespace platform {
namespace {

std::size_t budget = DEFAULT_HEAP_BYTES;
std::size_t in_use = 0;

}  // namespace

std::size_t heap_max_avail() { return in_use >= budget ? 0 : budget - in_use; }

void* heap_get(std::size_t bytes) {
  if (bytes > heap_max_avail()) return nullptr;
  // A zero-byte request still asks for one byte, since malloc(0) may return null.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block) in_use += bytes;
  return block;
}

void heap_release(void* block, std::size_t bytes) {
  if (!block) return;
  std::free(block);
  in_use = bytes > in_use ? 0 : in_use - bytes;
}

void set_heap_limit(std::size_t bytes) { budget = bytes; }

std::size_t heap_in_use() { return in_use; }

}  // namespace platform
