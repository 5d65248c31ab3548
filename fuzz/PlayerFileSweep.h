// PlayerFileSweep: a truncation and bit-flip sweep over one file of the data builder's bundle, each cut run
// through the player in a child process. The managers-file and first-scene sweeps are two uses of it.
#pragma once

#include <cstdint>
#include <optional>

/// What one sweep cuts and how far each child runs.
struct PlayerFileSweepOptions
{
    /// The swept file, below the bundle's data folder ("globalgamemanagers", "level0").
    const char* fileName;
    /// The sweep's name in its messages ("managers", "level0").
    const char* label;
    /// Player frames each child runs; its clock advances 1/60 s a frame.
    int frames;
    /// Whether each child loads the first scene before its frames.
    bool loadFirstScene;
    /// Seconds a child may take for its start, its frames and its cleanup.
    unsigned childSeconds;
    /// Whether each child runs the player program (the fourth argument) over the bundle for its frames, so
    /// the cut scene also renders on the GL device; else the engine runs in the child without graphics.
    bool renders = false;
    /// When set (a rendering sweep only), the bytes of the file's objects of this class are swept first, coarse
    /// to fine as for the whole file, then the rest of the file.
    std::optional<int32_t> focusClass;
    /// Whether a rendering sweep's player runs under an input script, given as the fifth argument.
    bool inputScript = false;
    /// With a focused class: runs before the sweep, each with a few 4-byte-aligned words of the focused objects
    /// set to random values (a fixed generator, so a failing run repeats), the behaviours' indices, states and
    /// timers among them.
    int randomWordRuns = 0;
    /// With a focused class: the focused sweep also runs each position with its byte set to 2 and to 255 (a
    /// bool that is neither value, a count or an index far past its items, a negative or NaN value).
    bool hostileBytes = false;
};

/// The program's main: `<bundle folder> <scratch folder> [seconds]`, then `<player program>` for a sweep that
/// renders and `<input script>` for one under input. The bundle is copied into the scratch
/// folder, and for each position the file is cut there, or has bit i % 8 of byte i flipped, and run (after the
/// random-word runs when asked); a child
/// that crashes, reports, outlives its seconds or (the player program) exits with a status other than 0 fails
/// the sweep. Positions go from coarse (every 64 bytes) to
/// fine until the time bound (default 60 s), over the whole file or the focused objects' bytes. 0 when every
/// run ended well.
int RunPlayerFileSweep(int argc, char** argv, const PlayerFileSweepOptions& options);
