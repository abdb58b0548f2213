#pragma once
// The online leaderboard the player sends runs to, and the name they appear under. Kept in the
// save record beside the settings, never in a replay's header: a replay others download
// carries no address of the player's.
#include <string>
#include <string_view>

namespace game {

struct OnlineSettings {
    static constexpr size_t kMaxNameCharacters = 16;

    std::string address;     // "https://host/..." (http on this machine only); empty: off
    std::string playerName;  // 1 to 16 printable characters

    // Why each cannot be used, or empty when it can.
    static std::string AddressProblem(std::string_view address);
    static std::string NameProblem(std::string_view name);
    // Runs are sent: an address and a name, both usable.
    bool Enabled() const;
    // What a file may hold that cannot be used is dropped (the feature is then off).
    void BringIntoRange();

    bool operator==(const OnlineSettings&) const = default;
};

}  // namespace game
