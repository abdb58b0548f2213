#include "engine/io/files.h"

#include <fcntl.h>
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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / app).string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / app).string();
}

bool DataFolder::ensureExists() const {
    std::error_code ec;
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
    std::error_code ec;
    fs::path folder = fs::path(pathOf(fileName)).parent_path();
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "cannot create folder " + folder.string();
        return false;
    }
    return writeFileAtomically(pathOf(fileName), text, error);
}

bool DataFolder::remove(std::string_view fileName) const {
    std::error_code ec;
    return fs::remove(pathOf(fileName), ec);
}

bool DataFolder::rename(std::string_view from, std::string_view to) const {
    std::error_code ec;
    fs::rename(pathOf(from), pathOf(to), ec);
    return !ec;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot open " + temp);
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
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
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace " + path);
    }
    return true;
}

}  // namespace engine
