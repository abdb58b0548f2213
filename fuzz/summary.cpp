// The summary line and the messages around it: texts from outside in any bytes (a replay's file
// name and program line, a notice quoting a folder name, a member the game adds) always give
// one line of JSON that reads back, with texts that were UTF-8 as they were; and printable()
// gives valid UTF-8 without control bytes, within its length.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/summary_line.h"
#include "engine/io/printable.h"

namespace {

// The input's texts, cut at each zero byte.
std::vector<std::string> texts(std::string_view data) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = data.find('\0'); at != std::string_view::npos; at = data.find('\0', start)) {
        out.emplace_back(data.substr(start, at - start));
        start = at + 1;
    }
    out.emplace_back(data.substr(start));
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = engine::utf8SequenceLength(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void checkPrintable(const std::string& text) {
    constexpr size_t kMax = 20;
    const std::string shown = engine::printable(text, kMax);
    if (!isValidUtf8(shown) || shown.size() > kMax + 3) std::abort();
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        const bool c1 = byte == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7f || c1) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = texts(std::string_view(reinterpret_cast<const char*>(data), size));
    // A summary shaped like the program's: texts as values, in lists and nested objects, and
    // as the keys of members.
    nlohmann::json summary{{"frames", 1}, {"replay", {{"file", pieces[0]}, {"recordedBy", pieces.back()}}}};
    nlohmann::json notices = nlohmann::json::array();
    for (const std::string& piece : pieces) {
        notices.push_back(piece);
        summary["members"][piece] = {{"text", piece}};
        checkPrintable(piece);
    }
    summary["notices"] = std::move(notices);

    const std::string line = engine::summaryLine(summary);  // throws: a fault
    if (line.find('\n') != std::string::npos) std::abort();
    const nlohmann::json back = nlohmann::json::parse(line);  // throws: a fault
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (back["notices"][i] != engine::validUtf8(piece)) std::abort();
        if (isValidUtf8(piece) && back["members"].find(piece) == back["members"].end()) std::abort();
    }
    return 0;
}
