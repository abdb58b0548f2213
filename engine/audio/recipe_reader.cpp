// Sound and music recipes from JSON (format in engine/audio/recipes.md). Every field is checked,
// unknown fields included, so a typo in content fails at load with the recipe id and the field.
#include <cmath>
#include <initializer_list>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"

namespace engine {
namespace {

using nlohmann::json;

// Checks and converts the fields of one recipe for the two reader functions below, which turn the
// JSON into plain structs. Its methods share only the recipe's label, which starts each error, and
// take a path that already ends in its dot, so path + key is the full field name. An optional key
// that is absent gives the caller's fallback; a bad value throws through fail(), so a half-checked
// recipe never comes back.
class RecipeReader {
public:
    explicit RecipeReader(std::string what) : what_(std::move(what)) {}

    // An empty field stands for the recipe as a whole and drops out of the text: "sound 'coin':
    // expected an object" against "sound 'coin': duration: expected a number". Since it never
    // returns, callers go on as if their check had passed.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw std::runtime_error(what_ + ": " + (field.empty() ? "" : field + ": ") + problem);
    }

    const json& object(const json& value, const std::string& field) const {
        if (!value.is_object()) fail(field, "expected an object");
        return value;
    }

    // Run object() on the value first: items() on an array would hand out its indices as keys. The
    // first unknown key ends the read.
    void onlyKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& path) const {
        for (const auto& [key, value] : obj.items()) {
            bool known = false;
            for (const char* k : keys) known = known || key == k;
            if (!known) fail(path + key, "unknown field");
        }
    }

    // Both limits are inclusive. The fallback is returned unchecked, so only values written in the
    // recipe are held to the range.
    float number(const json& obj, const char* key, const std::string& path, float fallback, float min,
                 float max) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number()) fail(path + key, "expected a number");
        // Compared as read: a number past a float's range would not survive the conversion.
        const double v = it->get<double>();
        // Negated as a whole so that NaN, which fails every comparison, is refused too.
        if (!(v >= min && v <= max)) {
            std::ostringstream range;
            range << "expected a number in " << min << " .. " << max << ", got " << v;
            fail(path + key, range.str());
        }
        return float(v);
    }

    // Hz, as a number or a note name ("A4").
    float pitch(const json& obj, const char* key, const std::string& path, float fallback) const {
        auto it = obj.find(key);
        // Whatever is not a string goes to number(), which supplies the fallback for an absent key
        // and the error for a wrong type.
        if (it == obj.end() || !it->is_string()) return number(obj, key, path, fallback, 1, 20000);
        const float hz = noteFrequency(it->get<std::string>());
        // noteFrequency() answers 0 for a name that is not a note.
        if (hz <= 0) fail(path + key, "unknown note '" + it->get<std::string>() + "'");
        return hz;
    }

    // A required field: unlike number(), an absent key is an error here. Callers with an optional
    // string test contains() first.
    std::string string(const json& obj, const char* key, const std::string& path) const {
        auto it = obj.find(key);
        if (it == obj.end()) fail(path + key, "missing");
        if (!it->is_string()) fail(path + key, "expected a string");
        return it->get<std::string>();
    }

    std::uint32_t seed(const json& obj) const {
        auto it = obj.find("seed");
        if (it == obj.end()) return 1;
        // The type test comes first, because get() on a string would throw the library's own error
        // without the recipe's name. An unsigned value past the signed 64-bit range turns negative
        // in the conversion, so the test below 0 catches it.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 0xffffffffll)
            fail("seed", "expected a whole number in 0 .. 4294967295");
        return it->get<std::uint32_t>();
    }

    Waveform waveform(const json& obj, const std::string& path) const {
        static const std::map<std::string, Waveform> kNames = {{"square", Waveform::Square},
                                                               {"saw", Waveform::Saw},
                                                               {"triangle", Waveform::Triangle},
                                                               {"sine", Waveform::Sine},
                                                               {"noise", Waveform::Noise}};
        // tone() overwrites the wave with this result, so the default stands here as well as in
        // Tone, and the two must change together.
        if (!obj.contains("wave")) return Waveform::Square;
        auto found = kNames.find(string(obj, "wave", path));
        if (found == kNames.end()) fail(path + "wave", "expected one of square, saw, triangle, sine, noise");
        return found->second;
    }

    // The fields of a tone at `path` ("" for a sound, "instruments.lead." for an instrument).
    Tone tone(const json& obj, const std::string& path) const {
        // Each field passes its present value as the fallback, so apart from the wave the defaults
        // come from Tone's own initialisers.
        Tone t;
        t.wave = waveform(obj, path);
        // The limits take in 0.01 and 0.99 themselves: as floats they are a hair below and above
        // those decimals, and the comparison is made in double.
        t.duty = number(obj, "duty", path, t.duty, 0.01f, 0.99f);
        t.volume = number(obj, "volume", path, t.volume, 0, 1);
        t.slide = number(obj, "slide", path, t.slide, -1000, 1000);
        t.lowpass = number(obj, "lowpass", path, t.lowpass, 0, 20000);
        t.frequency = pitch(obj, "frequency", path, t.frequency);
        // Indexing a const object by an absent key is undefined, so contains() must guard it.
        // Parts left out keep their defaults: an envelope with only an attack still decays over
        // 0.05 s.
        if (obj.contains("envelope")) {
            const std::string at = path + "envelope.";
            const json& e = object(obj["envelope"], path + "envelope");
            onlyKeys(e, {"attack", "decay", "sustain", "release"}, at);
            t.envelope.attack = number(e, "attack", at, t.envelope.attack, 0, 60);
            t.envelope.decay = number(e, "decay", at, t.envelope.decay, 0, 60);
            t.envelope.sustain = number(e, "sustain", at, t.envelope.sustain, 0, 1);
            t.envelope.release = number(e, "release", at, t.envelope.release, 0, 60);
        }
        if (obj.contains("vibrato")) {
            const std::string at = path + "vibrato.";
            const json& v = object(obj["vibrato"], path + "vibrato");
            onlyKeys(v, {"depth", "rate"}, at);
            t.vibrato.depth = number(v, "depth", at, t.vibrato.depth, 0, 24);
            t.vibrato.rate = number(v, "rate", at, t.vibrato.rate, 0, 100);
        }
        return t;
    }

