#pragma once
// Passes over thousands of scattered objects (every bullet's components and entity) spend
// most of their time waiting for memory. Asking for an object a few steps ahead of its use
// lets those waits overlap. A hint only: a wrong or null address is harmless.
#include <cstddef>

namespace engine {

inline void prefetch(const void* address) {
    __builtin_prefetch(address);
}

// How many items ahead of the one in hand a pass asks for the next level of pointers: far
// enough that a load from main memory on a busy machine lands before its item comes up.
inline constexpr size_t kPrefetchAhead = 16;

}  // namespace engine
