#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/render/sprites.h"

namespace engine {

namespace {
constexpr int kGutter = 2;  // pixels between regions, filled by edge extrusion against bleeding
}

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
    }
    auto ready = [this](const nlohmann::json& r) {
        if (!r.contains("layers") || !r["layers"].is_array()) return true;  // its error comes with it
        for (const auto& layer : r["layers"])
            if (layer.is_object() && layer.contains("sprite") && layer["sprite"].is_string() &&
                !find(layer["sprite"].get<std::string>()))
                return false;
        return true;
    };
    while (!pictures.empty()) {
        auto next =
            std::find_if(pictures.begin(), pictures.end(), [&](const auto& p) { return ready(*p.second); });
        if (next == pictures.end()) next = pictures.begin();  // names a sprite nobody makes: its error
        SpriteDef def;
        Image image = rasteriseRecipe(next->first, *next->second, def, this);
        addImage(next->first, image, def);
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

Atlas::Page& Atlas::pageWithRoom(int w, int h, bool smooth, int& x, int& y) {
    for (Page& p : pages_) {
        if (p.smooth != smooth) continue;
        const int size = p.image.width;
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
    // Copy with a one-pixel border extruded from the edges.
    for (int py = -1; py <= image.height; ++py)
        for (int px = -1; px <= image.width; ++px) {
            int sx = std::clamp(px, 0, image.width - 1), sy = std::clamp(py, 0, image.height - 1);
            const uint8_t* s = image.pixel(sx, sy);
            uint8_t* d = page.image.pixel(x + px, y + py);
            std::copy(s, s + 4, d);
        }
    ++page.revision;

    Sprite& s = sprites_.emplace_back();
    s.id = std::move(id);
    s.texture = uint32_t(&page - pages_.data());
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
