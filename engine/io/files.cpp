/*
 * Keeps the game's files in one folder and reads or replaces them whole. DataFolder turns names
 * into paths and checks its read-only reason before it changes a file, then leaves the bytes to
 * readWholeFile and writeFileAtomically. The temporary names are shared by three places:
 * writeFileAtomically makes them, canWrite probes with one, and removeStaleTemporaries recognises
 * leftovers by them. That clean-up belongs after DataFolderLock reports Held, since it would also
 * delete a temporary file another program is still writing.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

std::string defaultDataFolder(std::string_view app) {
    // A variable that is set but empty counts as unset. Without a usable HOME the folder is
    // relative to the current directory: "./.local/share/<app>".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / app).string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / app).string();
}

bool DataFolder::ensureExists() const {
    std::error_code ec;
    fs::create_directories(path_, ec);
    // The folder itself is asked, because create_directories also returns false when it was
    // already there.
    return fs::is_directory(path_, ec);
}

std::string DataFolder::pathOf(std::string_view fileName) const {
    return (fs::path(path_) / fileName).string();
}

bool DataFolder::exists(std::string_view fileName) const {
    std::error_code ec;
    return fs::is_regular_file(pathOf(fileName), ec);
}

std::optional<std::string> DataFolder::read(std::string_view fileName) const {
    return readWholeFile(pathOf(fileName));
}

bool DataFolder::write(std::string_view fileName, std::string_view text, std::string* error) const {
    // The reason doubles as the flag, so setReadOnly with an empty string leaves the folder
    // writable.
    if (!readOnly_.empty()) {
        if (error) *error = readOnly_;
        return false;
    }
    std::error_code ec;
    // Taken from the full path, so for "replays/x.qvr" this is the "replays" sub-folder and not
    // just the data folder.
    fs::path folder = fs::path(pathOf(fileName)).parent_path();
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "cannot create folder " + folder.string();
        return false;
    }
    return writeFileAtomically(pathOf(fileName), text, error);
}

bool DataFolder::remove(std::string_view fileName) const {
    if (!readOnly_.empty()) return false;
    std::error_code ec;
    return fs::remove(pathOf(fileName), ec);
}

bool DataFolder::rename(std::string_view from, std::string_view to) const {
    if (!readOnly_.empty()) return false;
    std::error_code ec;
    fs::rename(pathOf(from), pathOf(to), ec);
    return !ec;
}

namespace {

// What writeFileAtomically names its temporary files: the target's name, ".tmp-" and six
// letters mkstemp picks.
constexpr std::string_view kTemporaryMark = ".tmp-";

bool isTemporaryName(const std::string& name) {
    // For "save.json.tmp-a1B2c3" the mark is found at 9 of 20 characters, and the 11 left are its
    // 5 plus the 6 random letters.
    size_t at = name.rfind(kTemporaryMark);
    // Older versions wrote "NAME.tmp" for every write.
    return (at != std::string::npos && name.size() - at == kTemporaryMark.size() + 6) ||
           name.ends_with(".tmp");
}

}  // namespace

bool DataFolder::canWrite(std::string_view fileName, std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!readOnly_.empty()) return fail(readOnly_);
    std::error_code ec;
    fs::path target = pathOf(fileName);
    if (fs::is_directory(target, ec)) return fail("\"" + target.string() + "\" is a folder, not a file");
    // symlink_status looks at the link itself and is_regular_file at what it points to. A link to
    // a missing file is therefore refused, while a free name passes on to the probe.
    if (fs::exists(fs::symlink_status(target, ec)) && !fs::is_regular_file(target, ec))
        return fail("\"" + target.string() + "\" is not a plain file");
    // A probe made and removed the way a write makes its temporary file.
    std::string probe = target.string() + std::string(kTemporaryMark) + "XXXXXX";
    // mkostemp writes the letters it picked over the X's in `probe`, so the unlink below gets the
    // real name.
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return fail("the folder \"" + path_ + "\" takes no new files: " + std::strerror(errno));
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void DataFolder::removeStaleTemporaries() const {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // `ec` steers the walk and ends it on an error. Separate codes for the file's kind and its
        // removal let the walk go on past a file that cannot be examined or deleted.
        std::error_code kind;
        if (it->is_regular_file(kind) && isTemporaryName(it->path().filename().string())) {
            std::error_code gone;
            fs::remove(it->path(), gone);
        }
    }
}

DataFolderLock::DataFolderLock(const DataFolder& folder) {
    fd_ = ::open(folder.pathOf(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock lives as long as the
    // open descriptor, so the destructor's close releases it, and so does the end of the process;
    // the ".lock" file stays behind and means nothing by itself.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    // errno must be read before the close, which may change it.
    state_ = errno == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string byteSize(size_t bytes) {
    // A larger unit is used only when it divides evenly, so no limit is rounded in a message: 3 <<
    // 20 gives "3 MB", 1536 * 1024 gives "1536 KB" and 1500 gives "1500 bytes".
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> readUserFile(const std::string& path, size_t maxBytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat info {};
    // Opening a folder for reading succeeds, so it has to be recognised here for a clear message.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail("it is a folder, not a file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            return fail(std::strerror(saved));
        }
        if (n == 0) break;
        // Tested before the append, so `text` never grows past the limit and an endless device
        // stops the loop. A file of exactly `maxBytes` is accepted.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("it is larger than " + byteSize(maxBytes));
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // For an empty file this sets the fail bit on `text`, but the test below looks at `in`, so the
    // result is an empty string and not nullopt.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::string temp = path + std::string(kTemporaryMark) + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a temporary file beside " + path);
    // mkostemp makes the file private; the saved file keeps the rights it always had.
    ::fchmod(fd, 0644);
    const char* data = text.data();
    size_t left = text.size();
    // write may take fewer bytes than asked, so the loop moves on by what was taken; empty text
    // skips it and leaves an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            // close and unlink may change errno, and `fail` builds its message from it.
            errno = saved;
            return fail("cannot write " + temp);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot flush " + temp);
    }
    // The temporary file is in the target's folder, hence on the same file system, where rename
    // swaps the name in one step: a reader finds the old text or the new, never a part.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace " + path);
    }
    // The rename lives in the folder's own data: without this a power cut can bring back
    // the old file.
    std::string folder = fs::path(path).parent_path().string();
    // A bare file name has no parent path, so "." is opened. The new file is already in place, so
    // a failure here does not change the result.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
