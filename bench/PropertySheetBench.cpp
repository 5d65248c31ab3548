// Property sheet look-ups and sets over 8-64 float properties in a random order, beside a
// std::unordered_map<std::string, int> holding the same names (the peer: a look-up by name text).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Has to stay a power of two: the loops wrap their index with `& (kOrderLength - 1)`, which takes
// 4095 + 1 back to 0.
constexpr size_t kOrderLength = 4096;

// `texts` and `names` run in parallel, entry n of both being the same property, and `order` holds
// indices into either. The sheet and the map can therefore be driven by the same sequence.
struct Fixture
{
    std::vector<std::string> texts;
    std::vector<FastPropertyName> names;
    std::vector<uint32_t> order;

    explicit Fixture(int count)
    {
        InitPropertyNameRegistry();
        for (int i = 0; i < count; ++i)
        {
            texts.push_back("_BenchProperty" + std::to_string(i));
            FastPropertyName name;
            name.Init(texts.back().c_str());
            names.push_back(name);
        }
        // The fixed seed gives the same order for the same count, so the sheet and map benchmarks
        // visit the properties alike.
        std::mt19937 random(1234);
        // The remainder keeps the indices below `count`, which must not be zero.
        for (size_t i = 0; i < kOrderLength; ++i)
            order.push_back(uint32_t(random() % uint32_t(count)));
    }
};

void BM_SheetFind(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    ShaderPropertySheet sheet;
    // Every property is set before timing, so each timed look-up is for a name the sheet has been
    // given.
    for (FastPropertyName name : fixture.names)
        sheet.SetFloat(name, 1.0f, false);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sheet.FindFloat(fixture.names[fixture.order[i]]));
        i = (i + 1) & (kOrderLength - 1);
    }
}

void BM_SheetSet(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    ShaderPropertySheet sheet;
    for (FastPropertyName name : fixture.names)
        sheet.SetFloat(name, 1.0f, false);
    size_t i = 0;
    float value = 0.0f;
    for (auto _ : state)
    {
        // The names were all set above, so the timed call writes over existing properties and the
        // sheet does not gain new ones.
        sheet.SetFloat(fixture.names[fixture.order[i]], value, false);
        value += 1.0f;
        i = (i + 1) & (kOrderLength - 1);
    }
    benchmark::DoNotOptimize(sheet.GetValueBytes());
}

void BM_MapFind(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    std::unordered_map<std::string, int> map;
    for (const std::string& text : fixture.texts)
        map.emplace(text, 1);
    size_t i = 0;
    for (auto _ : state)
    {
        // The key is the text itself, so each look-up hashes and compares a string, whereas the
        // sheet is asked with a name prepared in the fixture.
        benchmark::DoNotOptimize(map.find(fixture.texts[fixture.order[i]]));
        i = (i + 1) & (kOrderLength - 1);
    }
}

void BM_MapSet(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    std::unordered_map<std::string, int> map;
    for (const std::string& text : fixture.texts)
        map.emplace(text, 1);
    size_t i = 0;
    int value = 0;
    for (auto _ : state)
    {
        // The subscript would insert a missing key, but all texts were added above, so the map
        // keeps its size and only the value changes.
        map[fixture.texts[fixture.order[i]]] = value++;
        i = (i + 1) & (kOrderLength - 1);
    }
    benchmark::DoNotOptimize(map.size());
}
} // namespace

// The argument is the property count the fixture reads through `state.range(0)`. Sheet and map use
// the same four counts so that their results pair up.
BENCHMARK(BM_SheetFind)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_MapFind)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_SheetSet)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_MapSet)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK_MAIN();
