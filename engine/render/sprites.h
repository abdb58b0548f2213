#pragma once
// Sprites and the atlases that hold them. Art recipes (engine/render/art-format.md) are
// rasterised on the CPU at load and packed into a few RGBA pages; the renderer uploads the
// pages. Nothing here needs a GL context, so game tests can resolve sprites headless.
#include <cstdint>
#include <deque>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

// RGBA, 8 bits a channel, premultiplied alpha, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// A region of an atlas page. Sizes in world units are pixels / pixelsPerUnit.
struct Sprite {
    std::string id;
    uint32_t texture = 0;                  // atlas page index
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // region on the page, v0 the top edge
    int widthPixels = 0, heightPixels = 0;
    float pixelsPerUnit = 16;
    Vec2 pivot{0.5f, 0.5f};  // 0..1 across the sprite from its bottom-left corner
    Vec2 size() const { return {widthPixels / pixelsPerUnit, heightPixels / pixelsPerUnit}; }
};

struct SpriteDef {
    float pixelsPerUnit = 16;
    Vec2 pivot{0.5f, 0.5f};
    bool smooth = false;  // linear filtering (shapes); pixel art stays nearest
};

class Atlas {
public:
    // Pages are pageSize pixels square; a sprite too large for one gets a page of its own,
    // the smallest power of two it fits, up to kLargestPage. The game's art fills a few
    // pages of 512 (a larger size mostly holds empty texels, twice: here and in the driver).
    static constexpr int kLargestPage = 2048;
    explicit Atlas(int pageSize = 512);

    // Rasterises every recipe of an art document ({"sprites": {id: recipe, ...}}).
    // Throws std::runtime_error naming the recipe id and the field at fault.
    void addRecipes(const nlohmann::json& document);
    // Parses text with comments allowed, then addRecipes; `source` names it in errors.
    void addRecipesText(std::string_view text, std::string_view source);
    // Adds a finished image (premultiplied RGBA); a duplicate id throws.
    const Sprite& addImage(std::string id, const Image& image, const SpriteDef& def = {});

    const Sprite* find(std::string_view id) const;
    const Sprite& get(std::string_view id) const;  // throws std::runtime_error if absent
    size_t spriteCount() const { return sprites_.size(); }

    // ---- Variants: other looks of some sprites, one set at a time (a colour palette) ----
    // {"variants": {"Name": {"sprite_id": {patch}, ...}, ...}}: a set patches the recipes of
    // sprites added before (a JSON merge patch over each, RFC 7386), and may change colours and
    // shapes but not a sprite's size, pivot, pixels per unit or filter. Every patch is
    // rasterised here, so a bad one throws std::runtime_error naming the set, the sprite and the
    // field; a set of a name already added takes the new patches too.
    void addVariants(const nlohmann::json& document);
    // Draws every sprite a set patches as the set `name` has it (as its own recipe where that
    // set leaves it alone; every one as its own for an empty name), and every picture made of
    // such sprites again, in place: each Sprite keeps its region, and the pages that changed are
    // uploaded again. False, and nothing changed, for a name no set has.
    bool useVariant(std::string_view name);
    // The set in use; empty for the sprites' own looks.
    const std::string& variant() const { return variant_; }
    bool hasVariant(std::string_view name) const { return variants_.count(name) > 0; }

    struct Page {
        Image image;
        bool smooth = false;
        uint32_t revision = 0;  // bumped by every change, so the renderer re-uploads it
        int shelfX = 1, shelfY = 1, shelfHeight = 0;
    };
    const std::vector<Page>& pages() const { return pages_; }

private:
    Page& pageWithRoom(int w, int h, bool smooth, int& x, int& y);
    // The recipe of `id` with the patch of set `set` over it (none: its own).
    nlohmann::json recipeIn(const std::string& id, std::string_view set) const;
    // Rasterises `recipe` for the sprite `id` and checks it fits the sprite's region; with
    // `draw`, copies it there.
    void redraw(const std::string& id, const nlohmann::json& recipe, bool draw);

    int pageSize_;
    std::vector<Page> pages_;
    std::deque<Sprite> sprites_;  // stable addresses: draw commands hold Sprite pointers
    std::unordered_map<std::string, const Sprite*> byId_;
    // What variants need: every recipe as text, by id, the pictures in the order they were
    // made, and the sets' patches as text, by set and sprite id.
    std::unordered_map<std::string, std::string> recipes_;
    std::vector<std::string> pictures_;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> variants_;
    std::string variant_;
};

// Rasterises one recipe (the value under its id); `id` names it in errors. A picture is made
// of sprites already in `sources`.
Image rasteriseRecipe(const std::string& id, const nlohmann::json& recipe, SpriteDef& def,
                      const Atlas* sources = nullptr);
// A colour as recipes write it ("#rgb", "#rrggbbaa", "transparent", [r, g, b(, a)]); throws
// std::runtime_error naming `id` and `field`.
Color recipeColor(const nlohmann::json& value, const std::string& id, const std::string& field);

}  // namespace engine
