/*
 * Keeps, for each of 32 layers, a bit mask of the layers it meets, and fills the masks from JSON.
 * readContentLayers hands the parsed text to readLayerMatrix, which names the layers first,
 * because the pairs that follow refer to them by name. A FieldError raised on the way leaves as a
 * ContentError that starts with the file's path.
 */
#include "engine/physics/physics.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/io/files.h"
#include "engine/io/printable.h"

namespace engine {

LayerMatrix::LayerMatrix() {
    masks_.fill(kAllLayers);
}

LayerMatrix LayerMatrix::none() {
    LayerMatrix m;
    m.masks_.fill(0);
    return m;
}

// Writes both masks so that meets() answers the same either way round: setMeets(2, 5, true) sets
// bit 5 in masks_[2] and bit 2 in masks_[5]. A number outside 0 to 31 changes nothing.
void LayerMatrix::setMeets(int a, int b, bool meet) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (meet) {
        masks_[a] |= layerMask(b);
        masks_[b] |= layerMask(a);
    } else {
        masks_[a] &= ~layerMask(b);
        masks_[b] &= ~layerMask(a);
    }
}

bool LayerMatrix::meets(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (masks_[a] & layerMask(b)) != 0;
}

void LayerMatrix::setName(int layer, std::string name) {
    if (layer >= 0 && layer <= 31) names_[layer] = std::move(name);
}

// An empty name marks an unnamed layer, so looking up "" gives -1.
int LayerMatrix::layerNamed(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!names_[i].empty() && names_[i] == name) return i;
    return -1;
}

LayerMatrix readLayerMatrix(const Json& json) {
    if (!json.is_object()) throw FieldError("layer matrix: expected an object, found " + jsonTypeName(json));
    for (const auto& [key, value] : json.items())
        if (key != "layers" && key != "meets")
            throw FieldError("layer matrix: unknown member " + quote(key));
    // Starts with nothing meeting, since the pairs below only add bits.
    LayerMatrix m = LayerMatrix::none();
    // Members are read where they are: a copy of a deeply nested one would recurse as deep.
    static const Json noLayers = Json::object(), noMeets = Json::array();
    auto layersAt = json.find("layers");
    const Json& layers = layersAt != json.end() ? *layersAt : noLayers;
    if (!layers.is_object()) throw FieldError("layers: expected an object, found " + jsonTypeName(layers));
    for (const auto& [name, number] : layers.items()) {
        // Compared as 64 bits before narrowing to int; 4294967296 could otherwise pass as layer 0.
        if (!number.is_number_integer() || number.get<int64_t>() < 0 || number.get<int64_t>() > 31)
            throw FieldError("layers." + printable(name) + ": expected a layer number from 0 to 31");
        int layer = number.get<int>();
        // A second name would replace the first, and pairs using the first would then be unknown.
        if (!m.name(layer).empty())
            throw FieldError("layers." + printable(name) + ": layer " + std::to_string(layer) +
                             " is already " + quote(m.name(layer)));
        m.setName(layer, name);
    }
    auto meetsAt = json.find("meets");
    const Json& meets = meetsAt != json.end() ? *meetsAt : noMeets;
    if (!meets.is_array()) throw FieldError("meets: expected a list, found " + jsonTypeName(meets));
    for (size_t i = 0; i < meets.size(); ++i) {
        const Json& pair = meets[i];
        const std::string where = "meets[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw FieldError(where + ": expected two layer names");
        int a = m.layerNamed(pair[0].get<std::string>()), b = m.layerNamed(pair[1].get<std::string>());
        if (a < 0) throw FieldError(where + ": unknown layer " + quote(pair[0].get<std::string>()));
        if (b < 0) throw FieldError(where + ": unknown layer " + quote(pair[1].get<std::string>()));
        // Naming one layer twice lets it meet itself; a repeated or reversed pair changes nothing.
        m.setMeets(a, b, true);
    }
    return m;
}

LayerMatrix readContentLayers(const std::string& contentDir) {
    auto text = readWholeFile(contentDir + "/physics.json");
    // Without the text the default matrix applies, not the empty one that readLayerMatrix starts
    // from.
    if (!text) return {};
    try {
        return readLayerMatrix(parseContentJson(*text, "content/physics.json"));
    } catch (const FieldError& e) {
        throw ContentError(std::string("content/physics.json: ") + e.what());
    }
}

}  // namespace engine
