// Desktop icons: the sprite at the largest whole scale inside its outline, centred.
#include <gtest/gtest.h>

#include "engine/render/icon.h"

using namespace engine;

TEST(Icon, SpriteScaledByWholePixelsCentredAndOutlined) {
    Image sprite(2, 1);  // red, green
    const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
    std::copy_n(red, 4, sprite.pixel(0, 0));
    std::copy_n(green, 4, sprite.pixel(1, 0));
    // A one-pixel outline leaves 14 of 16 pixels: scale 7, so 14 × 7 from (1, 4).
    Image icon = drawIcon(sprite, 16, {.outline = {0, 0, 1, 1}, .outlineWidth = 1.0f / 16});
    ASSERT_EQ(icon.width, 16);
    ASSERT_EQ(icon.height, 16);
    auto at = [&](int x, int y) { return std::vector<uint8_t>(icon.pixel(x, y), icon.pixel(x, y) + 4); };
    const std::vector<uint8_t> r(red, red + 4), g(green, green + 4), blue{0, 0, 255, 255}, clear(4, 0);
    EXPECT_EQ(at(1, 4), r);
    EXPECT_EQ(at(7, 10), r);
    EXPECT_EQ(at(8, 4), g);
    EXPECT_EQ(at(14, 10), g);
    for (auto [x, y] : {std::pair{0, 4}, {15, 10}, {5, 3}, {5, 11}})
        EXPECT_EQ(at(x, y), blue) << x << "," << y;
    for (auto [x, y] : {std::pair{0, 0}, {0, 3}, {15, 12}, {8, 15}})
        EXPECT_EQ(at(x, y), clear) << x << "," << y;
}
