#pragma once
// An array of plain values for the passes over many of them (a swarm's fields, a frame's
// vertices). A small one lives on the heap and grows by realloc; a large one (kMappedBytes
// and up) has pages of its own and grows by remapping them, never by copying, so growing to
// a hundred thousand never holds the old and the new array at once, and the room it keeps
// to grow into costs no memory until it is written. (The heap's realloc would remap only
// blocks above its own threshold, which moves up as the program frees large blocks.) New
// room is left unwritten (the owner writes every element it adds).
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class DenseArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    DenseArray() = default;
    // A copy holds only the elements (a kept frame's draw list is drawn again from one).
    DenseArray(const DenseArray& o) { *this = o; }
    DenseArray& operator=(const DenseArray& o) {
        if (this == &o) return *this;
        reserve(o.size_);
        if (o.size_) std::memcpy(static_cast<void*>(data_), o.data_, o.size_ * sizeof(T));
        size_ = o.size_;
        return *this;
    }
    DenseArray(DenseArray&& o) noexcept
        : data_(o.data_), size_(o.size_), capacity_(o.capacity_), mapped_(o.mapped_) {
        o.data_ = nullptr;
        o.size_ = o.capacity_ = 0;
        o.mapped_ = false;
    }
    DenseArray& operator=(DenseArray&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
        std::swap(mapped_, o.mapped_);
        return *this;
    }
    ~DenseArray() { release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& back() { return data_[size_ - 1]; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    void reserve(size_t n) {
        if (n > capacity_) grow(n);
    }
    // Size n; elements past the old size are left unwritten.
    void resize(size_t n) {
        reserve(n);
        size_ = n;
    }
    void push_back(const T& v) {
        if (size_ == capacity_) grow(capacity_ < 16 ? 16 : capacity_ * 2);
        data_[size_++] = v;
    }
    void clear() { size_ = 0; }

private:
    static constexpr size_t kMappedBytes = size_t(64) << 10;
    static constexpr size_t kPage = 4096;

    void grow(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes) {
            void* p = std::realloc(data_, bytes);
            if (!p) throw std::bad_alloc();
            data_ = static_cast<T*>(p);
            capacity_ = n;
            return;
        }
        const size_t pages = (bytes + kPage - 1) / kPage * kPage;
        void* p;
        if (mapped_) {
            p = mremap(data_, capacity_ * sizeof(T), pages, MREMAP_MAYMOVE);
        } else {
            p = mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED && size_) std::memcpy(p, static_cast<const void*>(data_), size_ * sizeof(T));
        }
        if (p == MAP_FAILED) throw std::bad_alloc();
        if (!mapped_) std::free(data_);
        data_ = static_cast<T*>(p);
        // The whole of the last page is room too; capacity_ * sizeof(T) stays within the mapping.
        capacity_ = pages / sizeof(T);
        mapped_ = true;
    }
    void release() {
        if (mapped_)
            munmap(data_, capacity_ * sizeof(T));
        else
            std::free(data_);
    }
    T* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool mapped_ = false;
};

}  // namespace engine
