// The content loader over the game's own types: any set of files gives loaded content or one
// ContentError. An input is files separated by lines "--- NAME" (NAME as under content/, such
// as "templates/a.json" or "physics.json"); text before the first such line is ignored.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "game/core/session.h"
#include "game/registry.h"

namespace {

std::map<std::string, std::string> split(std::string_view text) {
    std::map<std::string, std::string> files;
    std::string* current = nullptr;
    while (!text.empty()) {
        size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
        if (line.starts_with("--- ")) {
            current = &files[std::string(line.substr(4))];
        } else if (current) {
            current->append(line).push_back('\n');
        }
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> files = split({reinterpret_cast<const char*>(data), size});
    game::Session session;
    engine::World world;
    world.setService(&session);
    engine::Assets assets;
    engine::ContentRegistry registry;
    try {
        engine::LayerMatrix layers;
        if (auto physics = files.find("physics.json"); physics != files.end()) {
            try {
                layers = engine::readLayerMatrix(
                    engine::parseContentJson(physics->second, "content/physics.json"));
            } catch (const engine::FieldError&) {
                return 0;
            }
            files.erase(physics);
        }
        engine::registerPhysicsContent(registry, layers);
        game::registerContentTypes(registry);
        engine::Content content(world, registry, assets);
        content.loadDocuments(files);
    } catch (const engine::ContentError&) {
    }
    return 0;
}
