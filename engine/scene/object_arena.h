#pragma once
// Memory for the entity trees a world clones: one block a tree, its entities and components
// carved from it in clone order, each on a cache line of its own. A pooled bullet (its entity,
// body, collider, bullet, sprite child and sprite renderer) then sits in about twenty
// neighbouring lines, and the pool's bullets side by side, so the frame's passes over them read
// memory in order instead of scattered allocations.
//
// A block goes back once every entity carved from it is destroyed (components go with their
// entity), to a list of free blocks of its size, which the next tree of that size takes: a
// template cloned again and again reuses the same blocks. Blocks come from large chunks held
// until the world goes. Private to the scene module.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The first line of each block: what it is and who still lives in it.
struct ArenaBlock {
    uint32_t lines = 0;  // the block's size, this header included
    uint32_t live = 0;   // entities carved from it and not yet destroyed
    ArenaBlock* nextFree = nullptr;
    char* objects() { return reinterpret_cast<char*>(this) + 64; }
};

class ObjectArena {
public:
    static constexpr size_t kLine = 64;  // bytes; every object starts on one
    using Block = ArenaBlock;

    ObjectArena() = default;
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;
    ~ObjectArena();

    // Bytes rounded up to whole lines.
    static constexpr size_t linesFor(size_t bytes) { return (bytes + kLine - 1) / kLine; }
    // A block with room for `lines` lines of objects (its header comes on top, and a spare line
    // when that makes the whole an odd number of lines), its count of live entities 0.
    Block* take(size_t lines);
    // An entity of the block was destroyed (`object` and `bytes` its memory, now unused); the
    // last one gives the block back.
    void release(Block* block, void* object, size_t bytes);
    // Marks the memory of an object destroyed inside a live block as unused, so that the
    // address sanitizer reports a use after its end; nothing otherwise.
    static void retire(void* object, size_t bytes);

    size_t chunkBytes() const { return chunkBytes_; }  // held from the system, for tests

private:
    // Chunks are one large page each (2 MB, on a boundary of their size). Past the first
    // kPlainBytes of them (a scene's usual trees, where a large page's unused part would be
    // resident for nothing) the system is asked to back them with large pages: tens of
    // thousands of bullets spread over tens of megabytes otherwise miss the address cache on
    // nearly every object a pass reads.
    static constexpr size_t kChunk = size_t(2) << 20;
    static constexpr size_t kPlainBytes = size_t(16) << 20;
    static char* newChunk();
    static constexpr size_t kLargestPooled = 1024;  // lines; larger blocks go straight to the heap
    std::vector<char*> chunks_;
    char* next_ = nullptr;  // free room in the newest chunk
    char* end_ = nullptr;
    size_t chunkBytes_ = 0;
    std::vector<Block*> free_;  // by size in lines: a list through Block::nextFree
};

}  // namespace engine
