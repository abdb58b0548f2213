/*
 * Turns a JSON document into one printable line by cleaning its texts recursively and then dumping
 * it without indentation.
 */
#include "engine/app/summary_line.h"

#include "engine/io/printable.h"

namespace engine {

nlohmann::json withValidTexts(nlohmann::json doc) {
    if (doc.is_string()) return validUtf8(doc.get_ref<const std::string&>());
    if (doc.is_array()) {
        for (nlohmann::json& item : doc) item = withValidTexts(std::move(item));
        return doc;
    }
    if (!doc.is_object()) return doc;
    // An object is rebuilt, not edited as an array is, because its keys may change too.
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : doc.items()) out[validUtf8(key)] = withValidTexts(std::move(value));
    return out;
}

std::string summaryLine(const nlohmann::json& summary) {
    return withValidTexts(summary).dump();
}

}  // namespace engine
