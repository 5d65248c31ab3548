// What the forward-loop benchmarks share: the player's runtime with its built-in resources on the GL device,
// two tinted copies of the built-in sprite material over a white texture, a camera's render loop over the
// visible renderers, a 256 x 256 target, and the hand-written GL loop of the same binds, uniforms and draws
// over the benchmark's own vertex and index buffers; a check that both loops draw the same frame, and the
// timed and counted run. The renderers and their geometry are each benchmark's own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

class GfxBuffer;
class Texture2D;
class VertexChannelMap;
struct RenderLoop;
class VertexDeclaration;
namespace Quarn
{
class Material;
}

namespace forwardbench
{
constexpr int kTargetSize = 256;

struct ForwardFixture
{
    /// The program's name, in its messages.
    const char* name = "";
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    Quarn::Material* materials[2] = {};
    FastPropertyName color;
    Texture2D* white = nullptr;
    CullResults results;
    RenderLoop* loop = nullptr;
    GLuint handProgram = 0;
    GLint handColor = -1, handMatrix = -1, handTexture = -1;
    /// The hand loop's geometry: the buffers' GL names, the interleaved vertex's stride and channel offsets
    /// (position at 0), and the indices a renderer draws.
    GLuint handVertices = 0, handIndices = 0;
    GLsizei handStride = 0;
    uintptr_t handColorOffset = 0, handUVOffset = 0;
    GLsizei handIndexCount = 0;
    /// The shared quad of MakeQuad.
    GfxBuffer* quadVertices = nullptr;
    GfxBuffer* quadIndices = nullptr;
    VertexDeclaration* quadDeclaration = nullptr;
};

/// Ends the program with the message.
[[noreturn]] void Fail(const ForwardFixture& f, const char* what);
/// Starts the player's runtime and the GL device and makes the shared parts; the program ends when they
/// cannot be made. `alsoLoad` loads the built-in resources the benchmark draws with besides.
void StartForwardFixture(ForwardFixture& f, const char* name, const std::function<void()>& alsoLoad = {});
/// The quad every renderer draws (white, 2 `half` wide, position, colour and UV interleaved) in buffers the
/// hand loop draws from as well.
void MakeQuad(ForwardFixture& f, float half);
/// Draws the quad with `channels`.
void DrawQuad(ForwardFixture& f, const VertexChannelMap& channels);
/// The target's pixels after one frame of `draw`.
std::vector<uint8_t> FramePixels(ForwardFixture& f, void (*draw)(ForwardFixture&));
/// Adds a visible renderer drawn at `world`.
void AddVisibleRenderer(ForwardFixture& f, BaseRenderer* renderer, const Matrix4x4f& world);
/// Binds and clears the target, every matrix the identity.
void BindTarget(ForwardFixture& f);
/// The render object lists of the visible renderers, then the forward loop over the opaque one.
void DrawThroughForwardLoop(ForwardFixture& f);
/// The same program, blend, texture, the two tints and every renderer's place and draw, against GL by hand.
void DrawByHand(ForwardFixture& f);
/// Ends the program unless both draws light as many pixels, at least `minLit`, and every channel alike
/// within `tolerance`.
void CheckFramesAlike(ForwardFixture& f, void (*engineDraw)(ForwardFixture&), void (*handDraw)(ForwardFixture&),
                      int tolerance, size_t minLit);
/// Checks once that both loops draw the same frame of every renderer's geometry, or their times say nothing.
void CheckSameFrames(ForwardFixture& f);
/// Times `draw` after the check, and reports a counted frame's GL calls per renderer and draws.
void Run(benchmark::State& state, ForwardFixture& f, void (*draw)(ForwardFixture&));
/// The same without the check, for a benchmark that checks its frames itself.
void RunTimed(benchmark::State& state, ForwardFixture& f, void (*draw)(ForwardFixture&));
} // namespace forwardbench
