#pragma once
// The persistent data folder and whole-file access. Every write is atomic: the text goes to
// a temporary file beside the target, is flushed to disk, then renamed over it, so a crash
// or a full disk leaves the previous file whole.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
std::string defaultDataFolder(std::string_view app);

class DataFolder {
public:
    explicit DataFolder(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // Creates the folder (and parents) when missing; false when it cannot.
    bool ensureExists() const;
    std::string pathOf(std::string_view fileName) const;

    bool exists(std::string_view fileName) const;
    std::optional<std::string> read(std::string_view fileName) const;
    // False (and the old file untouched) when the write fails; `error` says why. A name may
    // have folders in front ("replays/x.qvr"); they are made when missing.
    bool write(std::string_view fileName, std::string_view text, std::string* error = nullptr) const;
    bool remove(std::string_view fileName) const;
    // Renames a file inside the folder (used to keep a damaged file aside).
    bool rename(std::string_view from, std::string_view to) const;

private:
    std::string path_;
};

std::optional<std::string> readWholeFile(const std::string& path);
bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace engine
