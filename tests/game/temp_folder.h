/*
 * Creates a uniquely named directory on construction, roots an engine::DataFolder in it, and
 * deletes the whole tree on destruction.
 */
#pragma once
// A data folder of its own for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/files.h"

struct TempFolder {
    std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    // Must stay below path: members are initialised in declaration order, and this one reads it.
    engine::DataFolder folder{path};
    ~TempFolder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
