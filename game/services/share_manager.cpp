/*
 * Shares a run as a screenshot file plus a text on the clipboard. ShareResault starts the Share
 * sequence, which runs over several frames: it deletes the old picture, asks the renderer for a
 * new one, waits until the file exists and then copies ShareText and AddressLine. The file's
 * existence is the only signal between capture and wait, so the delete must come first. Failures
 * to save the picture and the final result reach the player through Notify.
 */
#include "game/services/share_manager.h"

#include <filesystem>

#include "engine/app/notices.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"
#include "engine/render/render.h"
#include "game/core/display_text.h"
#include "game/core/game_manager.h"
#include "game/core/run_data.h"
#include "game/core/session.h"

namespace game {

void ShareManager::describe(engine::Fields<ShareManager>& f) {
    f.field("icon_ios", &ShareManager::icon_ios);
    f.field("icon_android", &ShareManager::icon_android);
    f.field("shareIcons", &ShareManager::shareIcons);
    f.field("storeAddress", &ShareManager::storeAddress);
    f.field("captureTimeout", &ShareManager::captureTimeout);
}

// The custom flag is tested first, so a customized run on hard is named "Custom", not "Hard".
std::string ShareManager::ShareText(const RunData& run) {
    const std::string mode =
        run.customizedGame ? "Custom"
                           : std::string(engine::EnumNames<GameMode>::names[static_cast<int>(run.gameMode)]);
    return mode + "\nScore " + GroupedNumber(run.totalScore);
}

std::string ShareManager::AddressLine() const {
    return "DL: " + storeAddress + " \n\n#Quorvane";
}

void ShareManager::onCreated() {
    gameManager = engine::Ref<GameManager>(GameManager::FindGameManager(world()));
}

// The desktop shows the Android symbol, as the phones' share sheet would on that platform.
void ShareManager::onUpdate() {
    for (const auto& image : shareIcons)
        if (image) image->sprite = icon_android;
}

void ShareManager::ShareResault() {
    startSequence("Share", Share());
}

void ShareManager::Notify(const std::string& text) const {
    // Without a notices service the message is dropped and the share goes on.
    if (auto* notices = world().service<engine::Notices>()) notices->show("share", text, 6);
}

engine::Sequence ShareManager::Share() {
    const auto* folder = world().service<engine::DataFolder>();
    // A folder another copy holds, or one a replay plays beside, gets no picture.
    if (!folder || !folder->writable()) {
        const std::string why = folder ? folder->readOnlyReason() : "there is no data folder";
        world().log().warning("share: nothing shared, as " + why);
        Notify("The picture cannot be saved (" + why + "),\nso nothing was shared.");
        co_return;
    }
    // A copy of the path, kept by the coroutine across the frames it waits.
    const std::string path = folder->pathOf(kImageName);
    // The share must never send the picture of an earlier one.
    folder->remove(kImageName);
    // Only a request: the picture belongs to a coming frame, hence the wait below. Without a
    // renderer no file appears and the wait ends in the timeout notice.
    if (auto* renderer = world().service<engine::Renderer>()) renderer->captureNextFrame(path);
    std::error_code ec;

    float waited = 0;  // unscaled seconds
    // A failed file check sets the error code and counts as not there yet, so it ends in the
    // timeout too.
    while (!std::filesystem::exists(path, ec)) {
        if (waited >= captureTimeout) {
            world().log().warning("share: the screenshot " + engine::quote(path) +
                                  " did not appear; nothing shared");
            Notify("The screenshot could not be taken, so nothing was shared.");
            co_return;
        }
        co_await engine::NextFrame();
        // Unscaled time keeps the timeout running while the game's clock is slowed or stopped. At
        // 60 frames a second the default of 5 seconds is about 300 checks.
        waited += world().clock().unscaledDeltaTime;
    }

    const Session* session = world().service<Session>();
    const RunData* run = session ? session->activeRunData.get() : nullptr;
    // Without an active run there is no text to share: the picture stays in the folder and no
    // notice is shown. The run is read after the wait, so it is the one active at this moment.
    if (!run) co_return;
    const std::string text = ShareText(*run);
    const std::string address = AddressLine();
    auto* renderer = world().service<engine::Renderer>();
    // The picture is already saved here, so a clipboard that cannot be reached changes only the
    // wording of the notice.
    const bool copied = renderer && renderer->copyToClipboard(text + "\n" + address);
    Notify(copied
               ? "Result copied to the clipboard.\nPicture: " + engine::printable(path, engine::kMaxLongChars)
               : "Picture saved as " + engine::printable(path, engine::kMaxLongChars) +
                     "\n(the clipboard could not be reached)");
    world().log().info("shared screen shot");
}

}  // namespace game