private:
    std::string what_;
};

// The keys tone() reads. readSoundRecipe() repeats them in its own list, so a new tone field has
// to go into both lists, or onlyKeys() rejects it.
constexpr std::initializer_list<const char*> kToneKeys = {"wave",    "duty",      "volume",   "slide",
                                                          "lowpass", "frequency", "envelope", "vibrato"};

// One line of a pattern: a token per step. "." rests, "-" holds the note before, a note name plays the
// channel's instrument, a drum name plays that drum; "|" marks bars and takes no step.
std::vector<MusicNote> readNotes(const RecipeReader& r, const std::string& line, const std::string& field,
                                 int instrument, const std::map<std::string, MusicNote>& drums, int& steps) {
    std::vector<MusicNote> notes;
    std::istringstream tokens(line);
    std::string token;
    // True while the last step belongs to a note or drum, which also means that notes is not
    // empty. It starts false on each line, so a hold cannot reach back into another pattern.
    bool holding = false;
    steps = 0;
    // Traced: "C4 - . E4 | -" gives C4 at step 0 with length 2, a rest at step 2, E4 at step 3
    // with length 2, and 5 steps in all. The bar neither counts nor breaks the hold.
    while (tokens >> token) {
        if (token == "|") continue;
        const int step = steps++;
        if (token == ".") {
            holding = false;
        } else if (token == "-") {
            if (!holding) r.fail(field, "'-' at step " + std::to_string(step) + " holds no note");
            ++notes.back().length;
        } else if (auto drum = drums.find(token); drum != drums.end()) {
            // Only instrument and frequency come from the drum's entry; the step and length stored
            // there are placeholders.
            notes.push_back({step, 1, drum->second.instrument, drum->second.frequency});
            holding = true;
        } else if (float hz = noteFrequency(token); hz > 0) {
            // A negative instrument marks a channel that can play drums only, since a drum brings
            // its own.
            if (instrument < 0) r.fail(field, "note '" + token + "' on a channel without an instrument");
            notes.push_back({step, 1, instrument, hz});
            holding = true;
        } else {
            r.fail(field, "unknown note or drum '" + token + "' at step " + std::to_string(step));
        }
    }
    return notes;
}

}  // namespace

