#include "game/persistence/save_data.h"

namespace game {

SaveData SaveData::activeData;

}  // namespace game
