#include "engine/scene/object_arena.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QV_POISON(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#define QV_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#else
#define QV_POISON(address, bytes) ((void)(address), (void)(bytes))
#define QV_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace engine {

namespace {
constexpr std::align_val_t kAlignment{ObjectArena::kLine};
}  // namespace

// A chunk on a boundary of its size, so that one large page can back it.
char* ObjectArena::newChunk() {
    constexpr std::align_val_t alignment{kChunk};
    return static_cast<char*>(::operator new(kChunk, alignment));
}

ObjectArena::~ObjectArena() {
    constexpr std::align_val_t alignment{kChunk};
    for (char* chunk : chunks_) ::operator delete(chunk, alignment);
}

ObjectArena::Block* ObjectArena::take(size_t lines) {
    // An odd number of lines a block: the same field of neighbouring trees (each pass reads
    // one field after another down the pool) then falls in every cache set in turn. With an
    // even count, 24 lines say, they share an eighth of the sets and evict one another,
    // prefetched lines included, before they are read.
    const size_t total = (lines + 1) | 1;
    Block* block = nullptr;
    if (total > kLargestPooled) {
        block = ::new (::operator new(total* kLine, kAlignment)) Block;
    } else if (total < free_.size() && free_[total]) {
        block = free_[total];
        free_[total] = block->nextFree;
        block->nextFree = nullptr;
    } else {
        if (size_t(end_ - next_) < total * kLine) {
            // What is left of the chunk stays unused: trees are small next to it.
            char* chunk = newChunk();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            // A hint: where the system refuses, small pages serve.
            if (chunkBytes_ >= kPlainBytes) madvise(chunk, kChunk, MADV_HUGEPAGE);
#endif
            chunks_.push_back(chunk);
            chunkBytes_ += kChunk;
            next_ = chunk;
            end_ = chunk + kChunk;
            QV_POISON(chunk, kChunk);
        }
        QV_UNPOISON(next_, sizeof(Block));
        block = ::new (next_) Block;
        next_ += total * kLine;
    }
    block->lines = uint32_t(total);
    block->live = 0;
    QV_UNPOISON(block->objects(), lines * kLine);
    return block;
}

void ObjectArena::retire(void* object, size_t bytes) {
    QV_POISON(object, bytes);
}

void ObjectArena::release(Block* block, void* object, size_t bytes) {
    QV_POISON(object, bytes);
    if (--block->live != 0) return;
    const size_t total = block->lines;
    if (total > kLargestPooled) {
        ::operator delete(block, kAlignment);
        return;
    }
    QV_POISON(block->objects(), (total - 1) * kLine);
    if (free_.size() <= total) free_.resize(total + 1, nullptr);
    block->nextFree = free_[total];
    free_[total] = block;
}

}  // namespace engine
