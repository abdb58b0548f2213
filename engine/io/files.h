#pragma once
// The persistent data folder and whole-file access. Every write is atomic: the text goes to
// a temporary file beside the target, is flushed to disk, then renamed over it, so a crash
// or a full disk leaves the previous file whole.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // A folder another program holds (or one a replay plays beside) is read, never written:
    // every write fails with `reason`, and nothing is made, renamed or removed. Callers that
    // would write ask writable() first.
    void setReadOnly(std::string reason) { readOnly_ = std::move(reason); }
    bool writable() const { return readOnly_.empty(); }
    // Why nothing is written here; empty while the folder is writable.
    const std::string& readOnlyReason() const { return readOnly_; }
    // Whether `fileName` can be written now: the folder takes a new file and the name is free
    // or a plain file. False with the reason in `error` (a folder that is not writable, a
    // folder in the file's place).
    bool canWrite(std::string_view fileName, std::string* error) const;
    // Removes the temporary files that writes cut short left behind: "NAME.tmp-XXXXXX" (and
    // "NAME.tmp" of older versions), where NAME is the name of a file the program writes, as
    // one of `written` gives it (fnmatch(3) patterns of names inside the folder: "Save
    // Data.json", "replays/*.qvr"). Only plain files, at the top of the folder and in the
    // sub-folders the patterns name, never deeper: the folder may be a home folder full of
    // other programs' files. Only while no other program writes here (the folder is locked).
    void removeStaleTemporaries(const std::vector<std::string>& written) const;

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
    enum class State {
        Held,           // this program's: it may write the folder
        HeldByAnother,  // another program holds the lock
        // A ".lock" this program cannot open or lock (another user's file, a folder of that
        // name): another program may be writing, so it counts as held by another.
        Unavailable,
        // No ".lock" and the folder takes no new file: no program can write here.
        FolderClosed,
    };
    explicit DataFolderLock(const DataFolder& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    State state() const { return state_; }
    // Why the lock is not this program's when it is Unavailable or FolderClosed, for the log.
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string problem_;
};

std::optional<std::string> readWholeFile(const std::string& path);
// Reads a file the user named: nothing, with the reason in `error`, for a folder, a file that
// cannot be opened, or one longer than `maxBytes` (a device such as /dev/zero included).
std::optional<std::string> readUserFile(const std::string& path, size_t maxBytes, std::string* error);
// "64 MB" for 64 << 20: how the limits read in messages.
std::string byteSize(size_t bytes);
bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace engine
