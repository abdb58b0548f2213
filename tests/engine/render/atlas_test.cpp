/*
 * Feeds small JSON recipes and raw images to an atlas, then checks the sprites and page texels
 * that come out. Sprites are looked up by id, and their texture index and coordinates lead to the
 * page image where single texels are read. The tests cover pixel, shape and picture recipes, the
 * errors for bad ones, and how pages fill up and grow. Each test builds its own atlas, because an
 * id can be added only once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/sprites.h"

namespace engine {

TEST(Atlas, PixelAndShapeRecipesRasteriseWithTheirSizesAndPivots) {
    Atlas atlas(256);
    atlas.addRecipesText(R"({ "sprites": {
        "ship": { "kind": "pixels", "pixelsPerUnit": 8, "pivot": [0.5, 0],
                  "palette": { "a": "#ff000080", "b": [0, 1, 0] },
                  "rows": [".a.", "bab"] },
        "orb":  { "kind": "shape", "shape": "circle", "size": [16, 16], "pixelsPerUnit": 16, "radius": 6,
                  "fill": "#fff", "outline": { "color": "#f00", "width": 2 }, "glow": { "color": "#00f", "width": 2 } },
        "star": { "kind": "shape", "shape": "star", "size": [32, 32], "points": 5, "radius": 15, "innerRadius": 6,
                  "fill": "#ff0" }
    } })",
                         "test");
    const Sprite& ship = atlas.get("ship");
    EXPECT_EQ(ship.widthPixels, 3);
    EXPECT_EQ(ship.heightPixels, 2);
    // Size in world units is pixels over pixelsPerUnit: 3 / 8 = 0.375.
    EXPECT_FLOAT_EQ(ship.size().x, 3.0f / 8);
    EXPECT_EQ(ship.pivot, (Vec2{0.5f, 0}));
    // Smoothing belongs to the page, not the sprite, so pixel art and shapes like these cannot
    // share one.
    EXPECT_TRUE(atlas.pages()[ship.texture].smooth == false);
    EXPECT_TRUE(atlas.pages()[atlas.get("orb").texture].smooth);

    // Reads a texel counted from the sprite's top-left corner, y downwards. The page side is a
    // power of two, so multiplying the coordinate back gives a whole number and the cast loses
    // nothing.
    auto texel = [&](const Sprite& s, int x, int y) {
        const auto& page = atlas.pages()[s.texture].image;
        return page.pixel(int(s.u0 * page.width) + x, int(s.v0 * page.height) + y);
    };
    const uint8_t* half = texel(ship, 1, 0);  // premultiplied: red 0.5 at alpha 0.5
    EXPECT_NEAR(half[0], 128, 1);
    EXPECT_NEAR(half[3], 128, 1);
    // A dot in the rows needs no palette entry and stays fully clear.
    EXPECT_EQ(texel(ship, 0, 0)[3], 0);
    const Sprite& orb = atlas.get("orb");
    EXPECT_EQ(texel(orb, 8, 8)[0], 255);  // white fill at the centre
    EXPECT_EQ(texel(orb, 8, 8)[1], 255);
    // The circle's top edge is at y 2 (centre 8, radius 6), so row 3 lies in the 2-pixel outline,
    // row 1 in the glow, and the corner, over 10 pixels from the centre, beyond both.
    EXPECT_EQ(texel(orb, 8, 3)[1], 0);  // red outline just inside the edge
    EXPECT_GT(texel(orb, 8, 3)[0], 200);
    EXPECT_GT(texel(orb, 8, 1)[2], 0);  // blue glow outside it
    EXPECT_EQ(texel(orb, 0, 0)[3], 0);
    const Sprite& star = atlas.get("star");
    EXPECT_EQ(texel(star, 16, 5)[3], 255);  // a point straight up
    // Row 29 is about 13 below the centre, while straight down the star reaches only its inner
    // radius of 6.
    EXPECT_EQ(texel(star, 16, 29)[3], 0);   // between the two lower points
}

TEST(Atlas, PictureLaysEarlierSpritesOverItsBackgroundAtTheirPivots) {
    Atlas atlas(256);
    // The picture's id sorts ahead of the sprites it uses, so recipes must be taken in the order
    // written; going through the keys alphabetically would reach the picture before its layers
    // exist.
    atlas.addRecipesText(R"({ "sprites": {
        "dot":  { "kind": "pixels", "pivot": [0, 0], "palette": { "r": "#f00" }, "rows": ["r"] },
        "bar":  { "kind": "pixels", "pivot": [0.5, 0.5], "palette": { "g": "#0f0", "h": "#00ff0000" },
                  "rows": ["gh"] },
        "a_scene": { "kind": "picture", "size": [8, 6], "background": "#00f",
                   "layers": [ { "sprite": "dot", "at": [1, 1], "scale": 2 },
                               { "sprite": "bar", "at": [6, 4] } ] }
    } })",
                         "test");
    const Sprite& scene = atlas.get("a_scene");
    EXPECT_EQ(scene.widthPixels, 8);
    EXPECT_EQ(scene.heightPixels, 6);
    const auto& page = atlas.pages()[scene.texture].image;
    // (x, y) from the picture's bottom-left.
    auto at = [&](int x, int y) {
        // Image rows run from the top, so y is flipped within the height of 6: y 0 reads row 5.
        return page.pixel(int(scene.u0 * page.width) + x, int(scene.v0 * page.height) + (5 - y));
    };
    auto is = [](const uint8_t* p, int r, int g, int b) { return p[0] == r && p[1] == g && p[2] == b; };
    EXPECT_TRUE(is(at(0, 0), 0, 0, 255));  // background
    // One pixel at scale 2 with its pivot in the corner covers x and y from 1 up to 3, hence these
    // four texels, and (3, 1) is already background.
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
        EXPECT_TRUE(is(at(x, y), 255, 0, 0)) << x << y;
    EXPECT_TRUE(is(at(3, 1), 0, 0, 255));
    // The bar's pivot (its middle) at (6, 4): its green pixel at x 5; its clear one leaves the blue.
    EXPECT_TRUE(is(at(5, 3), 0, 255, 0) || is(at(5, 4), 0, 255, 0));
    // Centred on y 4, the one-pixel bar spans 3.5 to 4.5 and may land on either row, so both rows
    // are checked here as well.
    EXPECT_TRUE(is(at(6, 3), 0, 0, 255) && is(at(6, 4), 0, 0, 255));
}

// For each recipe the error has to name three things: the sprite's id, the field at fault by its
// full path, and the document it came from.
TEST(Atlas, BadRecipesNameTheRecipeAndTheField) {
    struct Case {
        const char* recipe;
        const char* field;
    } cases[] = {
        {R"({"kind": "pixels", "palette": {"a": "#f00"}, "rows": ["aa", "a"]})", "rows"},
        {R"({"kind": "pixels", "palette": {"a": "#f00"}, "rows": ["ax"]})", "rows"},
        {R"({"kind": "pixels", "palette": {"a": "#f0"}, "rows": ["a"]})", "palette.a"},
        {R"({"kind": "shape", "shape": "blob", "size": [8, 8], "fill": "#fff"})", "shape"},
        {R"({"kind": "shape", "shape": "circle", "size": [8, 8], "fill": "#fff"})", "radius"},
        {R"({"kind": "shape", "shape": "ring", "size": [8, 8], "radius": 3, "thickness": 1})", "fill"},
        {R"({"kind": "shape", "shape": "circle", "radius": 3, "fill": "#fff"})", "size"},
        {R"({"kind": "shape", "shape": "circle", "size": [8, 8], "radius": 3, "glow": {"color": "#fff"}})",
         "glow.width"},
        {R"({"kind": "sound"})", "kind"},
        {R"({"kind": "pixels", "pixelsPerUnit": 0, "palette": {}, "rows": ["."]})", "pixelsPerUnit"},
        {R"({"kind": "picture", "size": [8, 8], "layers": [{"sprite": "later"}]})", "layers[0]"},
        {R"({"kind": "picture", "size": [0, 8], "layers": []})", "size"},
        // Numbers past a float's range are refused, not carried on as infinities.
        {R"({"kind": "shape", "shape": "circle", "size": [8, 8], "radius": 1e300, "fill": "#fff"})",
         "radius"},
        {R"({"kind": "shape", "shape": "circle", "size": [1e300, 8], "radius": 3, "fill": "#fff"})", "size"},
        {R"({"kind": "pixels", "palette": {"a": [1e300, 0, 0]}, "rows": ["a"]})", "palette.a"},
    };
    for (const Case& c : cases) {
        // A fresh atlas per case, so that nothing an earlier case left behind, such as the shared
        // id, can cause the error.
        Atlas atlas(64);
        std::string doc = std::string(R"({"sprites": {"bad_one": )") + c.recipe + "}}";
        try {
            atlas.addRecipesText(doc, "art/test.json");
            // Reached only if no error was thrown. The failure is recorded without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.recipe;
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("'bad_one'"), std::string::npos) << what;
            // The quotes are part of the search, so naming only 'palette' does not satisfy a case
            // that expects 'palette.a'.
            EXPECT_NE(what.find(std::string("'") + c.field + "'"), std::string::npos) << what;
            EXPECT_NE(what.find("art/test.json"), std::string::npos) << what;
        }
    }
    Atlas atlas(64);
    std::string one = R"({"sprites": {"dot": {"kind": "pixels", "palette": {"a": "#fff"}, "rows": ["a"]}}})";
    atlas.addRecipesText(one, "a.json");
    EXPECT_THROW(atlas.addRecipesText(one, "b.json"), std::runtime_error);  // the same id twice
    // The JSON library's own parse error is not a runtime_error, so the atlas has to turn it into
    // one for this to pass.
    EXPECT_THROW(atlas.addRecipesText("{ not json", "c.json"), std::runtime_error);
}

TEST(Atlas, FillsPagesAndOpensNewOnes) {
    Atlas atlas(64);
    std::string rows = "[\"" + std::string(28, 'a') + "\"";
    for (int i = 1; i < 28; ++i) rows += ",\"" + std::string(28, 'a') + "\"";
    rows += "]";
    nlohmann::json doc = nlohmann::json::parse(R"({"sprites": {}})");
    for (int i = 0; i < 5; ++i)
        doc["sprites"]["s" + std::to_string(i)] =
            nlohmann::json::parse(R"({"kind": "pixels", "palette": {"a": "#fff"}, "rows": )" + rows + "}");
    atlas.addRecipes(doc);
    // Two squares take 56 of the 64 pixels in each direction and a third would need 84, so the
    // fifth sprite opens the second page.
    EXPECT_EQ(atlas.pages().size(), 2u);  // four 28-pixel squares fit a 64-pixel page
    for (int i = 0; i < 5; ++i) {
        const Sprite& s = atlas.get("s" + std::to_string(i));
        EXPECT_LE(s.u1, 1.0f);
        EXPECT_LE(s.v1, 1.0f);
    }
    // A sprite larger than a page gets a page of its own, the next power of two, and its
    // texture coordinates are of that page.
    Image big(100, 40);
    // Marks the image's last texel, so the copy's bottom-right corner can be recognised on the
    // page.
    big.pixel(99, 39)[3] = 255;
    const Sprite& wide = atlas.addImage("wide", big);
    ASSERT_EQ(atlas.pages().size(), 3u);
    const Image& own = atlas.pages()[wide.texture].image;
    EXPECT_EQ(own.width, 128);
    EXPECT_FLOAT_EQ((wide.u1 - wide.u0) * 128, 100);
    // The end coordinates point just past the sprite, so one less is its last column and row,
    // where the marked texel must be.
    EXPECT_EQ(own.pixel(int(wide.u1 * 128) - 1, int(wide.v1 * 128) - 1)[3], 255);
    // A width equal to the largest page is already refused, so the widest sprite accepted is
    // narrower than that.
    EXPECT_THROW(atlas.addImage("huge", Image(Atlas::kLargestPage, 1)), std::runtime_error);
}

}  // namespace engine
