// What game code may include. The folders of game/ form a stack: a file of a folder includes
// only its own folder and the folders below it, in headers and sources alike; files directly
// in game/ (the composition root) may include every folder. Of the engine, game code includes
// only the public headers. docs/code-map.md says what each folder holds and why each header
// is public; keep the two tables here in step with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/game/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Bottom to top.
const std::vector<std::string> kLayers = {"persistence", "core",    "presentation", "projectiles",
                                          "player",      "enemies", "powerups",     "hud",
                                          "services",    "title",   "sandbox"};

const std::set<std::string> kPublicEngineHeaders = {
    "engine/scene/scene.h",       "engine/scene/sequence.h",
    "engine/scene/random.h",      "engine/scene/fields.h",
    "engine/scene/state_hash.h",  "engine/scene/math.h",
    "engine/scene/prefetch.h",    "engine/scene/swarm.h",
    "engine/physics/physics.h",
    "engine/render/render.h",     "engine/render/camera.h",
    "engine/render/text.h",       "engine/render/components.h",
    "engine/render/sprites.h",    "engine/audio/audio.h",
    "engine/input/input.h",       "engine/ui/ui.h",
    "engine/io/files.h",          "engine/io/log.h",
    "engine/io/app_services.h",   "engine/io/json_nesting.h",
    "engine/io/printable.h",      "engine/content/content.h",
    "engine/app/app.h",           "engine/app/replay.h",
    "engine/app/replay_viewer.h", "engine/app/notices.h",
    "engine/net/http_client.h",
};

struct Include {
    std::string file;  // relative to the source root: "game/core/session.h"
    int line = 0;
    std::string path;  // as written between the quotes
    std::string where() const { return file + ":" + std::to_string(line) + " includes " + path; }
};

// Every #include "..." of every file under `root`/game, in file order (files sorted by path).
std::vector<Include> GameIncludes(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root / "game"))
        if (e.is_regular_file() && e.path().filename() != "CMakeLists.txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Include> out;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            size_t at = text.find_first_not_of(" \t");
            if (at == std::string::npos || text[at] != '#') continue;
            at = text.find_first_not_of(" \t", at + 1);
            if (at == std::string::npos || text.compare(at, 7, "include") != 0) continue;
            const size_t open = text.find('"', at + 7), close = text.find('"', open + 1);
            if (open == std::string::npos || close == std::string::npos) continue;  // <...>
            out.push_back(
                {fs::relative(file, root).generic_string(), line, text.substr(open + 1, close - open - 1)});
        }
    }
    return out;
}

// "core" for "game/core/session.h"; empty for a file directly in game/.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find('/', 5);
    return slash == std::string::npos ? std::string() : path.substr(5, slash - 5);
}

// One line per include that goes to a folder not below its file's, and per file in a folder
// the order does not name.
std::vector<std::string> LayerViolations(const std::vector<Include>& includes,
                                         const std::vector<std::string>& layers) {
    auto rank = [&](const std::string& folder) {
        return std::find(layers.begin(), layers.end(), folder) - layers.begin();
    };
    const auto unknown = static_cast<std::ptrdiff_t>(layers.size());
    std::vector<std::string> out;
    std::set<std::string> unplaced;
    for (const Include& inc : includes) {
        const std::string from = FolderOf(inc.file);
        if (from.empty()) continue;  // the composition root
        if (rank(from) == unknown) {
            if (unplaced.insert(inc.file).second)
                out.push_back(inc.file + " is in game/" + from + "/, which the layer order does not name");
            continue;
        }
        if (!inc.path.starts_with("game/")) continue;
        const std::string to = FolderOf(inc.path);
        if (to == from) continue;
        if (to.empty())
            out.push_back(inc.where() + ", a file of the composition root, above every folder");
        else if (rank(to) == unknown)
            out.push_back(inc.where() + ", in game/" + to + "/, which the layer order does not name");
        else if (rank(to) > rank(from))
            out.push_back(inc.where() + ": " + to + " is above " + from);
    }
    return out;
}

// One line per include of an engine header that is not public.
std::vector<std::string> EngineHeaderViolations(const std::vector<Include>& includes,
                                                const std::set<std::string>& publicHeaders) {
    std::vector<std::string> out;
    for (const Include& inc : includes)
        if (inc.path.starts_with("engine/") && !publicHeaders.contains(inc.path))
            out.push_back(inc.where() + ", which is not a public engine header");
    return out;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

}  // namespace

TEST(GameLayers, EveryFolderIncludesOnlyItselfAndTheFoldersBelowIt) {
    const std::vector<Include> includes = GameIncludes(QV_SOURCE_DIR);
    // A wrong root would read nothing and pass: the game has hundreds of its own includes.
    const auto own = std::count_if(includes.begin(), includes.end(),
                                   [](const Include& i) { return i.path.starts_with("game/"); });
    ASSERT_GT(own, 500);
    const std::vector<std::string> violations = LayerViolations(includes, kLayers);
    EXPECT_TRUE(violations.empty()) << Lines(violations);
}

TEST(GameLayers, GameCodeIncludesOnlyThePublicEngineHeaders) {
    const std::vector<Include> includes = GameIncludes(QV_SOURCE_DIR);
    const auto engine = std::count_if(includes.begin(), includes.end(),
                                      [](const Include& i) { return i.path.starts_with("engine/"); });
    ASSERT_GT(engine, 100);
    const std::vector<std::string> violations = EngineHeaderViolations(includes, kPublicEngineHeaders);
    EXPECT_TRUE(violations.empty()) << Lines(violations);
}

// The checks on a small tree of their own: each fault named by its file, line and include.
TEST(GameLayers, TheChecksNameTheFileTheLineAndTheInclude) {
    TempFolder root;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"game/low/a.h", "#pragma once\n#include <vector>\n#include \"game/low/b.h\"\n"},
        {"game/low/b.h", "#pragma once\n  #  include \"game/high/c.h\"  // up\n"},
        {"game/low/d.cpp", "#include \"game/registry.h\"\n// #include \"game/high/c.h\"\n"},
        {"game/high/c.h", "#include \"game/low/a.h\"\n#include \"game/stray/e.h\"\n"},
        {"game/high/f.cpp",
         "#include \"engine/scene/scene.h\"\n\n#include \"engine/scene/world_internals.h\"\n"},
        {"game/stray/e.h", "#include \"game/low/a.h\"\n#include \"game/high/c.h\"\n"},
        {"game/main.cpp", "#include \"game/high/c.h\"\n#include \"engine/app/application.h\"\n"},
        {"game/CMakeLists.txt", "#include \"game/high/c.h\"\n"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((fs::path(root.path) / name).parent_path());
        std::ofstream(fs::path(root.path) / name) << text;
    }
    const std::vector<Include> includes = GameIncludes(root.path);

    const std::vector<std::string> layers = {
        "game/high/c.h:2 includes game/stray/e.h, in game/stray/, which the layer order does not name",
        "game/low/b.h:2 includes game/high/c.h: high is above low",
        "game/low/d.cpp:1 includes game/registry.h, a file of the composition root, above every folder",
        "game/stray/e.h is in game/stray/, which the layer order does not name",
    };
    EXPECT_EQ(LayerViolations(includes, {"low", "high"}), layers);

    const std::vector<std::string> engine = {
        "game/high/f.cpp:3 includes engine/scene/world_internals.h, which is not a public engine header",
        "game/main.cpp:2 includes engine/app/application.h, which is not a public engine header",
    };
    EXPECT_EQ(EngineHeaderViolations(includes, {"engine/scene/scene.h"}), engine);
}
