/*
 * Names and saves F12 captures: a timestamped name is made unique against the files already in the
 * data folder, its directory is created, and the renderer writes the PNG.
 */
#include "engine/app/screenshots.h"

#include <filesystem>

#include "engine/io/files.h"
#include "engine/render/render.h"

namespace engine {

std::string screenshotName(const std::string& app, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return "screenshots/" + app + "-" + stamp + ".png";
}

std::string saveScreenshot(const Renderer& renderer, const DataFolder& folder, const std::string& app,
                           std::string* error) {
    if (!folder.writable()) {
        if (error) *error = folder.readOnlyReason();
        return {};
    }
    std::string name = screenshotName(app, std::time(nullptr));
    const std::string stem = name.substr(0, name.size() - 4);
    // The stem is the name without its four-character ".png", so a second shot in the same second
    // becomes "stem-2.png" and a third "stem-3.png".
    for (int n = 2; folder.exists(name); ++n) name = stem + "-" + std::to_string(n) + ".png";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder.pathOf(name)).parent_path(), ec);
    if (!renderer.capturePng(folder.pathOf(name), error)) return {};
    return name;
}

}  // namespace engine
