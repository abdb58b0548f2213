// Draws the desktop icon at one size from the game's own art; the build runs it for every size
// it installs:
//   quorvane_icon CONTENT_DIR RECIPE SIZE OUT.png
// RECIPE (desktop/icon.json) names the art file under CONTENT_DIR, the sprite and the outline.
#include <stb_image_write.h>

#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/content/content.h"
#include "engine/io/files.h"
#include "engine/render/icon.h"

namespace {

// Throws when the file cannot be read, so callers get parsed JSON or an exception that ends the
// run in main.
engine::Json readJson(const std::string& path) {
    std::optional<std::string> text = engine::readWholeFile(path);
    if (!text) throw std::runtime_error(path + ": cannot be read");
    return engine::parseContentJson(*text, path);
}

// Premultiplied colours as PNG keeps them: straight alpha.
void unpremultiply(engine::Image& image) {
    // Steps one RGBA pixel at a time; reading i + 3 relies on the buffer length being a multiple
    // of four.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        uint8_t a = image.rgba[i + 3];
        // Fully transparent pixels are skipped, which avoids dividing by zero. With alpha 128, a
        // stored 64 becomes 64 * 255 / 128 = 127, while 130 would give 258 and is capped at 255.
        for (size_t c = 0; c < 3 && a > 0; ++c)
            image.rgba[i + c] = uint8_t(std::min(255, image.rgba[i + c] * 255 / a));
    }
}

void makeIcon(const std::string& contentDir, const std::string& recipePath, int size,
              const std::string& out) {
    const engine::Json recipe = readJson(recipePath);
    const std::string art = recipe.at("art").get<std::string>(), id = recipe.at("sprite").get<std::string>();
    const engine::Json sprites = readJson(contentDir + "/" + art).at("sprites");
    // Checked first because [] on a const Json does not report a missing key, unlike at().
    if (!sprites.contains(id))
        throw std::runtime_error(recipePath + ": \"" + art + "\" has no sprite \"" + id + "\"");
    engine::SpriteDef def;
    const engine::Image sprite = engine::rasteriseRecipe(id, sprites[id], def);
    engine::IconStyle style;
    // The outline is optional, but once present it must have a color; a missing width keeps the
    // IconStyle default.
    if (recipe.contains("outline")) {
        const engine::Json& outline = recipe["outline"];
        style.outline = engine::recipeColor(outline.at("color"), recipePath, "outline.color");
        style.outlineWidth = outline.value("width", style.outlineWidth);
    }
    engine::Image icon = engine::drawIcon(sprite, size, style);
    unpremultiply(icon);
    // The row stride of size * 4 needs icon to be size by size pixels with no padding between
    // rows. A zero return means failure.
    if (!stbi_write_png(out.c_str(), size, size, 4, icon.rgba.data(), size * 4))
        throw std::runtime_error(out + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    // The argument count is tested first, so argv[3] exists when it is parsed. Text that is not a
    // number, or overflows int, sets ec and is rejected before the range test.
    if (argc != 5 ||
        std::from_chars(argv[3], argv[3] + std::char_traits<char>::length(argv[3]), size).ec != std::errc() ||
        size < 16 || size > 1024) {
        std::cerr << "usage: quorvane_icon CONTENT_DIR RECIPE SIZE OUT.png (SIZE 16 to 1024)\n";
        return 2;
    }
    // Failures thrown by makeIcon end here as one message and a nonzero exit status, which a
    // calling build can detect.
    try {
        makeIcon(argv[1], argv[2], size, argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "quorvane_icon: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
