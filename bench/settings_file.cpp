// Reading the per-user settings file: large and hostile files, from the text and from disk.
// Needs no display and no database.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/ini.h"
#include "settings/config_manager.h"

namespace {

namespace fs = std::filesystem;

// Many users, one key each: about 37 bytes a section.
std::string many_sections(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[USER_benutzer" + std::to_string(i) + "]\nfilter_dept = Vertrieb\n";
    }
    return text;
}

// One user with a great many keys.
std::string many_keys(int count) {
    std::string text = "[USER_anna]\n";
    for (int i = 0; i < count; ++i) text += "schluessel" + std::to_string(i) + " = Wert\n";
    return text;
}

void parse(benchmark::State& state, const std::string& text) {
    std::size_t sections = 0;
    for (auto _ : state) {
        std::string error;
        const auto document = merido::core::IniDocument::parse(text, error);
        sections = document ? document->sections().size() : 0;
        benchmark::DoNotOptimize(sections);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["sections"] = static_cast<double>(sections);
}

void BM_ParseSections(benchmark::State& state) {
    parse(state, many_sections(static_cast<int>(state.range(0))));
}

void BM_ParseKeys(benchmark::State& state) {
    parse(state, many_keys(static_cast<int>(state.range(0))));
}

// ConfigManager's start with such a file on disk, as the program meets it at start-up.
void BM_StartWithFile(benchmark::State& state) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("merido-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string text = state.range(0) == 0 ? many_sections(static_cast<int>(state.range(1)))
                                                 : many_keys(static_cast<int>(state.range(1)));
    std::ofstream(dir / "config.ini", std::ios::binary) << text;
    for (auto _ : state) {
        merido::ConfigManager config(dir);
        benchmark::DoNotOptimize(config.config().sections().size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    fs::remove_all(dir);
}

// The two files of the probe: 140,000 sections (5 MB) and 250,000 keys; and files just under the
// 1 MB that the program still reads.
BENCHMARK(BM_ParseSections)->Arg(10'000)->Arg(23'000)->Arg(140'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParseKeys)->Arg(10'000)->Arg(40'000)->Arg(250'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartWithFile)
    ->Args({0, 23'000})
    ->Args({0, 140'000})
    ->Args({1, 40'000})
    ->Args({1, 250'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
