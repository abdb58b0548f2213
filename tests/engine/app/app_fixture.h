#pragma once
// The program over a content folder of one empty scene, with a data folder of its own: what
// the program does around any game (windows, screenshots, settings), without one.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/io/log.h"
#include "tests/png_size.h"

struct AppFixture {
    std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-app-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a mutable string, and each fixture
        // gets a folder of its own.
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    std::string data = (root / "data").string();
    engine::AppDefinition definition{.firstScene = "Blank"};
    engine::AppOptions options;
    // A log for what a test calls itself (readWindowSettings(folder, app.messages)), and what
    // it took; the program writes to a log of its own (Application::log()).
    engine::Log messages;
    std::vector<std::pair<engine::LogKind, std::string>> log;
    int subscription = messages.subscribe(
        [this](engine::LogKind kind, std::string_view m) { log.emplace_back(kind, std::string(m)); });

    AppFixture() {
        std::filesystem::create_directories(root / "content" / "scenes");
        std::ofstream(root / "content" / "scenes" / "Blank.json") << R"({"entities": []})";
        options.contentDir = (root / "content").string();
        options.dataDir = data;
    }
    ~AppFixture() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::unique_ptr<engine::Application> start() {
        return std::make_unique<engine::Application>(definition, options, "test");
    }
    std::string script(const std::string& text) {
        std::string path = (root / "input.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    bool warned(const std::string& part) const {
        for (const auto& [kind, message] : log)
            if (kind == engine::LogKind::Warning && message.find(part) != std::string::npos) return true;
        return false;
    }
};
