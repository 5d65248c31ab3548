// The frame counts of the test tree's player: what whole frames cost, counted from one frame's first camera to
// the next frame's. With QUARN_STEADY_FRAMES="<first>-<last>" (frames numbered from 1, as the PNG sink numbers
// them) it logs, at the end of the run,
//   steady frames <first>-<last>: <n> native allocations in <k> frames, at most <m> in frame <f>; <b> managed bytes, <c> collections
// (native allocations are the main thread's requests of the engine's allocators, the GL driver's included; managed
// bytes are what the managed heap handed out); with QUARN_FRAME_GL="<frame>"
// it logs the GL calls of that frame through the engine's device,
//   frame <frame> GL: <n> clears, <n> draws, <n> blits, <n> read-backs, <n> framebuffer binds, <n> invalidates
// (from frame 5 on: the player counts the first frames' camera draws with the process's one GL counter).
#pragma once

namespace PlayerChecks
{
/// Installs the counts the environment asks for; nothing without either variable.
void InstallFrameCounts();
} // namespace PlayerChecks
