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
    v("bulletPalette", s.bulletPalette);
    v("reducedFlashing", s.reducedFlashing);
    v("gameSpeed", s.gameSpeed);
    v("textSize", s.textSize);
}
template <class V>
void members(V& v, OnlineSettings& o) {
    v("address", o.address);
    v("playerName", o.playerName);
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
    v("onlineSettings", d.onlineSettings);
}

// Lets encode and decode tell lists from records; without it a vector would fall through to the
// members branch.
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

// The float's shortest decimal form, carried as the double of that form so the file shows
// "0.3" and reading it gives back the same 32-bit value.
double shortestDouble(float f) {
    // std::to_chars writes no terminator, which strtod needs, and a float's shortest form leaves
    // ample room for it here. Widening 0.3f directly would show 0.30000001192092896 in the file.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, f).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// Declared ahead because Writer and encode call each other.
template <class T>
Json encode(const T& value);

struct Writer {
    Json out = Json::object();
    template <class T>
    void operator()(const char* name, const T& value) {
        // The ordered_json object keeps insertion order, so the order of calls in members becomes
        // the order in the file.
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
        // copysign keeps the direction: minus infinity becomes the lowest finite float, not the
        // largest.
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

// Reading takes what it can: a value of the wrong kind leaves its field at the fresh value
// (decode() answers false), a number past its field's range stops at the range's end, and the
// rest of the record is read as usual. What was changed shows when the record is written back
// (ChangedMembers).
template <class T>
bool decode(const Json& j, T& out);

struct Reader {
    const Json& in;
    template <class T>
    void operator()(const char* name, T& value) {
        if (auto it = in.find(name); it != in.end()) decode(*it, value);
    }
};

// A whole number into [min, max]: an integer, or a number without a fraction (1e3; 1e999,
// which reads as infinity, is past any range). A fraction is not a whole number.
bool readInteger(const Json& j, int64_t min, int64_t max, int64_t& out) {
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        out = v > uint64_t(max) ? max : std::clamp(static_cast<int64_t>(v), min, max);
        return true;
    }
    if (j.is_number_integer()) {
        out = std::clamp(j.get<int64_t>(), min, max);
        return true;
    }
    if (!j.is_number_float()) return false;
    const double v = j.get<double>();
    if (std::isnan(v) || std::trunc(v) != v) return false;
    // Compared as doubles: the ends of a 64-bit range are not all doubles.
    if (v <= static_cast<double>(min))
        out = min;
    else if (v >= static_cast<double>(max))
        out = max;
    else
        out = static_cast<int64_t>(v);
    return true;
}

template <class T>
bool decode(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                              std::type_identity<T>>::type;
        int64_t v = 0;
        if (!readInteger(j, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), v)) return false;
        out = static_cast<T>(static_cast<I>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        // Past a float's range the cast is undefined: the largest float is as far as a value
        // goes, and the settings' ranges bring it in.
        const double value = j.get<double>();
        const double largest = std::numeric_limits<float>::max();
        out = static_cast<float>(std::clamp(value, -largest, largest));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, std::array<bool, kShipCount>>) {
        if (!j.is_array()) return false;
        out.fill(false);
        for (size_t i = 0; i < j.size() && i < out.size(); ++i) decode(j[i], out[i]);
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        if (!j.is_array()) return false;
        out.clear();
        // An entry of the wrong kind (a number among the power-up ids) is left out.
        for (const Json& item : j) {
            E e = [] {
                if constexpr (std::is_same_v<E, Flag>)
                    return Flag("", false);
                else
                    return E{};
            }();
            if (decode(item, e)) out.push_back(std::move(e));
        }
    } else {
        if (!j.is_object()) return false;
        Reader r{j};
        members(r, out);
    }
    return true;
}

// Where the record written back differs from the document it was read from, by member path
// ("playData.gamePlayedTimes", "ships"): members changed or dropped. Members the document
// lacks (a file of an older version) are no change.
void ChangedMembers(const nlohmann::json& written, const nlohmann::json& found, const std::string& path,
                    std::vector<std::string>& out) {
    if (found.is_object() && written.is_object()) {
        for (const auto& [key, value] : found.items()) {
            const std::string at = path.empty() ? key : path + "." + key;
            if (auto it = written.find(key); it == written.end())
                out.push_back(at);
            else
                ChangedMembers(*it, value, at, out);
        }
    } else if (found.is_array() && written.is_array() && found.size() == written.size()) {
        for (size_t i = 0; i < found.size(); ++i)
            ChangedMembers(written[i], found[i], path + "[" + std::to_string(i) + "]", out);
    } else if (written != found) {
        out.push_back(path);
    }
}

// A number past a double's range ("1e999") makes the JSON parser give up on the whole file.
// Written as the largest double instead, it reads as a number past any member's range, which
// the reader brings in like any other. The text of strings is copied as it is.
std::string WithFiniteNumbers(std::string_view text) {
    constexpr std::string_view kNumberChars = "+-.eE0123456789";
    auto isNumberChar = [&](char c) { return c != '\0' && kNumberChars.find(c) != std::string_view::npos; };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t end = i + 1;
        if (text[i] == '"') {
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
        } else if (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) {
            while (end < text.size() && isNumberChar(text[end])) ++end;
            const std::string number(text.substr(i, end - i));
            if (const double value = std::strtod(number.c_str(), nullptr); std::isinf(value)) {
                out += value < 0 ? "-1.7976931348623157e308" : "1.7976931348623157e308";
                i = end;
                continue;
            }
        }
        out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

void BringIntoRange(SaveData& data) {
    PlayData& play = data.playData;
    SimpleTimeSpan& time = play.playTime;
    int64_t seconds = int64_t(std::max(0, time.hours)) * 3600 + int64_t(std::max(0, time.minutes)) * 60 +
                      std::max(0, time.seconds);
    if (seconds / 3600 > std::numeric_limits<int32_t>::max()) {
        time = SimpleTimeSpan::Longest();
    } else {
        time.hours = static_cast<int32_t>(seconds / 3600);
        time.minutes = static_cast<int32_t>(seconds / 60 % 60);
        time.seconds = static_cast<int32_t>(seconds % 60);
    }
    for (int32_t* counter :
         {&play.gamePlayedTimes, &play.gameClearedTimes, &play.damagedTimes, &play.itemsCollected,
          &play.powerUpsCollected, &play.enemiesDefeated, &play.bossesDefeated})
        *counter = std::max(0, *counter);
    data.ships[0] = true;  // the first ship is always playable
}

}  // namespace

std::string SaveDataToJson(const SaveData& data) {
    // With the replace handler, bytes that are not valid UTF-8 are written as U+FFFD; the default
    // handler would throw.
    return encode(data).dump(-1, ' ', false, Json::error_handler_t::replace);
}

SaveFileReading ReadSaveFile(std::string_view text) {
    SaveFileReading reading;
    try {
        if (text.size() > kMaxSaveFileBytes)
            throw ReadError("larger than " + engine::byteSize(kMaxSaveFileBytes));
        if (auto deep = engine::jsonNestingProblem(text)) throw ReadError(*deep);
        const std::string finite = WithFiniteNumbers(text);
        Json j = Json::parse(finite);
        if (!j.is_object()) throw ReadError(std::string("expected an object, found ") + j.type_name());
        SaveData data;
        decode(j, data);
        BringIntoRange(data);
        data.gameSettings.BringIntoRange();
        data.onlineSettings.BringIntoRange();
        // Compared as unordered objects: members in another order are the same record.
        ChangedMembers(nlohmann::json::parse(SaveDataToJson(data)), nlohmann::json::parse(finite), "",
                       reading.changed);
        reading.data = std::move(data);
    } catch (const std::exception& e) {
        reading.error = e.what();
    }
    return reading;
}

std::optional<SaveData> SaveDataFromJson(std::string_view text, std::string* error, bool* repaired) {
    SaveFileReading reading = ReadSaveFile(text);
    if (error && !reading.data) *error = reading.error;
    if (repaired) *repaired = !reading.changed.empty();
    return std::move(reading.data);
}

}  // namespace game
