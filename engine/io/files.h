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

    // A folder another program holds is read, never written: every write fails with
    // `reason`, and nothing is renamed or removed. Callers that would write ask writable()
    // first.
    void setReadOnly(std::string reason) { readOnly_ = std::move(reason); }
    bool writable() const { return readOnly_.empty(); }
    // Whether `fileName` can be written now: the folder takes a new file and the name is free
    // or a plain file. False with the reason in `error` (a folder that is not writable, a
    // folder in the file's place).
    bool canWrite(std::string_view fileName, std::string* error) const;
    // Removes the temporary files that writes cut short left behind, in the folder and its
    // sub-folders; only while no other program writes here (the folder is locked).
    void removeStaleTemporaries() const;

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
    std::string readOnly_;
};

// Holds an advisory lock on a data folder (its file ".lock") from construction to
// destruction, so two programs never write the same files. Not copyable; one per program.
class DataFolderLock {
public:
    enum class State { Held, HeldByAnother, Unavailable };
    explicit DataFolderLock(const DataFolder& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

std::optional<std::string> readWholeFile(const std::string& path);
// Reads a file the user named: nothing, with the reason in `error`, for a folder, a file that
// cannot be opened, or one longer than `maxBytes` (a device such as /dev/zero included).
std::optional<std::string> readUserFile(const std::string& path, size_t maxBytes, std::string* error);
// "64 MB" for 64 << 20: how the limits read in messages.
std::string byteSize(size_t bytes);
bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace engine
