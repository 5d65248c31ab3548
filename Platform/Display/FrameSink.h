// FrameSink: where presented frames go. A frame is RGBA8 pixels with its rows from the top. The PNG sink
// writes each frame (or the listed ones) as "frame-000001.png", "frame-000002.png", … into one folder; the window sink shows it in
// a window of the desktop's display. One process-wide sink receives the presents of layers without their own.
// Failures to show frames are noted for the application, which ends the run with a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One frame of RGBA8 pixels: `top` is the first (top) row, `rowStride` the bytes from one row to the next
/// below it (negative for pixels stored bottom-up).
struct FrameImage
{
    const uint8_t* top = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t rowStride = 0;
};

class FrameSink
{
public:
    virtual ~FrameSink() = default;
    /// Takes one frame; false (logged) when it could not.
    virtual bool PutFrame(const FrameImage& frame) = 0;
    /// Whether the sink keeps the next frame. A frame it does not keep is never read back: the sink is told
    /// of it by SkipFrame instead of PutFrame.
    virtual bool WantsNextFrame() const { return true; }
    virtual void SkipFrame() {}
    /// Reads what happened to the sink since the last call (a window's events); true once the user asked
    /// to close it.
    virtual bool TakeCloseRequest() { return false; }
};

/// The zlib level and libpng row filter of the frames the PNG sink writes.
constexpr int kFramePngCompressionLevel = 1;
constexpr int kFramePngFilter = 0x10; // PNG_FILTER_SUB

/// A sink writing numbered PNG files into `folder` (made when missing, one level). Null, logged, when the
/// folder cannot be opened or made. Files are opened inside the folder without following links. With
/// `onlyFrames` (frame numbers from 1, rising) it takes every frame but writes only those, each under its number.
std::unique_ptr<FrameSink> CreatePngFrameSink(const char* folder, std::vector<long> onlyFrames = {});
/// A sink showing frames in a window. Null, with the reason logged, when no display can be opened.
std::unique_ptr<FrameSink> CreateWindowFrameSink();

/// A pointer of the window sink's window: the mouse's left button (finger 0) or a finger of a touch screen
/// (finger 1 and up), with its phase (0 down, 1 moved, 3 up) and location as fractions of the window (0..1,
/// origin top left).
struct WindowPointerEvent
{
    int32_t finger = 0;
    int32_t phase = 0;
    float x = 0.0f;
    float y = 0.0f;
};
/// Receives the window's pointer events while frames are shown (null: they are dropped).
using WindowPointerHandler = void (*)(const WindowPointerEvent& event);
void SetWindowPointerHandler(WindowPointerHandler handler);
WindowPointerHandler GetWindowPointerHandler();

/// A key of the window sink's window went down or up (`down`), under its name in the engine's key-name table
/// ("right", "space", "left shift", "a", "f1", …); keys without a name there are not reported. The system's
/// key repeat is reported as further downs of a held key.
using WindowKeyHandler = void (*)(const char* keyName, bool down);
/// Receives the window's key events while frames are shown (null: they are dropped).
void SetWindowKeyHandler(WindowKeyHandler handler);
WindowKeyHandler GetWindowKeyHandler();
/// The key-name table's name of an SDL key code; null for a key the table has no name for.
const char* WindowKeyName(int32_t sdlKeyCode);

/// Text the window's user typed (UTF-8, as the system composed it).
using WindowTextHandler = void (*)(const char* utf8);
/// Receives the window's text input (null: it is dropped).
void SetWindowTextHandler(WindowTextHandler handler);
WindowTextHandler GetWindowTextHandler();

/// Notes that showing frames failed (a sink refused a frame, a context could not be made current): the
/// running application ends with a failure after the current turn. The first note since the last take is kept.
void NoteDisplayFailure(const char* what);
/// The note, cleared; false when there is none.
bool TakeDisplayFailure(std::string& what);

/// The process's sink (not owned); null: presents of layers without a sink go nowhere.
void SetProcessFrameSink(FrameSink* sink);
FrameSink* GetProcessFrameSink();
