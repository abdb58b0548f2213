/*
 * Writes the renderer's pixels to a four-channel PNG with tightly packed rows; failure returns
 * false and fills error if one is given.
 */
#include <stb_image_write.h>

#include "engine/io/printable.h"
#include "engine/render/render.h"

namespace engine {

bool Renderer::capturePng(const std::string& path, std::string* error) const {
    Image img = readPixels();
    if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
        if (error) *error = "cannot write the PNG file " + quote(path);
        return false;
    }
    return true;
}

}  // namespace engine
