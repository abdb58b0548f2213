#include "engine/io/log.h"

#include <sys/time.h>

#include <algorithm>
#include <ctime>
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
    if (echo_ && (kind != LogKind::Plain || echoPlain_)) std::cerr << prefix(kind) << message << '\n';
    if (file_) {
        // The wall clock, for reading the file beside other logs; play never reads it.
        timeval now{};
        gettimeofday(&now, nullptr);
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        std::fprintf(file_, "%s.%03d %s%.*s\n", stamp, static_cast<int>(now.tv_usec / 1000), prefix(kind),
                     static_cast<int>(message.size()), message.data());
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
    // "e": close-on-exec, so a program the game starts (xdg-open) does not inherit it.
    file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "we");
    return path.empty() || file_;
}

}  // namespace engine
