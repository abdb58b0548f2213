/*
 * Copies the game's content, then links three edits by id: the scene's generators name a boss
 * area, which names a stage template, which wraps the frigate.
 */
#include "tests/play/short_stages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/files.h"
#include "tests/play/run_game.h"

namespace fs = std::filesystem;

std::string ShortStagesContent() {
    const std::string dir = freshDataDir() + "/content";
    fs::copy(std::string(QV_SOURCE_DIR) + "/content", dir, fs::copy_options::recursive);
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before the folder is handed back.
    std::ofstream(dir + "/templates/short_stages.json") << R"({"templates": [
        {"id": "short_boss", "position": [0, 12.2], "components": [{"type": "Stage", "enemiesParent": "."}],
         "children": [{"template": "boss_frigate", "components": [{"type": "Aircraft", "maxHP": 20}]}]}
    ]})";
    std::ofstream(dir + "/assets/short_stages.json") << R"({"assets": [
        {"type": "StageArea", "id": "short_boss_area", "stageTemplates": ["@short_boss"],
         "startDelay": 1, "cycle": 10, "endDelay": 0}
    ]})";
    // An unreadable scene becomes empty text, and then all six searches below report a failure.
    std::string scene = engine::readWholeFile(dir + "/scenes/Main.json").value_or("");
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "Stage " + std::to_string(n);
        // Matched as exact text, spacing included: n = 1 looks for {"template":
        // "stage_generator_1"}.
        const std::string from = R"({"template": "stage_generator_)" + std::to_string(n) + R"("})";
        const std::string to = R"({"name": ")" + name +
                               R"(", "components": [{"type": "StageGenerator", "waves": 1, )"
                               R"("stageAreas_boss": ["short_boss_area"]}]})";
        const size_t at = scene.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // EXPECT_NE lets the loop go on, and replace at npos would throw.
        if (at != std::string::npos) scene.replace(at, from.size(), to);
    }
    std::ofstream(dir + "/scenes/Main.json") << scene;
    return dir;
}
