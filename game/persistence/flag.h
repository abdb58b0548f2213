#pragma once
// A named switch of the save record (one per power-up ever collected).
#include <string>

namespace game {

struct Flag {
    Flag(std::string k, bool v) : key(std::move(k)), value(v) {}
    std::string key;
    bool value = false;

    bool operator==(const Flag&) const = default;
};

}  // namespace game
