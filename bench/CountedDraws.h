// The measuring loop of the GL draw benchmarks: one warm frame, one frame with its GL calls counted, then the
// timed frames; reports draws per second and GL calls per quad, or the counted frame's draw calls.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"

/// The calls of GL's draw entry points since the counter's last reset.
inline long CountedDrawCalls()
{
    long calls = 0;
    for (const char* name : {"glDrawElements", "glDrawElementsBaseVertex", "glDrawElementsInstanced", "glDrawArrays",
                             "glDrawArraysInstanced"})
        calls += std::max(GLCallCounter::Count(name), 0);
    return calls;
}

/// Runs `draw` over the fixture each iteration after `bind`: a warm frame, a frame whose GL calls `count`
/// tells, then the timed frames. The GPU work of the warm and of the timed frames is finished outside the
/// counting and the timing. Returns what `count` told.
template <class Fixture>
long RunCountedFrames(benchmark::State& state, Fixture& f, void (*bind)(Fixture&), void (*draw)(Fixture&),
                      long (*count)() = &GLCallCounter::Total)
{
    bind(f);
    draw(f); // warm: the programs' first draws
    f.device->GetDispatch().Submit(0);
    long calls = 0;
    {
        GLCallCounter counter(f.device->GetDispatch().gl);
        bind(f);
        draw(f);
        calls = count();
    }
    for (auto _ : state)
    {
        bind(f);
        draw(f);
    }
    f.device->GetDispatch().Submit(0);
    return calls;
}

/// Runs `draw` over the fixture each iteration after `bind`; `quads` is the number of quads one frame draws.
template <class Fixture>
void RunCountedDraws(benchmark::State& state, Fixture& f, void (*bind)(Fixture&), void (*draw)(Fixture&), int quads)
{
    const long calls = RunCountedFrames(state, f, bind, draw);
    state.counters["draws_per_s"] =
        benchmark::Counter(double(quads), benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
    state.counters["gl_calls_per_quad"] = double(calls) / quads;
}
