#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "engine/scene/dense_array.h"

namespace engine {
namespace {

struct Wide {
    uint64_t a;
    uint32_t b;
};

void expectSequence(const DenseArray<Wide>& array, size_t n) {
    ASSERT_EQ(array.size(), n);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(array[i].a, i * 7) << i;
        ASSERT_EQ(array[i].b, uint32_t(i ^ 0x5a5a)) << i;
    }
}

// Growing past the heap's part into pages of its own, and remapped again and again, keeps
// every element; copies and moves of a large one keep theirs and free nothing twice.
TEST(DenseArray, KeepsItsElementsAsItGrowsFromTheHeapIntoPagesOfItsOwn) {
    DenseArray<Wide> array;
    constexpr size_t kMany = 300000;  // about 4.8 MB: many remaps past the switch
    for (size_t i = 0; i < kMany; ++i) array.push_back({i * 7, uint32_t(i ^ 0x5a5a)});
    expectSequence(array, kMany);

    DenseArray<Wide> copy = array;
    expectSequence(copy, kMany);
    copy[5].a = 1;
    EXPECT_EQ(array[5].a, 35u);

    DenseArray<Wide> moved = std::move(array);
    expectSequence(moved, kMany);
    EXPECT_TRUE(array.empty());

    // An exact reserve of a large size, then a heap-sized array assigned from a large one.
    DenseArray<Wide> reserved;
    reserved.reserve(kMany);
    for (size_t i = 0; i < kMany; ++i) reserved.push_back({i * 7, uint32_t(i ^ 0x5a5a)});
    expectSequence(reserved, kMany);
    DenseArray<Wide> small;
    small.push_back({1, 2});
    small = reserved;
    expectSequence(small, kMany);
    small = std::move(copy);
    EXPECT_EQ(small[5].a, 1u);
}

}  // namespace
}  // namespace engine
