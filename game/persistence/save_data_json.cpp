#include "game/persistence/save_data_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "engine/io/files.h"
#include "engine/io/json_nesting.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// The members of each record, in file order. Written once for both directions: the writer
// and the reader are visitors over these lists.
template <class V>
void members(V& v, SimpleTimeSpan& t) {
    v("hours", t.hours);
    v("minutes", t.minutes);
    v("seconds", t.seconds);
}
template <class V>
void members(V& v, PlayData& d) {
    v("playTime", d.playTime);
    v("gamePlayedTimes", d.gamePlayedTimes);
    v("gameClearedTimes", d.gameClearedTimes);
    v("damagedTimes", d.damagedTimes);
    v("itemsCollected", d.itemsCollected);
    v("powerUpsCollected", d.powerUpsCollected);
    v("enemiesDefeated", d.enemiesDefeated);
    v("bossesDefeated", d.bossesDefeated);
}
template <class V>
void members(V& v, KeyConfig& k) {
    v("shotButton", k.shotButton);
    v("spButton", k.spButton);
    v("lowSpeedButton", k.lowSpeedButton);
}
template <class V>
void members(V& v, GameSettings& s) {
    v("bgmVolume", s.bgmVolume);
    v("seVolume", s.seVolume);
    v("moveSensivity", s.moveSensivity);
    v("bloomEffect", s.bloomEffect);
    v("keyConfig", s.keyConfig);
    v("language", s.language);
    v("alwaysShowHitbox", s.alwaysShowHitbox);
    v("screenShake", s.screenShake);
}
template <class V>
void members(V& v, RankingData& r) {
    v("powerUps", r.powerUps);
    v("score", r.score);
    v("seed", r.seed);
    v("playerType", r.playerType);
}
template <class V>
void members(V& v, Flag& f) {
    v("key", f.key);
    v("value", f.value);
}
template <class V>
void members(V& v, SaveData& d) {
    v("playData", d.playData);
    v("gameSettings", d.gameSettings);
    v("rankingDataList_normal", d.rankingDataList_normal);
    v("rankingDataList_hard", d.rankingDataList_hard);
    v("rankingDataList_endless", d.rankingDataList_endless);
    v("ships", d.ships);
    v("collectionList", d.collectionList);
    v("isRequestedReview", d.isRequestedReview);
    v("isFirstPlay", d.isFirstPlay);
}

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

// The float's shortest decimal form, carried as the double of that form so the file shows
// "0.3" and reading it gives back the same 32-bit value.
double shortestDouble(float f) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, f).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

template <class T>
Json encode(const T& value);

struct Writer {
    Json out = Json::object();
    template <class T>
    void operator()(const char* name, const T& value) {
        out[name] = encode(value);
    }
};

template <class T>
Json encode(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        // JSON has no infinity or NaN (they would be written as null, which no reader takes):
        // the nearest finite value instead, which the reader then brings into range.
        if (std::isnan(value)) return 0.0;
        if (std::isinf(value)) return shortestDouble(std::copysign(std::numeric_limits<float>::max(), value));
        return shortestDouble(value);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (IsVector<T>::value || std::is_same_v<T, std::array<bool, kShipCount>>) {
        Json list = Json::array();
        for (const auto& e : value) list.push_back(encode(e));
        return list;
    } else {
        Writer w;
        members(w, const_cast<T&>(value));  // the writer only reads
        return std::move(w.out);
    }
}

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
void decode(const Json& j, T& out, const std::string& path);

struct Reader {
    const Json& in;
    const std::string& path;
    template <class T>
    void operator()(const char* name, T& value) {
        auto it = in.find(name);
        if (it != in.end()) decode(*it, value, path.empty() ? std::string(name) : path + "." + name);
    }
};

[[noreturn]] void fail(const std::string& path, const char* expected, const Json& j) {
    throw ReadError(path + ": expected " + expected + ", found " + j.type_name());
}

