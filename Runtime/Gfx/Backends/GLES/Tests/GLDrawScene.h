// A small scene drawn through the GL device the way the engine draws: programs from CreateGpuProgram, values
// and textures through property sheets, buffers, declarations and DrawFromBuffers into a render texture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"

class GfxDeviceGLES;
class GfxBuffer;

/// Base of tests that draw on the process-wide GL device: the property names ready, the device started for
/// each test and stopped after it. A derived SetUp calls this one through ASSERT_NO_FATAL_FAILURE.
class GLDrawTest : public GLContextTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    GfxDeviceGLES* m_Device = nullptr;
};

/// Makes `color` the device's only render target (no depth), cleared to `clearColor` when one is given.
void SetColorTarget(GfxDeviceGLES& device, RenderSurfaceHandle color, const float* clearColor = nullptr);
/// No culling, no depth test and no depth writes: the state of the flat test draws.
void SetFlatDrawState(GfxDeviceGLES& device);
/// The RGBA bytes of one pixel of the bound render target, read through the device.
std::vector<uint8_t> ReadTargetPixel(GfxDeviceGLES& device, int x, int y);
/// The layout of a coloured vertex: position float3, then colour unorm8 x4 (16 bytes).
VertexChannelsInfo ColorVertexLayout();

/// A program of the device built from a combined GLSL text, with what its creation filled.
struct TestProgram
{
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput out;

    TestProgram(int type, const char* source);
    ~TestProgram();
    /// Makes the program active on the device.
    void Bind(GfxDeviceGLES& device);
};

/// A draw test with the coloured program of the scene (GLSL ES 3.00) made and bound for each test.
class GLColorProgramTest : public GLDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TestProgram> m_Program;
};

/// Vertex (and optionally index) buffers of one mesh with its declaration.
struct TestMesh
{
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    uint32_t stride = 0;
    uint32_t count = 0;

    ~TestMesh();
    /// Draws the whole mesh as triangles with the active program's channel map.
    void Draw(GfxDeviceGLES& device, const TestProgram& program) const;
};

/// A triangle with a colour per corner (position float3, colour unorm8 x4).
void MakeColorTriangle(GfxDeviceGLES& device, TestMesh& mesh);
/// A quad from (x0, y0) to (x1, y1) with texture coordinates 0..1, as two indexed triangles.
void MakeTexturedQuad(GfxDeviceGLES& device, TestMesh& mesh, float x0, float y0, float x1, float y1);

/// The combined GLSL texts of the scene for GLSL ES 3.00 (`es2` false, type 4) or GLSL ES 1.00 (type 5).
const char* ColorProgramText(bool es2);
const char* TexturedProgramText(bool es2);
/// The coloured program (GLSL ES 3.00) with its positions moved by the model-view-projection matrix.
const char* MatrixColorProgramText();
/// The coloured program with tessellation stages (GLSL ES 3.20, type 4): every draw is of patches of three.
const char* TessellatedColorProgramText();

/// Renders the scene into a 256x256 RGBA8 render texture with a depth-stencil surface and reads it back
/// (rows bottom-up). `drawTriangle`, when set, draws the coloured triangle in place of the scene's own program.
std::vector<uint8_t> RenderGoldenScene(GfxDeviceGLES& device, bool es2,
                                       const std::function<void(GfxDeviceGLES&)>& drawTriangle = {});

/// The pixels of the scene whose values follow from its inputs alone: the clear colour in two corners, the
/// corner colours interpolated inside the triangle, and the bilinear sample of the texture, tinted and blended
/// over the triangle and over the clear colour (each channel within 2). Empty when they hold, else what differs.
std::string CheckGoldenSceneAnalytically(const std::vector<uint8_t>& pixels);
