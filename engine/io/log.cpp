#include "engine/io/log.h"

#include <algorithm>
#include <iostream>

namespace engine {

namespace {
const char* prefix(LogKind kind) {
    switch (kind) {
        case LogKind::Warning: return "warning: ";
        case LogKind::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::write(LogKind kind, std::string_view message) {
    if (echo_) std::cerr << prefix(kind) << message << '\n';
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix(kind), static_cast<int>(message.size()), message.data());
        std::fflush(file_);
    }
    // A subscriber may unsubscribe itself while it runs, so walk a copy.
    auto subscribers = subscribers_;
    for (auto& [id, s] : subscribers) s(kind, message);
}

int Log::subscribe(Subscriber subscriber) {
    subscribers_.emplace_back(nextId_, std::move(subscriber));
    return nextId_++;
}

void Log::unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    return path.empty() || file_;
}

Log& debugLog() {
    static Log log;
    return log;
}

}  // namespace engine
