// The benchmarks' player image: the empty behaviour and its registration.
#include "bench/BenchPlayerImage.h"

#include "bench/BenchPlayerClasses.h"

void bench_level::EmptyUpdate::Update() {}

void RegisterBenchPlayerImage()
{
    bench_level::GetGameLevelBenchClasses();
}
