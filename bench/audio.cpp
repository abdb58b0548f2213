// Rendering the game's sound and music recipes at load.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace {

nlohmann::json contentFile(const char* name) {
    std::ifstream in(std::string(QV_SOURCE_CONTENT_DIR) + "/sound/" + name);
    std::stringstream text;
    text << in.rdbuf();
    // The flags let parse errors throw and let the JSON hold comments. A file that cannot be
    // opened leaves the text empty, which throws here too.
    return nlohmann::json::parse(text.str(), nullptr, true, true);
}

void BM_RenderEffects(benchmark::State& state) {
    const nlohmann::json file = contentFile("effects.json");
    for (auto _ : state) {
        // A fresh library each pass keeps recipes from piling up between iterations; its
        // construction and destruction are timed as well.
        engine::AudioLibrary library;
        benchmark::DoNotOptimize(library.addRecipes(file));
    }
}
BENCHMARK(BM_RenderEffects)->Unit(benchmark::kMillisecond);

void BM_RenderMusic(benchmark::State& state, const char* id) {
    const nlohmann::json file = contentFile("music.json");
    // On a const json, operator[] cannot insert a missing key, so id must already exist under
    // "music".
    const engine::MusicRecipe recipe = engine::readMusicRecipe(id, file["music"][id]);
    double seconds = 0;
    for (auto _ : state) {
        const std::vector<float> samples = engine::renderMusic(recipe);
        // Counts two samples per time step: 20 * kSampleRate samples make 10 seconds.
        seconds = double(samples.size()) / 2 / engine::kSampleRate;
        benchmark::DoNotOptimize(samples.data());
    }
    state.counters["music_seconds"] = seconds;
}
BENCHMARK_CAPTURE(BM_RenderMusic, title, "title")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMusic, stage1, "stage1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMusic, stage6, "stage6")->Unit(benchmark::kMillisecond);

}  // namespace
