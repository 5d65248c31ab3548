// The GL device of the GL benchmark programs and what their fixtures share: the engine's device made current
// as the player makes it, or a device of the program's own; a program built from a combined GLSL text; a
// colour target drawn flat (no culling, no depth); and the programs' main. A fixture that cannot be set up
// ends the program with a message.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"

/// Ends the program when there is no GL device.
inline GfxDeviceGLES& RequireBenchDevice(GfxDeviceGLES* device)
{
    if (device == nullptr)
    {
        std::fprintf(stderr, "no GL device: %s\n", QuarnGetGraphicsContextError());
        std::exit(1);
    }
    return *device;
}

/// The engine's OpenGL ES 3 device, created through the device creation services and made current.
inline GfxDeviceGLES& StartBenchDeviceGLES()
{
    static const GfxDeviceCreationServices s_Services{
        [](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr, nullptr, nullptr};
    SetGfxDeviceCreationServices(&s_Services);
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    return RequireBenchDevice(InitializeGfxDevice(0) == nullptr ? nullptr : GetRealGfxDeviceGLES());
}

/// A GL device of the program's own at `level` on an OpenGL ES 3 context, not made current.
inline GfxDeviceGLES& CreateBenchDeviceGLES(int level)
{
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    return RequireBenchDevice(CreateGfxDeviceGLES(level));
}

/// The device's program of GLSL ES 3.00 from the combined text `source`, with what its creation filled.
inline GpuProgram* CreateBenchProgram(const char* source, CreateGpuProgramOutput& out)
{
    GpuProgram* program = CreateGpuProgram(4, source, out);
    if (program == nullptr || !program->IsSupported())
    {
        std::fprintf(stderr, "the quad program was not built\n");
        std::exit(1);
    }
    return program;
}

/// A program linked by hand against GL from a vertex and a fragment text, each attribute bound to its
/// location first: the hand-written loops' own program. Ends the program, with the link log, when it does not
/// link.
inline GLuint LinkHandProgram(const GLEntryPoints& gl, const char* vertex, const char* fragment,
                              std::initializer_list<std::pair<GLuint, const char*>> attributes)
{
    GLuint vs = gl.glCreateShader(GL_VERTEX_SHADER);
    gl.glShaderSource(vs, 1, &vertex, nullptr);
    gl.glCompileShader(vs);
    GLuint fs = gl.glCreateShader(GL_FRAGMENT_SHADER);
    gl.glShaderSource(fs, 1, &fragment, nullptr);
    gl.glCompileShader(fs);
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    for (const auto& [location, name] : attributes)
        gl.glBindAttribLocation(program, location, name);
    gl.glLinkProgram(program);
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        char log[1024] = {};
        gl.glGetProgramInfoLog(program, GLsizei(sizeof(log)), nullptr, log);
        std::fprintf(stderr, "the hand-written program does not link: %s\n", log);
        std::exit(1);
    }
    return program;
}

/// The hand loops' quad buffers: a static index buffer of `quads` quads (0, 1, 2, 2, 3, 0 from each fourth
/// vertex, 16-bit) and a dynamic vertex buffer of `vertexBytes`, neither left bound.
inline void CreateHandQuadBuffers(const GLEntryPoints& gl, uint32_t quads, size_t vertexBytes, GLuint& vertices,
                                  GLuint& indices)
{
    gl.glGenBuffers(1, &vertices);
    gl.glGenBuffers(1, &indices);
    std::vector<uint16_t> corners;
    corners.reserve(size_t(quads) * 6);
    for (uint32_t i = 0; i < quads; ++i)
        for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u})
            corners.push_back(uint16_t(i * 4 + k));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(uint16_t)), corners.data(),
                    GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), nullptr, GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

/// A `size` x `size` RGBA8 colour target.
inline RenderSurfaceHandle CreateBenchTarget(GfxDeviceGLES& device, int size)
{
    return device.CreateRenderColorSurface(NextTextureID(), size, size, 1, 1, kTexDim2D, 0, 0);
}

/// Makes `target` the only render target, cleared to `clearColor` when one is given, and draws flat: no
/// culling, no depth test, no depth writes.
inline void BindFlatTarget(GfxDeviceGLES& device, RenderSurfaceHandle target, const float* clearColor = nullptr)
{
    RenderSurfaceBase* colors[1] = {target.object};
    device.SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    if (clearColor != nullptr)
        device.Clear(1, clearColor, 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(noCull));
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(noDepth));
}

/// The main of a GL benchmark program: the engine's command line (empty), then the benchmarks asked for.
inline int RunGLBenchmarks(int argc, char** argv)
{
    InitCommandLine(0, nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
