// The program's heap with a fixed budget, standing in for the PC's free
// memory, so that "the largest free block" is a real, testable figure.
#pragma once

#include <cstddef>

namespace platform {

constexpr std::size_t DEFAULT_HEAP_BYTES = 400 * 1024;

std::size_t heap_max_avail();       // the largest block heap_get can supply now
void* heap_get(std::size_t bytes);  // nullptr when the budget does not allow it
void heap_release(void* block, std::size_t bytes);
void set_heap_limit(std::size_t bytes);  // budget in bytes, counting what is in use
std::size_t heap_in_use();

}  // namespace platform
