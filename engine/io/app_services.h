#pragma once
// What the game asks of the system around it: language, version, quitting, the browser.
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage { Japanese, Other };

class Log;

class AppServices {
public:
    // `log` takes an address refused or a browser that cannot be started, and outlives the
    // services; none for a stand-in that reports nothing.
    explicit AppServices(Log* log = nullptr) : log_(log) {}
    virtual ~AppServices() = default;
    // From the locale (LC_ALL, LC_MESSAGES, LANG): "ja..." is Japanese.
    virtual SystemLanguage systemLanguage() const;
    virtual std::string version() const;
    virtual void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Opens an http or https address with xdg-open, passed as one argument (never through a
    // shell). Other schemes are refused; returns whether the browser was asked.
    virtual bool openAddress(std::string_view address);
    // Plays a replay file in a window of its own: this program again, with --replay and the
    // path as one argument each (never through a shell). Not from a headless run, which has no
    // screen to show it on; returns whether it was started.
    virtual bool playReplay(const std::string& path);
    void setHeadless(bool headless) { headless_ = headless; }

private:
    Log* log_;
    bool quitRequested_ = false;
    bool headless_ = false;
};

// Whether an address may be handed to the browser: http(s) with no control characters.
bool isOpenableAddress(std::string_view address);
SystemLanguage languageFromLocale(std::string_view locale);

}  // namespace engine
