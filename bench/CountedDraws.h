// The measuring loop of the GL draw benchmarks: one warm frame, one frame with its GL calls counted, then the
// timed frames; reports draws per second and GL calls per quad.
#pragma once

#include <benchmark/benchmark.h>

#include "Runtime/Gfx/GLES/Dispatch/GLCallCounter.h"

/// Runs `draw` over the fixture each iteration after `bind`; `quads` is the number of quads one frame draws.
template <class Fixture>
void RunCountedDraws(benchmark::State& state, Fixture& f, void (*bind)(Fixture&), void (*draw)(Fixture&), int quads)
{
    bind(f);
    draw(f); // warm: the programs' first draws
    long calls = 0;
    {
        GLCallCounter counter(f.device->GetDispatch().gl);
        bind(f);
        draw(f);
        calls = GLCallCounter::Total();
    }
    for (auto _ : state)
    {
        bind(f);
        draw(f);
    }
    state.counters["draws_per_s"] =
        benchmark::Counter(double(quads), benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
    state.counters["gl_calls_per_quad"] = double(calls) / quads;
}