int64_t readInteger(const Json& j, const std::string& path, int64_t min, int64_t max) {
    if (!j.is_number_integer()) fail(path, "a whole number", j);
    bool tooBig = j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max());
    int64_t v = tooBig ? max : j.get<int64_t>();
    if (tooBig || v < min || v > max) throw ReadError(path + ": " + j.dump() + " is out of range");
    return v;
}

template <class T>
void decode(const Json& j, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) fail(path, "true or false", j);
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        out = static_cast<T>(
            readInteger(j, path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) fail(path, "a number", j);
        // Past a float's range the cast is undefined: the largest float is as far as a value
        // goes, and the settings' ranges bring it in.
        const double value = j.get<double>();
        const double largest = std::numeric_limits<float>::max();
        out = static_cast<float>(std::clamp(value, -largest, largest));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) fail(path, "a string", j);
        out = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        out = static_cast<T>(
            readInteger(j, path, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    } else if constexpr (std::is_same_v<T, std::array<bool, kShipCount>>) {
        if (!j.is_array()) fail(path, "a list", j);
        out.fill(false);
        for (size_t i = 0; i < j.size() && i < out.size(); ++i)
            decode(j[i], out[i], path + "[" + std::to_string(i) + "]");

    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        if (!j.is_array()) fail(path, "a list", j);
        out.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            E e = [] {
                if constexpr (std::is_same_v<E, Flag>)
                    return Flag("", false);
                else
                    return E{};
            }();
            decode(j[i], e, path + "[" + std::to_string(i) + "]");
            out.push_back(std::move(e));
        }
    } else {
        if (!j.is_object()) fail(path, "an object", j);
        Reader r{j, path};
        members(r, out);
    }
}

// Whether every member of `found` is in `written` with the same value: members the record
// lacks (a file of an older version) are no change, one dropped or changed is.
bool Keeps(const nlohmann::json& written, const nlohmann::json& found) {
    if (!found.is_object() || !written.is_object()) return written == found;
    for (const auto& [key, value] : found.items())
        if (auto it = written.find(key); it == written.end() || !Keeps(*it, value)) return false;
    return true;
}

void BringIntoRange(SaveData& data) {
    PlayData& play = data.playData;
    SimpleTimeSpan& time = play.playTime;
    int64_t seconds = int64_t(std::max(0, time.hours)) * 3600 + int64_t(std::max(0, time.minutes)) * 60 +
                      std::max(0, time.seconds);
    time.hours = static_cast<int32_t>(std::min<int64_t>(seconds / 3600, std::numeric_limits<int32_t>::max()));
    time.minutes = static_cast<int32_t>(seconds / 60 % 60);
    time.seconds = static_cast<int32_t>(seconds % 60);
    for (int32_t* counter :
         {&play.gamePlayedTimes, &play.gameClearedTimes, &play.damagedTimes, &play.itemsCollected,
          &play.powerUpsCollected, &play.enemiesDefeated, &play.bossesDefeated})
        *counter = std::max(0, *counter);
    data.ships[0] = true;  // the first ship is always playable
}

}  // namespace

std::string SaveDataToJson(const SaveData& data) {
    return encode(data).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<SaveData> SaveDataFromJson(std::string_view text, std::string* error, bool* repaired) {
    try {
        if (text.size() > kMaxSaveFileBytes)
            throw ReadError("larger than " + engine::byteSize(kMaxSaveFileBytes));
        if (auto deep = engine::jsonNestingProblem(text)) throw ReadError(*deep);
        Json j = Json::parse(text);
        if (!j.is_object()) throw ReadError(std::string("expected an object, found ") + j.type_name());
        SaveData data;
        decode(j, data, "");
        BringIntoRange(data);
        data.gameSettings.BringIntoRange();
        // Compared as unordered objects: members in another order are the same record.
        if (repaired)
            *repaired = !Keeps(nlohmann::json::parse(SaveDataToJson(data)), nlohmann::json::parse(text));
        return data;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace game
