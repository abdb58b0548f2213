/*
 * Answers questions about the system and starts other programs: the browser through xdg-open, or
 * this program again for a replay. Both starts hand over an argument list directly and leave the
 * wait for the child to a detached thread. A return of true therefore means the child was started,
 * not that it succeeded, since its exit status is dropped.
 */
#include "engine/io/app_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/io/log.h"

extern char** environ;

namespace engine {

SystemLanguage languageFromLocale(std::string_view locale) {
    return locale.substr(0, 2) == "ja" ? SystemLanguage::Japanese : SystemLanguage::Other;
}

SystemLanguage AppServices::systemLanguage() const {
    // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=ja_JP.UTF-8
    // gives Other.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return languageFromLocale(v);
    return SystemLanguage::Other;
}

std::string AppServices::version() const { return QV_VERSION; }

bool isOpenableAddress(std::string_view address) {
    if (!(address.starts_with("https://") || address.starts_with("http://"))) return false;
    // Unsigned, so bytes of 0x80 and up pass rather than counting as negative; space, 0x20, is
    // refused along with the control characters.
    for (unsigned char c : address)
        if (c < 0x21 || c == 0x7f) return false;
    return true;
}

bool AppServices::openAddress(std::string_view address) {
    if (!isOpenableAddress(address)) {
        if (log_) log_->warning("refused to open address: not an http(s) address");
        return false;
    }
    std::string arg(address);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        if (log_) log_->warning("could not start xdg-open");
        return false;
    }
    // xdg-open returns once the browser is asked; reap it off the main thread so no zombie
    // is left behind and the frame never waits for it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool AppServices::playReplay(const std::string& path) {
    if (headless_) {
        if (log_) log_->info("a headless run starts no window: the replay " + path + " is not played");
        return false;
    }
    // /proc/self/exe leads to the running program's own binary, wherever it lies and however it
    // was started. The strings are named variables because argv needs writable characters.
    std::string program = "/proc/self/exe", option = "--replay", file = path;
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        if (log_) log_->warning("could not start the program to play a replay");
        return false;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
