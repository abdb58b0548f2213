#pragma once
// A power-up of the catalogue (a data asset). Only its id so far: the run records and the
// rankings name power-ups by it; the rest of the catalogue entry comes with the power-ups.
#include <string>

namespace game {

struct PowerUp {
    std::string id;
};

}  // namespace game
