/*
 * Builds time-stamped names beside a file and uses them in two ways: a file that cannot be read is
 * renamed out of the way, and a text already read is written out as a copy. Both names come from
 * CorruptFileName, so stamp and extension are laid out alike. A failed rename or write is returned
 * as an empty name.
 */
#include "game/persistence/corrupt_file.h"

#include <cstdio>
#include <filesystem>

#include "engine/io/log.h"
#include "engine/io/printable.h"

namespace game {

std::string CorruptFileName(std::string_view fileName, std::time_t when, int attempt) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Only the last dot splits the name: "a.b.json" gives the stem "a.b" and the extension
    // ".json". A name without a dot is all stem, and nothing follows the stamp.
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
    // The time is read once, so the attempts differ only in their suffix: a second bad file within
    // the same second gets "-2". The search stops at "-99".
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

std::string KeepCopyAsFound(const engine::DataFolder& folder, std::string_view fileName,
                            const std::string& text, std::string* error, bool* alreadyKept) {
    namespace fs = std::filesystem;
    std::string name = CorruptFileName(fileName, std::time(nullptr));
    name.replace(name.find(".corrupt-"), 9, ".as-found-");
    // Cut just before the stamp, 10 being the length of ".as-found-", so copies kept at any
    // earlier time match too.
    const std::string prefix = name.substr(0, name.find(".as-found-") + 10);
    std::error_code ec;
    // The error code ends the loop where the plain iterator would throw; a folder that cannot be
    // listed just leads to a new copy.
    for (auto it = fs::directory_iterator(folder.path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string found = it->path().filename().string();
        if (found.starts_with(prefix) && folder.read(found) == text) {
            if (alreadyKept) *alreadyKept = true;
            return found;
        }
    }
    if (alreadyKept) *alreadyKept = false;
    if (!folder.write(name, text, error)) return {};
    return name;
}

}  // namespace game
