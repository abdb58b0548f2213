/*
 * Reads and writes the program's files, mostly within one data folder. DataFolder turns file names
 * into paths and passes them to the free functions; a save goes to a temporary file beside its
 * target, which is then renamed over it. A write cut short can leave that temporary behind, and
 * removeStaleTemporaries knows it by the name pattern writeFileAtomically uses. While readOnly_
 * holds a reason, write, remove and rename change nothing. DataFolderLock lets programs that share
 * a folder tell whether another one holds it.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/io/printable.h"

namespace engine {

namespace fs = std::filesystem;

// An unset or empty variable counts as missing. For the app "demo", XDG_DATA_HOME=/d gives
// /d/demo, else HOME=/h gives /h/.local/share/demo, and with neither the path starts at the
// working directory.
std::string defaultDataFolder(std::string_view app) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / app).string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / app).string();
}

bool DataFolder::ensureExists() const {
    std::error_code ec;
    // The outcome is judged by is_directory below, because create_directories also returns false
    // when the folder was already there.
    fs::create_directories(path_, ec);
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
    if (!readOnly_.empty()) {
        if (error) *error = readOnly_;
        return false;
    }
    std::error_code ec;
    fs::path folder = fs::path(pathOf(fileName)).parent_path();
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "cannot create the folder " + quote(folder.string(), kMaxLongChars);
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
// letters or digits mkstemp picks.
constexpr std::string_view kTemporaryMark = ".tmp-";
// Has to equal the number of X in the templates of canWrite and writeFileAtomically.
constexpr size_t kTemporaryLetters = 6;
// Older versions wrote "NAME.tmp" for every write.
constexpr std::string_view kOldTemporaryMark = ".tmp";

bool isMkstempLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The name of the file a temporary was written for ("Save Data.json" for
// "Save Data.json.tmp-a1B2c3"), or nothing for a name that is not a temporary's.
std::optional<std::string> temporaryTarget(const std::string& name) {
    // Index where the last six characters start. For "a.json.tmp-a1B2c3", 17 long, it is 11; the
    // mark fills 6 to 10 and the target is the first 6 characters. A name shorter than six gives 0
    // and fails the test below.
    const size_t letters = name.size() - std::min(name.size(), kTemporaryLetters);
    if (letters >= kTemporaryMark.size() &&
        std::string_view(name).substr(letters - kTemporaryMark.size(), kTemporaryMark.size()) ==
            kTemporaryMark &&
        std::all_of(name.begin() + static_cast<long>(letters), name.end(), isMkstempLetter))
        return name.substr(0, letters - kTemporaryMark.size());
    if (name.size() > kOldTemporaryMark.size() && name.ends_with(kOldTemporaryMark))
        return name.substr(0, name.size() - kOldTemporaryMark.size());
    return std::nullopt;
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
    if (fs::is_directory(target, ec))
        return fail(quote(target.string(), kMaxLongChars) + " is a folder, not a file");
    // symlink_status looks at the link itself and is_regular_file at what it leads to, so a link
    // to nowhere is refused while a link to a plain file passes.
    if (fs::exists(fs::symlink_status(target, ec)) && !fs::is_regular_file(target, ec))
        return fail(quote(target.string(), kMaxLongChars) + " is not a plain file");
    // A probe made and removed the way a write makes its temporary file.
    std::string probe = target.string() + std::string(kTemporaryMark) + "XXXXXX";
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("the folder " + quote(path_, kMaxLongChars) +
                    " takes no new files: " + std::strerror(errno));
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Deletes a temporary only when the file it was written for matches one of the patterns in
// written; other files ending in .tmp stay. Must not run during a write: that write's temporary
// can match as well, and its rename would then fail.
void DataFolder::removeStaleTemporaries(const std::vector<std::string>& written) const {
    // The top of the folder, and the sub-folders the patterns name ("replays" of
    // "replays/*.qvr"), each read one level deep.
    std::set<std::string> folders{""};
    for (const std::string& pattern : written)
        if (size_t slash = pattern.rfind('/'); slash != std::string::npos)
            folders.insert(pattern.substr(0, slash + 1));
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(pathOf(folder), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::error_code kind;
            // is_regular_file follows links, so links are excluded separately.
            if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
            std::optional<std::string> target = temporaryTarget(it->path().filename().string());
            if (!target) continue;
            const std::string name = folder + *target;
            // FNM_PATHNAME keeps * from matching a slash, so "*.json" covers the top folder and
            // not a sub-folder; FNM_PERIOD keeps it from matching a leading dot.
            bool ours = std::any_of(written.begin(), written.end(), [&](const std::string& pattern) {
                return ::fnmatch(pattern.c_str(), name.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0;
            });
            std::error_code gone;
            if (ours) fs::remove(it->path(), gone);
        }
    }
}

// The lock is on the open descriptor, not on the file's existence: a .lock left from an earlier
// run blocks nobody, and the system releases the lock when the process ends. O_CLOEXEC keeps
// started programs from inheriting the descriptor and holding the lock on.
DataFolderLock::DataFolderLock(const DataFolder& folder) {
    const std::string path = folder.pathOf(".lock");
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        // Saved because lstat sets errno anew: the test below means lstat's, the message open's.
        const int why = errno;
        struct stat there {};
        // Nothing of that name, and none can be made: the folder takes no new files (read-only,
        // not ours, full), so no other program writes here either. Anything else in the way
        // may be another program's.
        if (::lstat(path.c_str(), &there) != 0 && errno == ENOENT) {
            state_ = State::FolderClosed;
            problem_ = "the folder " + quote(folder.path(), kMaxLongChars) +
                       " takes no new files: " + std::strerror(why);
        } else {
            state_ = State::Unavailable;
            problem_ = quote(path, kMaxLongChars) + " cannot be opened: " + std::strerror(why);
        }
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    const int why = errno;
    state_ = why == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
    problem_ = quote(path, kMaxLongChars) + " cannot be locked: " + std::strerror(why);
    ::close(fd_);
    fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

// Uses a larger unit only when it comes out whole, so the text is exact: 2097152 is "2 MB", 1536
// stays "1536 bytes".
std::string byteSize(size_t bytes) {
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
    // Opening a folder for reading succeeds, so it is caught here for a clearer message than read
    // would give.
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
        // Counted on what was really read, not on the reported size, so a file that grows or a
        // pipe is bounded too. With maxBytes 100000, exactly 100000 bytes pass and one more is
        // refused.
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
    text << in.rdbuf();
    // Tests in and not text: inserting an empty file sets the fail bit on text, yet an empty file
    // is a valid result.
    if (in.bad()) return std::nullopt;
    return text.str();
}

// Readers see the old file or the complete new one. The temporary lies beside the target because
// rename works only within one file system. A failure up to and including the rename removes it
// and leaves the old file as it was.
bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::string temp = path + std::string(kTemporaryMark) + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a temporary file beside " + quote(path, kMaxLongChars));
    // mkostemp makes the file private; the saved file keeps the rights it always had.
    ::fchmod(fd, 0644);
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close and unlink may change errno, which fail reads for its message.
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            return fail("cannot write " + quote(temp, kMaxLongChars));
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename: otherwise a power cut could leave the new name on a file whose
    // data never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot flush " + quote(temp, kMaxLongChars));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace " + quote(path, kMaxLongChars));
    }
    // The rename lives in the folder's own data: without this a power cut can bring back
    // the old file.
    std::string folder = fs::path(path).parent_path().string();
    // The new file is already in place, so a failure from here on is not reported. A bare file
    // name has an empty parent, which stands for the working directory.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
