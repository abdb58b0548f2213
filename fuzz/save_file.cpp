// The save file reader: any bytes give a record or a reason, and a record read back from what
// it writes is the same record (a save that loads must survive the next save). The files
// beside it (the rankings' replays, the practice record) take the same bytes without harm.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/persistence/practice_record.h"
#include "game/persistence/ranking_replays.h"
#include "game/persistence/save_data_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    game::SaveData named;
    named.rankingDataList_normal.resize(3);
    if (!game::ReadRankingReplays(text, named, &error) && error.empty()) std::abort();
    if (std::optional<game::PracticeRecord> practice = game::PracticeRecordFromJson(text, &error))
        if (game::PracticeRecordFromJson(game::PracticeRecordToJson(*practice), nullptr) != practice)
            std::abort();
    error.clear();
    bool repaired = false;
    std::optional<game::SaveData> record = game::SaveDataFromJson(text, &error, &repaired);
    if (!record) {
        if (error.empty()) std::abort();  // refused without a reason
        return 0;
    }
    std::optional<game::SaveData> again =
        game::SaveDataFromJson(game::SaveDataToJson(*record), &error, &repaired);
    if (!again || !(*again == *record) || repaired) std::abort();
    return 0;
}