SoundRecipe readSoundRecipe(const std::string& id, const json& recipe) {
    const RecipeReader r("sound '" + id + "'");
    r.object(recipe, "");
    std::initializer_list<const char*> keys = {"wave",      "duty",     "volume",  "slide",    "lowpass",
                                               "frequency", "envelope", "vibrato", "duration", "jump",
                                               "jumpTime",  "seed",     "level"};
    r.onlyKeys(recipe, keys, "");
    SoundRecipe s;
    s.id = id;
    s.tone = r.tone(recipe, "");
    s.duration = r.number(recipe, "duration", "", s.duration, 0, 60);
    s.jump = r.number(recipe, "jump", "", s.jump, -96, 96);
    s.jumpTime = r.number(recipe, "jumpTime", "", s.jumpTime, 0, 60);
    s.seed = r.seed(recipe);
    if (recipe.contains("level")) {
        // A level sets the loudness; a volume beside it would be a second, unused answer.
        if (recipe.contains("volume")) r.fail("volume", "an effect with a level takes its loudness from it");
        // The fallback 0 is not used, as the key is known to be there. Without the key the level
        // stays empty, which is different from a level of 0 dB.
        s.level = r.number(recipe, "level", "", 0, -60, 0);
    }
    return s;
}

// The sections are read in order of dependence: instruments, drums, channels, patterns, order.
// Each name is resolved to an index into a list already filled, so the indices in the result are
// in range for renderMusic().
MusicRecipe readMusicRecipe(const std::string& id, const json& recipe) {
    const RecipeReader r("music '" + id + "'");
    r.object(recipe, "");
    r.onlyKeys(recipe,
               {"bpm", "stepsPerBeat", "volume", "loop", "seed", "instruments", "drums", "channels",
                "patterns", "order"},
               "");
    MusicRecipe m;
    m.id = id;
    // The lower limits of bpm and stepsPerBeat keep the divisor in stepSeconds() above zero. The
    // defaults, 120 and 4, give 60 / 480 = 0.125 s a step.
    m.bpm = r.number(recipe, "bpm", "", m.bpm, 20, 400);
    m.stepsPerBeat = int(r.number(recipe, "stepsPerBeat", "", float(m.stepsPerBeat), 1, 16));
    m.volume = r.number(recipe, "volume", "", m.volume, 0, 1);
    m.seed = r.seed(recipe);
    if (recipe.contains("loop")) {
        if (!recipe["loop"].is_boolean()) r.fail("loop", "expected true or false");
        m.loop = recipe["loop"].get<bool>();
    }

    std::map<std::string, int> instruments;
    if (!recipe.contains("instruments")) r.fail("instruments", "missing");
    for (const auto& [name, value] : r.object(recipe["instruments"], "instruments").items()) {
        const std::string path = "instruments." + name + ".";
        r.onlyKeys(r.object(value, "instruments." + name), kToneKeys, path);
        // Taken before the push, so the size is the index the new tone is about to get.
        instruments[name] = int(m.instruments.size());
        m.instruments.push_back(r.tone(value, path));
    }
    auto instrumentNamed = [&](const std::string& name, const std::string& field) {
        auto it = instruments.find(name);
        if (it == instruments.end()) r.fail(field, "unknown instrument '" + name + "'");
        return it->second;
    };

    // A drum plays its instrument at the instrument's own frequency.
    std::map<std::string, MusicNote> drums;
    if (recipe.contains("drums")) {
        for (const auto& [token, value] : r.object(recipe["drums"], "drums").items()) {
            if (!value.is_string()) r.fail("drums." + token, "expected an instrument name");
            // readNotes() tests the three signs before it looks for drums, so a drum with such a
            // name could not be reached. It looks for drums before notes, so a drum named "A4"
            // would hide that note.
            if (token == "." || token == "-" || token == "|" || noteFrequency(token) > 0)
                r.fail("drums." + token, "a drum name must not be '.', '-', '|' or a note");
            const int instrument = instrumentNamed(value.get<std::string>(), "drums." + token);
            drums[token] = {0, 1, instrument, m.instruments[std::size_t(instrument)].frequency};
        }
    }

    if (!recipe.contains("channels") || !recipe["channels"].is_array() || recipe["channels"].empty())
        r.fail("channels", "expected a list of channels");
    // Runs parallel to m.channels; -1 means no instrument. Only readNotes() needs it, as each note
    // carries its own instrument index.
    std::vector<int> channelInstrument;
    for (std::size_t i = 0; i < recipe["channels"].size(); ++i) {
        const std::string path = "channels[" + std::to_string(i) + "].";
        const json& c = r.object(recipe["channels"][i], "channels[" + std::to_string(i) + "]");
        r.onlyKeys(c, {"name", "instrument", "pan", "volume"}, path);
        MusicChannel channel;
        channel.name = r.string(c, "name", path);
        channel.pan = r.number(c, "pan", path, 0, -1, 1);
        channel.volume = r.number(c, "volume", path, 1, 0, 1);
        channelInstrument.push_back(
            c.contains("instrument") ? instrumentNamed(r.string(c, "instrument", path), path + "instrument")
                                     : -1);
        m.channels.push_back(channel);
    }

    std::map<std::string, int> patterns;
    if (!recipe.contains("patterns")) r.fail("patterns", "missing");
    for (const auto& [name, value] : r.object(recipe["patterns"], "patterns").items()) {
        const std::string path = "patterns." + name;
        MusicPattern pattern;
        pattern.name = name;
        // Every channel gets a list, and one the pattern does not mention stays empty and silent.
        // renderMusic() pairs these lists with the recipe's channels by position.
        pattern.channels.resize(m.channels.size());
        for (const auto& [channelName, line] : r.object(value, path).items()) {
            const std::string field = path + "." + channelName;
            std::size_t c = 0;
            while (c < m.channels.size() && m.channels[c].name != channelName) ++c;
            if (c == m.channels.size()) r.fail(field, "unknown channel");
            if (!line.is_string()) r.fail(field, "expected a string of notes");
            int steps = 0;
            pattern.channels[c] =
                readNotes(r, line.get<std::string>(), field, channelInstrument[c], drums, steps);
            // Zero means that no line has set the length yet. If one channel has "C4 - E4 -" with
            // 4 steps and the next "C2 - -" with 3, the second fails.
            if (pattern.steps != 0 && steps != pattern.steps)
                r.fail(field, std::to_string(steps) + " steps where the pattern's other channels have " +
                                  std::to_string(pattern.steps));
            pattern.steps = steps;
        }
        // Catches a pattern with no channel lines as well as lines that are blank or hold only
        // bars.
        if (pattern.steps == 0) r.fail(path, "a pattern needs at least one step");
        patterns[name] = int(m.patterns.size());
        m.patterns.push_back(std::move(pattern));
    }

    if (!recipe.contains("order") || !recipe["order"].is_array() || recipe["order"].empty())
        r.fail("order", "expected a list of pattern names");
    // A pattern may recur: with a at index 0 and b at 1, "a", "a", "b" becomes 0, 0, 1. Patterns
    // not listed here have still been checked, but are not played.
    for (std::size_t i = 0; i < recipe["order"].size(); ++i) {
        const json& name = recipe["order"][i];
        const std::string field = "order[" + std::to_string(i) + "]";
        if (!name.is_string()) r.fail(field, "expected a pattern name");
        auto it = patterns.find(name.get<std::string>());
        if (it == patterns.end()) r.fail(field, "unknown pattern '" + name.get<std::string>() + "'");
        m.order.push_back(it->second);
    }
    return m;
}

}  // namespace engine
