/*
 * Decides whether the online address and player name can be used, and drops those that cannot.
 * Enabled and BringIntoRange share the same two checks, so a value that survives the repair also
 * passes when runs are sent.
 */
#include "game/persistence/online_settings.h"

#include <optional>

#include "engine/io/printable.h"
#include "engine/net/http_client.h"

namespace game {

std::string OnlineSettings::AddressProblem(std::string_view address) {
    return engine::httpAddressProblem(address);
}

std::string OnlineSettings::NameProblem(std::string_view name) {
    const std::optional<size_t> length = engine::printableLength(name);
    // Spaces count as printable characters, so a name made only of them needs its own test.
    const bool blank = name.find_first_not_of(' ') == std::string_view::npos;
    if (!length || *length == 0 || *length > kMaxNameCharacters || blank)
        return "a name is 1 to 16 printable characters";
    return {};
}

bool OnlineSettings::Enabled() const {
    return !address.empty() && AddressProblem(address).empty() && NameProblem(playerName).empty();
}

void OnlineSettings::BringIntoRange() {
    if (!address.empty() && !AddressProblem(address).empty()) address.clear();
    if (!playerName.empty() && !NameProblem(playerName).empty()) playerName.clear();
}

}  // namespace game
