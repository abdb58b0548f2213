/*
 * Turns the `formation` entry of an entity description into ordinary child entries, so later
 * stages see only a list of children. ExpandFormation takes one formation or a list of them,
 * Expand checks each one and writes its children, and Shape works out where they stand. Bad
 * content throws a FieldError that names the key, with the list index in front when there is a
 * list. A shared counter keeps the generated names distinct across the formations of one entity.
 */
#include "game/enemies/formation.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/io/printable.h"
#include "engine/scene/random.h"

namespace game {

namespace {

using engine::FieldError;
using engine::Json;
using engine::Vec2;

// Limits of the code: the enemies one formation may place, and the tries a scattered one
// makes for a free spot.
constexpr int kMaxCount = 64;
// Bounds the search, which could otherwise run forever in an area too small for the spacing.
constexpr int kScatterTries = 64;
// The format's defaults, for a formation that leaves them out (its own values are content):
// spacing in world units, and where a sweep enters when `at` gives no edge, just outside the
// view's side.
constexpr float kDefaultSpacing = 1.5f;
constexpr float kSweepEdge = 6.5f;
// Degrees: an enemy's up axis pointing down the screen.
constexpr float kFacingDown = 180;

// A missing key gives the fallback, but a key of the wrong type throws instead of being replaced
// quietly.
float Number(const Json& f, const char* key, float fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (!it->is_number())
        throw FieldError(std::string(key) + ": expected a number, found " + engine::jsonTypeName(*it));
    try {
        return engine::numberAs<float>(*it);  // past a float's range the cast is undefined
    } catch (const FieldError& e) {
        throw FieldError(std::string(key) + ": " + e.what());
    }
}

Vec2 Pair(const Json& f, const char* key, Vec2 fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw FieldError(std::string(key) + ": expected [x, y]");
    try {
        return {engine::numberAs<float>((*it)[0]), engine::numberAs<float>((*it)[1])};
    } catch (const FieldError& e) {
        throw FieldError(std::string(key) + ": " + e.what());
    }
}

// Where one enemy stands, in world units, and its rotation in degrees.
struct Placed {
    Vec2 position;
    float rotation;
};

std::vector<Placed> Shape(const Json& f, const std::string& shape, int count) {
    const float spacing = Number(f, "spacing", kDefaultSpacing);
    if (spacing < 0) throw FieldError("spacing: expected 0 or more");
    const Vec2 at = Pair(f, "at", {0, 11.5f});
    // Remembered apart from the value, because a sweep has its own default rotation and must know
    // whether the content gave one.
    const bool turned = f.contains("rotation");
    const float rotation = Number(f, "rotation", kFacingDown);
    std::vector<Placed> out;
    auto place = [&](Vec2 p) { out.push_back({p, rotation}); };
    // Half the index range, which centres a line or an arc on `at`: four enemies at spacing 1.5
    // stand at -2.25, -0.75, 0.75 and 2.25.
    const float mid = static_cast<float>(count - 1) / 2;
    if (shape == "line") {
        for (int i = 0; i < count; ++i) place({at.x + (static_cast<float>(i) - mid) * spacing, at.y});
    } else if (shape == "column") {
        for (int i = 0; i < count; ++i) place({at.x, at.y + static_cast<float>(i) * spacing});
    } else if (shape == "v") {
        for (int i = 0; i < count; ++i) {
            // Integer division pairs the enemies up: 0 is the tip, 1 and 2 are rank 1, 3 and 4
            // rank 2. Odd ones go left and even ones right, each rank higher up than the last, so
            // an even count leaves the left arm one longer.
            const float rank = static_cast<float>((i + 1) / 2);
            const float side = i % 2 == 1 ? -1.0f : 1.0f;
            place({at.x + side * rank * spacing, at.y + rank * spacing});
        }
    } else if (shape == "arc" || shape == "circle") {
        const float radius = Number(f, "radius", 3);
        if (!(radius > 0)) throw FieldError("radius: expected a number above 0");
        if (shape == "arc") {
            // Spacing is measured along the curve: 1.5 on a radius of 3 gives half a radian.
            const float step = spacing / radius;  // radians between neighbours
            // The centre lies above `at`, so the middle of the arc is its lowest point and the
            // ends curl upwards.
            const Vec2 centre = at + Vec2{0, radius};
            for (int i = 0; i < count; ++i) {
                const float a = (static_cast<float>(i) - mid) * step;
                place(centre + Vec2{radius * std::sin(a), -radius * std::cos(a)});
            }
        } else {
            for (int i = 0; i < count; ++i) {
                // Starts at the top and goes clockwise: four enemies stand at the top, right,
                // bottom and left. The count alone sets the gaps, so spacing has no effect here.
                const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(count);
                place(at + Vec2{radius * std::sin(a), radius * std::cos(a)});
            }
        }
    } else if (shape == "sweep") {
        const auto side = f.find("side");
        if (side == f.end() || !side->is_string() || (*side != "left" && *side != "right"))
            throw FieldError("side: expected \"left\" or \"right\"");
        const float s = *side == "left" ? -1.0f : 1.0f;
        // Only the distance of `at.x` counts, as `side` supplies the sign. From the left with the
        // defaults, the enemies wait at -6.5, -8, -9.5 and so on, entering one after another.
        const float edge = f.contains("at") ? std::fabs(at.x) : kSweepEdge;
        const float across = turned ? rotation : (s < 0 ? -90.0f : 90.0f);
        for (int i = 0; i < count; ++i)
            out.push_back({{s * (edge + static_cast<float>(i) * spacing), at.y}, across});
    } else if (shape == "scattered") {
        const Vec2 area = Pair(f, "area", {8, 3});
        if (area.x < 0 || area.y < 0) throw FieldError("area: expected a width and height of 0 or more");
        const float seed = Number(f, "seed", 1);
        // The generator is local and seeded from the content, so the same formation comes out the
        // same way on every load. The seed loses its fraction: 1.9 acts as 1.
        engine::Random random(static_cast<uint32_t>(seed));
        for (int i = 0; i < count; ++i) {
            Vec2 p;
            for (int attempt = 0; attempt < kScatterTries; ++attempt) {
                // Braces fix the order of the two draws, x before y; in a call with parentheses
                // the order would be left to the compiler, and so would the layout. The area is a
                // full width and height, so 8 by 3 reaches 4 to each side and 1.5 up and down.
                p = at + Vec2{random.range(-area.x / 2, area.x / 2), random.range(-area.y / 2, area.y / 2)};
                bool clear = true;
                for (const Placed& other : out)
                    clear = clear && engine::distance(other.position, p) >= spacing;
                if (clear) break;
            }
            // After the last failed try the final spot is used even if it is too close, so the
            // formation always has its full count.
            place(p);
        }
    } else {
        throw FieldError("shape: unknown shape \"" + shape +
                         "\" (line, column, v, arc, circle, sweep or scattered)");
    }
    return out;
}

// `numbers` counts each enemy's instances across the entity's formations, for unique names.
void Expand(const Json& f, Json& children, std::map<std::string, int>& numbers) {
    static const std::set<std::string> keys{"shape",  "enemy", "count", "spacing", "at",        "rotation",
                                            "radius", "side",  "area",  "seed",    "components"};
    if (!f.is_object()) throw FieldError("expected a formation object");
    // A misspelt key is an error, not a silent default. A known key that the chosen shape doesn't
    // use is accepted.
    for (auto it = f.begin(); it != f.end(); ++it)
        if (!keys.count(it.key())) throw FieldError("unknown key " + engine::quote(it.key()));
    const auto enemy = f.find("enemy");
    if (enemy == f.end() || !enemy->is_string() || enemy->get<std::string>().empty())
        throw FieldError("enemy: expected an enemy template id");
    const auto count = f.find("count");
    // The range is tested on 64 bits before the count is narrowed to int, so a huge number can't
    // wrap into a valid one.
    if (count == f.end() || !count->is_number_integer() || count->get<int64_t>() < 1 ||
        count->get<int64_t>() > kMaxCount)
        throw FieldError("count: expected a whole number from 1 to " + std::to_string(kMaxCount));
    const auto shape = f.find("shape");
    if (shape == f.end() || !shape->is_string()) throw FieldError("shape: expected a shape name");
    const auto overrides = f.find("components");
    if (overrides != f.end() && !overrides->is_array()) throw FieldError("components: expected a list");

    const std::string id = enemy->get<std::string>();
    // A reference into the shared map, so a second formation of the same enemy carries on
    // counting: after "x 0" to "x 2" comes "x 3".
    int& n = numbers[id];
    for (const Placed& p : Shape(f, shape->get<std::string>(), count->get<int>())) {
        Json child{{"template", id},
                   {"name", id + " " + std::to_string(n++)},
                   {"position", Json::array({p.position.x, p.position.y})},
                   {"rotation", p.rotation}};
        // Every enemy gets its own copy of the same overrides.
        if (overrides != f.end()) child["components"] = *overrides;
        children.push_back(std::move(child));
    }
}

}  // namespace

// Works on a copy, so the input stays whole if an error is thrown. The caller must have checked
// that the key is there, since `at` throws the JSON library's own exception for a missing one.
Json ExpandFormation(const Json& entity) {
    Json out = entity;
    out.erase("formation");
    // Children already written in the content keep their place at the front, and the formation's
    // are added after them.
    Json children = out.contains("children") ? out["children"] : Json::array();
    if (!children.is_array()) throw FieldError("children: expected a list");
    const Json& formation = entity.at("formation");
    std::map<std::string, int> numbers;
    if (formation.is_array()) {
        for (size_t i = 0; i < formation.size(); ++i) {
            try {
                Expand(formation[i], children, numbers);
            } catch (const FieldError& e) {
                // Puts the index in front, so a bad count in the third formation reads "[2]:
                // count: ...".
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    } else {
        Expand(formation, children, numbers);
    }
    out["children"] = std::move(children);
    return out;
}

}  // namespace game
