#include "game/persistence/corrupt_file.h"

#include <cstdio>

#include "engine/io/log.h"
#include "engine/io/printable.h"

namespace game {

std::string CorruptFileName(std::string_view fileName, std::time_t when, int attempt) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    size_t dot = fileName.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "..." + string.
    std::string name(stem);
    name.append(".corrupt-").append(stamp);
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    name.append(extension);
    return name;
}

std::string KeepCorruptFileAside(const engine::DataFolder& folder, std::string_view fileName,
                                 std::string_view reason, engine::Log& log) {
    std::time_t now = std::time(nullptr);
    std::string aside = CorruptFileName(fileName, now);
    for (int attempt = 2; folder.exists(aside) && attempt < 100; ++attempt)
        aside = CorruptFileName(fileName, now, attempt);
    std::string what("\"");
    // The reason may quote what the parser read: outside bytes.
    what.append(fileName)
        .append("\" cannot be read (")
        .append(engine::printable(reason, engine::kMaxLongChars))
        .append(")");
    if (!folder.rename(fileName, aside)) {
        log.error(what + " and cannot be moved aside; starting fresh");
        return {};
    }
    log.warning(what + "; kept as \"" + aside + "\", starting fresh");
    return aside;
}

}  // namespace game
