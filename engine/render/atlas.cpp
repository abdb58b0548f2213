/*
 * Turns JSON recipes into sprite images, packs them on square texture pages and repaints them in
 * place when a variant set is chosen. Each rasterised recipe goes to addImage, which finds room,
 * copies the pixels and records the sprite's UV rectangle. The recipe text is kept, so addVariants
 * can try a patch against it and useVariant can draw the result later; sprites must therefore be
 * added before the variants that patch them. Pictures, which are made of other sprites, are
 * handled after the plain ones.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/render/sprites.h"

namespace engine {

namespace {

constexpr int kGutter = 2;  // pixels between regions, filled by edge extrusion against bleeding

// Copies `image` to (x, y) of `page` with a one-pixel border extruded from its edges.
void blit(Image& page, int x, int y, const Image& image) {
    // The loops run one pixel past each side and clamping repeats the nearest edge: for an image 4
    // pixels wide, px -1 reads column 0 and px 4 reads column 3. The image must not be empty, and
    // x and y must be at least 1.
    for (int py = -1; py <= image.height; ++py)
        for (int px = -1; px <= image.width; ++px) {
            int sx = std::clamp(px, 0, image.width - 1), sy = std::clamp(py, 0, image.height - 1);
            const uint8_t* s = image.pixel(sx, sy);
            uint8_t* d = page.pixel(x + px, y + py);
            std::copy(s, s + 4, d);
        }
}

// The object test comes first because value() throws on other JSON types; a recipe without a kind
// is no picture.
bool isPictureRecipe(const nlohmann::json& r) {
    return r.is_object() && r.value("kind", "") == "picture";
}

// The sprite ids a picture's layers name.
std::vector<std::string> layerSprites(const nlohmann::json& picture) {
    std::vector<std::string> ids;
    if (auto layers = picture.find("layers"); layers != picture.end() && layers->is_array())
        for (const auto& layer : *layers)
            if (layer.is_object() && layer.contains("sprite") && layer["sprite"].is_string())
                ids.push_back(layer["sprite"].get<std::string>());
    return ids;
}

}  // namespace

Atlas::Atlas(int pageSize) : pageSize_(pageSize) {}

void Atlas::addRecipes(const nlohmann::json& document) {
    if (!document.is_object() || !document.contains("sprites") || !document["sprites"].is_object())
        throw std::runtime_error("art document: field 'sprites' must be an object of recipes by id");
    // Pictures last, each once the sprites it is made of exist (ids do not keep their order).
    auto isPicture = [](const nlohmann::json& r) {
        return r.is_object() && r.value("kind", "") == "picture";
    };
    std::vector<std::pair<std::string, const nlohmann::json*>> pictures;
    for (const auto& [id, recipe] : document["sprites"].items()) {
        if (isPicture(recipe)) {
            pictures.emplace_back(id, &recipe);
            continue;
        }
        SpriteDef def;
        Image image = rasteriseRecipe(id, recipe, def, this);
        addImage(id, image, def);
        recipes_[id] = recipe.dump();
    }
    auto ready = [this](const nlohmann::json& r) {
        if (!r.contains("layers") || !r["layers"].is_array()) return true;  // its error comes with it
        for (const auto& layer : r["layers"])
            if (layer.is_object() && layer.contains("sprite") && layer["sprite"].is_string() &&
                !find(layer["sprite"].get<std::string>()))
                return false;
        return true;
    };
    // Each pass draws one picture. If A names B and B names only plain sprites, B is drawn first
    // and A becomes ready on a later pass. Two pictures that name each other are never ready and
    // reach the fallback below.
    while (!pictures.empty()) {
        auto next =
            std::find_if(pictures.begin(), pictures.end(), [&](const auto& p) { return ready(*p.second); });
        if (next == pictures.end()) next = pictures.begin();  // names a sprite nobody makes: its error
        SpriteDef def;
        Image image = rasteriseRecipe(next->first, *next->second, def, this);
        addImage(next->first, image, def);
        recipes_[next->first] = next->second->dump();
        // Keeps the drawing order, which useVariant follows to repaint a picture made of pictures
        // after them.
        pictures_.push_back(next->first);
        pictures.erase(next);
    }
}

void Atlas::addRecipesText(std::string_view text, std::string_view source) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string(source) + ": " + e.what());
    }
    try {
        addRecipes(doc);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(source) + ": " + e.what());
    }
}

// Takes the first page of the same filtering with room on its current shelf or the next, else adds
// a page. The space is reserved at once. Adding a page may move the others, so use the returned
// reference before the next call.
Atlas::Page& Atlas::pageWithRoom(int w, int h, bool smooth, int& x, int& y) {
    for (Page& p : pages_) {
        if (p.smooth != smooth) continue;
        const int size = p.image.width;
        // On a 64-pixel page with shelfX 40, a width of 30 needs 72, so the shelf is closed; with
        // shelfY 2 and shelfHeight 16 the next one starts at 20.
        if (p.shelfX + w + kGutter > size) {  // next shelf
            p.shelfY += p.shelfHeight + kGutter;
            p.shelfX = kGutter;
            p.shelfHeight = 0;
        }
        if (p.shelfY + h + kGutter <= size && p.shelfX + w + kGutter <= size) {
            x = p.shelfX;
            y = p.shelfY;
            p.shelfX += w + kGutter;
            p.shelfHeight = std::max(p.shelfHeight, h);
            return p;
        }
    }
    // A large image gets a larger page: 300 pixels need 304 with gutters, so a page size of 256
    // doubles to 512.
    int size = pageSize_;
    while (size < w + 2 * kGutter || size < h + 2 * kGutter) size *= 2;
    Page& p = pages_.emplace_back();
    p.image = Image(size, size);
    p.smooth = smooth;
    p.shelfX = kGutter + w + kGutter;
    p.shelfY = kGutter;
    p.shelfHeight = h;
    x = kGutter;
    y = kGutter;
    return p;
}

// The checks run before a page is touched, so a rejected image leaves the atlas unchanged.
const Sprite& Atlas::addImage(std::string id, const Image& image, const SpriteDef& def) {
    if (byId_.count(id)) throw std::runtime_error("art recipe '" + id + "': id already defined");
    const int largest = std::max(pageSize_, kLargestPage);
    if (image.width <= 0 || image.height <= 0 || image.width + 2 * kGutter > largest ||
        image.height + 2 * kGutter > largest)
        throw std::runtime_error("art recipe '" + id + "': field 'size': does not fit an atlas page");
    if (def.pixelsPerUnit <= 0)
        throw std::runtime_error("art recipe '" + id + "': field 'pixelsPerUnit' must be above 0");
    int x = 0, y = 0;
    Page& page = pageWithRoom(image.width, image.height, def.smooth, x, y);
    blit(page.image, x, y, image);
    ++page.revision;

    // byId_ keeps this element's address, so sprites_ must not move its elements as it grows.
    Sprite& s = sprites_.emplace_back();
    s.id = std::move(id);
    s.texture = uint32_t(&page - pages_.data());
    // Pages are square, so one factor serves both axes. The extruded border stays outside the
    // rectangle: x 2 and width 30 on a 512 page give u0 2/512 and u1 32/512.
    float inv = 1.0f / float(page.image.width);
    s.u0 = x * inv;
    s.v0 = y * inv;
    s.u1 = (x + image.width) * inv;
    s.v1 = (y + image.height) * inv;
    s.widthPixels = image.width;
    s.heightPixels = image.height;
    s.pixelsPerUnit = def.pixelsPerUnit;
    s.pivot = def.pivot;
    byId_[s.id] = &s;
    return s;
}

// Patches the base recipe, so sets do not build on each other; without a patch for the id the base
// comes back as it is. In a merge patch a null removes a field and an array replaces the old one
// whole.
nlohmann::json Atlas::recipeIn(const std::string& id, std::string_view set) const {
    nlohmann::json recipe = nlohmann::json::parse(recipes_.at(id));
    if (auto found = variants_.find(set); found != variants_.end())
        if (auto patch = found->second.find(id); patch != found->second.end())
            recipe.merge_patch(nlohmann::json::parse(patch->second));
    return recipe;
}

// With draw false this is a full trial that rasterises and checks but leaves the page alone, which
// lets addVariants reject a bad patch early.
void Atlas::redraw(const std::string& id, const nlohmann::json& recipe, bool draw) {
    const Sprite& sprite = get(id);
    Page& page = pages_[sprite.texture];
    SpriteDef def;
    Image image = rasteriseRecipe(id, recipe, def, this);
    auto fail = [&](const char* field, const std::string& problem) {
        throw std::runtime_error("art recipe '" + id + "': field '" + field + "': " + problem);
    };
    // The sprite's rectangle on the page is fixed: a larger image would overrun its neighbours and
    // a smaller one would leave old pixels behind.
    if (image.width != sprite.widthPixels || image.height != sprite.heightPixels)
        fail("size", "a variant keeps the sprite's size of " + std::to_string(sprite.widthPixels) + " x " +
                         std::to_string(sprite.heightPixels) + " pixels");
    if (def.pixelsPerUnit != sprite.pixelsPerUnit) fail("pixelsPerUnit", "a variant keeps the sprite's");
    if (def.pivot.x != sprite.pivot.x || def.pivot.y != sprite.pivot.y)
        fail("pivot", "a variant keeps the sprite's");
    if (def.smooth != page.smooth) fail("filter", "a variant keeps the sprite's");
    if (!draw) return;
    // Recovers the pixel corner from the UVs; it rounds because a float product just under 2 would
    // truncate to 1.
    const int x = static_cast<int>(std::lround(sprite.u0 * static_cast<float>(page.image.width)));
    const int y = static_cast<int>(std::lround(sprite.v0 * static_cast<float>(page.image.width)));
    blit(page.image, x, y, image);
    ++page.revision;
}

void Atlas::addVariants(const nlohmann::json& document) {
    if (!document.is_object() || !document.contains("variants") || !document["variants"].is_object())
        throw std::runtime_error("field 'variants' must be an object of sets by name");
    for (const auto& [name, set] : document["variants"].items()) {
        if (name.empty()) throw std::runtime_error("variants: a set needs a name");
        if (!set.is_object())
            throw std::runtime_error("variant '" + name + "': must be an object of patches by sprite id");
        for (const auto& [id, patch] : set.items()) {
            const std::string where = "variant '" + name + "': ";
            if (!recipes_.count(id)) throw std::runtime_error(where + "no sprite '" + id + "' before it");
            if (!patch.is_object())
                throw std::runtime_error(where + "sprite '" + id + "': must be an object");
            nlohmann::json recipe = nlohmann::json::parse(recipes_.at(id));
            recipe.merge_patch(patch);
            try {
                redraw(id, recipe, false);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(where + e.what());
            }
            // Stored only after the trial succeeded; a later patch for the same set and sprite
            // replaces this one.
            variants_[name][id] = patch.dump();
        }
    }
}

// An unknown set returns false and changes nothing; an empty name goes back to the base recipes.
bool Atlas::useVariant(std::string_view name) {
    if (!name.empty() && !hasVariant(name)) return false;
    if (name == variant_) return true;
    // Whatever any set patches is drawn again, so nothing of the set before is left.
    std::set<std::string> patched;
    for (const auto& [set, patches] : variants_)
        for (const auto& [id, patch] : patches) patched.insert(id);
    std::set<std::string> redrawn;
    // If the old set patches a tree and the new one only a ship, both are repainted, the tree from
    // its base recipe.
    for (const std::string& id : patched)
        if (!isPictureRecipe(nlohmann::json::parse(recipes_.at(id)))) {
            redraw(id, recipeIn(id, name), true);
            redrawn.insert(id);
        }
    // Pictures in the order they were made, each after the sprites it is made of.
    for (const std::string& id : pictures_) {
        const nlohmann::json recipe = recipeIn(id, name);
        const std::vector<std::string> layers = layerSprites(recipe);
        // redrawn also collects pictures, so a change passes from a sprite to a picture of it, and
        // on to a picture of that picture.
        const bool stale =
            patched.count(id) > 0 || std::any_of(layers.begin(), layers.end(),
                                                 [&](const std::string& s) { return redrawn.count(s) > 0; });
        if (!stale) continue;
        redraw(id, recipe, true);
        redrawn.insert(id);
    }
    variant_ = std::string(name);
    return true;
}

const Sprite* Atlas::find(std::string_view id) const {
    auto it = byId_.find(std::string(id));
    return it == byId_.end() ? nullptr : it->second;
}

const Sprite& Atlas::get(std::string_view id) const {
    const Sprite* s = find(id);
    if (!s) throw std::runtime_error("no sprite '" + std::string(id) + "'");
    return *s;
}

}  // namespace engine
