#pragma once
// The debug log: messages with a kind, a stream components can subscribe to, copies to
// stderr (warnings and errors; plain lines only when asked) and to a file of the last run in
// the data folder (every line, with its local time). The program owns its log and hands it
// to what it makes; components reach it as world().log(), and a world made without one (a
// test's) has its own.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogKind { Plain, Warning, Error };

class Log {
public:
    using Subscriber = std::function<void(LogKind, std::string_view message)>;

    Log() = default;
    Log(const Log&) = delete;
    ~Log();

    void write(LogKind kind, std::string_view message);
    void info(std::string_view message) { write(LogKind::Plain, message); }
    void warning(std::string_view message) { write(LogKind::Warning, message); }
    void error(std::string_view message) { write(LogKind::Error, message); }

    // Returns an id for unsubscribe. Subscribers run on the thread that writes.
    int subscribe(Subscriber subscriber);
    void unsubscribe(int id);

    // Copies every later message to this file (truncated at open); empty path closes it.
    bool openFile(const std::string& path);
    void setEchoToStderr(bool echo) { echo_ = echo; }
    // Plain lines on stderr too; by default they go to the file only.
    void setEchoPlainToStderr(bool echo) { echoPlain_ = echo; }

private:
    std::vector<std::pair<int, Subscriber>> subscribers_;
    int nextId_ = 1;
    std::FILE* file_ = nullptr;
    bool echo_ = true;
    bool echoPlain_ = false;
};

}  // namespace engine
