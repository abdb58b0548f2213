#pragma once
// An array of plain values for the passes over many of them (a swarm's fields, a frame's
// vertices): it grows by realloc, so a large one is remapped rather than copied and
// growing to a hundred thousand never holds the old and the new array at once, and new
// room is left unwritten (the owner writes every element it adds).
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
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
    DenseArray(DenseArray&& o) noexcept : data_(o.data_), size_(o.size_), capacity_(o.capacity_) {
        o.data_ = nullptr;
        o.size_ = o.capacity_ = 0;
    }
    DenseArray& operator=(DenseArray&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
        return *this;
    }
    ~DenseArray() { std::free(data_); }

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
    void grow(size_t n) {
        void* p = std::realloc(data_, n * sizeof(T));
        if (!p) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        capacity_ = n;
    }
    T* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
};

}  // namespace engine
