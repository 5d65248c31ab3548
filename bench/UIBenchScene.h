// The start and the hand-written peer of the UI benchmark programs: the player's runtime with the built-in
// resources, the engine API and a square screen the overlay canvases cover, the target's pixels and their
// comparison; and the hand loop's GL pieces (its vertex, its program, the draw of its textured, coloured quads
// from one buffer in one glDrawElements).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/BenchBuiltinResources.h"
#include "bench/GLBenchDevice.h"

/// Ends the program with "<program>: <what>".
[[noreturn]] inline void FailUIBench(const char* program, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", program, what);
    std::exit(1);
}

/// The runtime, the built-in resources (the default UI material loaded and drawable), the engine API with its
/// scripting manager, a `screen` x `screen` screen and a colour target of that size; the device.
inline GfxDeviceGLES& StartUIBenchRuntime(const char* program, int screen, RenderSurfaceHandle& target)
{
    GfxDeviceGLES& device = StartBenchBuiltinResources(program, QUARN_SOURCE_ROOT, [program] {
        Quarn::Material* material = Quarn::UI::GetDefaultCanvasMaterial();
        if (material == nullptr || material->GetShader() == nullptr || !material->GetShader()->IsSupported())
            FailUIBench(program, "the default UI material does not draw on this device");
    });
    // The graphics start-up completes the message table; these programs start their device by themselves.
    FinishMessageHandlerRegistration();
    EngineApiTests::StartEngineApi();
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
    EngineApiTests::LoadScriptingManager({});
    // The overlay covers the target.
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
    CreateScreenManager();
    GetScreenManager().SetResolutionImmediate(screen, screen, 0, 60);
    target = CreateBenchTarget(device, screen);
    return device;
}

/// One canvas frame as the player loop runs it: the root's rect follows the screen, the update, the overlay
/// draw into `target` cleared to `clear`, all of it finished.
inline void DrawUIBenchCanvasFrame(GfxDeviceGLES& device, RenderSurfaceHandle target, const float* clear)
{
    Quarn::UI::CanvasRegistry* registry = Quarn::UI::GetCanvasRegistry();
    registry->UpdateRootRectTransforms();
    registry->UpdateCanvases();
    BindFlatTarget(device, target, clear);
    registry->DrawOverlay(0);
    device.GetDispatch().Submit(0);
    device.GetDispatch().gl.glFinish();
}

/// The pixels of the `screen`-pixel square target after a frame; `program` fails when they cannot be read.
inline std::vector<uint8_t> ReadUIBenchTarget(const char* program, GfxDeviceGLES& device, int screen)
{
    std::vector<uint8_t> pixels(size_t(screen) * size_t(screen) * 4);
    if (!device.CaptureScreenshot(0, 0, screen, screen, pixels.data()))
        FailUIBench(program, "the target could not be read");
    return pixels;
}

/// Counts the pixels the hand loop covered (not black) into `covered`; returns those whose colour differs
/// from the engine's by more than the rounding of the colour's bytes.
inline int CountDifferingUIPixels(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& hand, int& covered)
{
    int differing = 0;
    covered = 0;
    for (size_t p = 0; p + 3 < hand.size() && p + 3 < engine.size(); p += 4)
    {
        covered += (hand[p] | hand[p + 1] | hand[p + 2]) != 0 ? 1 : 0;
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(engine[p + c]) - int(hand[p + c])) > 3)
            {
                ++differing;
                break;
            }
    }
    return differing;
}

/// The hand loop's vertex: position, colour, texture coordinate.
struct UIHandVertex
{
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

/// The hand loop's program (texture times colour, positions in screen pixels) and its uniforms.
struct UIHandProgram
{
    GLuint program = 0;
    GLint matrix = -1, sampler = -1;
};

inline UIHandProgram LinkUIHandProgram(const GLEntryPoints& gl)
{
    static const char* const vertex = "#version 300 es\nin vec4 aPosition;\nin vec4 aColor;\nin vec2 aUV;\n"
                                      "uniform highp mat4 uMatrix;\nout lowp vec4 vColor;\nout highp vec2 vUV;\n"
                                      "void main() { gl_Position = uMatrix * aPosition; vColor = aColor; vUV = aUV; }\n";
    static const char* const fragment = "#version 300 es\nprecision mediump float;\nuniform sampler2D uTexture;\n"
                                        "in lowp vec4 vColor;\nin highp vec2 vUV;\nout vec4 c;\n"
                                        "void main() { c = texture(uTexture, vUV) * vColor; }\n";
    UIHandProgram p;
    p.program = LinkHandProgram(gl, vertex, fragment, {{0, "aPosition"}, {1, "aColor"}, {2, "aUV"}});
    p.matrix = gl.glGetUniformLocation(p.program, "uMatrix");
    p.sampler = gl.glGetUniformLocation(p.program, "uTexture");
    return p;
}

/// Draws `indexCount` indices (of `indexType`) over `written`, uploaded into `vertices`, with `texture`,
/// blended, into `target` cleared to `clear` (a `screen`-pixel square, its origin at the centre); finished,
/// and the device's cache told that GL changed under it.
inline void DrawUIHandQuads(GfxDeviceGLES& device, RenderSurfaceHandle target, const float* clear, int screen,
                            const UIHandProgram& p, GLuint texture, GLuint vertices, GLuint indices,
                            const std::vector<UIHandVertex>& written, size_t vertexCount, int indexCount,
                            GLenum indexType)
{
    BindFlatTarget(device, target, clear);
    device.BeforeDrawCall();
    const GLEntryPoints& gl = device.GetDispatch().gl;
    gl.glViewport(0, 0, screen, screen);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(p.program);
    const float scale = 2.0f / float(screen);
    const float ortho[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl.glUniformMatrix4fv(p.matrix, 1, GL_FALSE, ortho);
    gl.glUniform1i(p.sampler, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(UIHandVertex)), written.data(), GL_STREAM_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIHandVertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIHandVertex),
                             reinterpret_cast<const void*>(uintptr_t(8)));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UIHandVertex),
                             reinterpret_cast<const void*>(uintptr_t(12)));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    gl.glDrawElements(GL_TRIANGLES, indexCount, indexType, nullptr);
    gl.glFinish();
    device.InvalidateState();
}
