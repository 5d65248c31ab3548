// A sub-program's whole way from stored data to pixels: a record written into a blob, located and read back,
// made a runtime sub-program whose GPU program the GL device compiles, and the scene's triangle drawn with it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"
#include "Runtime/Shaders/Rendering/SubProgramFromParsed.h"
#include "Tools/BinaryShaderWriter/BinaryShaderWriter.h"

namespace
{
// Draws a triangle with a program that has first been stored in a binary blob and loaded back. The
// fixture installs this table, whose first entry makes the GL device, before the test creates the
// device, and removes it after the device is destroyed. The test writes two records, loads the one
// at index 1, turns it into a SubProgram and binds and draws it inside the callback of
// RenderGoldenScene. The pixels that come back are checked analytically and against a golden
// image.
const GfxDeviceCreationServices kServices{[](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr,
                                          nullptr, nullptr};

class BinarySubProgramDraw : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        InitPropertyNameRegistry();
        SetGfxDeviceCreationServices(&kServices);
    }
    void TearDown() override
    {
        // An ASSERT in the test body may return before a device exists, so its existence is
        // checked first.
        if (IsGfxDeviceCreated())
            DestroyGfxDevice(&GetGfxDevice());
        SetGfxDeviceCreationServices(nullptr);
    }
};

ParsedSubProgram ColorProgram()
{
    ParsedSubProgram program;
    program.programType = 4;
    const char* text = ColorProgramText(false);
    // strlen leaves out the terminating zero, so the record's code holds just the characters of
    // the text.
    program.code.assign(reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + strlen(text));
    program.bindings.Bind(0, 0);
    program.bindings.Bind(2, 2);
    return program;
}

TEST_F(BinarySubProgramDraw, AStoredProgramDrawsTheGoldenTriangle)
{
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    ASSERT_NE(device, nullptr);

    // The colour program is the second record, so the index and offsets are really followed.
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    ParsedSubProgram other = ColorProgram();
    // The record at index 0 differs from the wanted one in its type alone, 5 against 4, so the
    // type check after loading fails if the wrong record is read.
    other.programType = 5;
    WriteBinarySubProgram(other, first);
    WriteBinarySubProgram(ColorProgram(), second);
    const std::vector<uint8_t> blob = WriteBinaryShaderBlob({first, second});
    std::unique_ptr<ParsedSubProgram> parsed(LoadBinarySubProgram(blob.data(), blob.size(), 1, "Test/Colour"));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->programType, 4);

    Lumenkit::SubProgram* sub = Lumenkit::CreateSubProgramFromParsed(*parsed, "Test/Colour", nullptr);
    LogCapture log;
    const std::vector<uint8_t> pixels = RenderGoldenScene(*device, false, [sub](GfxDeviceGLES& gl) {
        // The GPU program is made on demand, so this call comes before GetGpuProgram. A failed
        // ASSERT below leaves just the lambda; the checks after the render still run.
        sub->EnsureGpuProgram();
        ASSERT_NE(sub->GetGpuProgram(), nullptr);
        EXPECT_TRUE(sub->GetGpuProgram()->IsSupported());
        // Program and parameters go into the same slot, 1 of 6, and the other slots stay null.
        GpuProgram* programs[6] = {nullptr, sub->GetGpuProgram()};
        const GpuProgramParameters* params[6] = {nullptr, &sub->GetParams()};
        const uint8_t* buffers[6] = {};
        gl.SetShadersThreadable(programs, params, buffers);
        TestMesh triangle;
        MakeColorTriangle(gl, triangle);
        const VertexStreamSource stream{triangle.vertices, triangle.stride};
        DrawBuffersRange range;
        range.topology = 0;
        range.vertexCount = triangle.count;
        gl.DrawFromBuffers(nullptr, &stream, 1, &range, 1, triangle.declaration, sub->GetChannels());
    });
    // The message is looked up only when there is one, because indexing an empty list is
    // undefined.
    EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
    EXPECT_EQ(CheckGoldenSceneAnalytically(pixels), "");
    EXPECT_EQ(CompareWithGolden("scene", pixels, 256, 256, 2), "");
    EXPECT_TRUE(sub->GetCode().empty()) << "the code is released once the GPU program exists";
    // The device frees sub-programs through the deleter the shader runtime installs.
    device->DestroySubProgram(sub);
}
} // namespace
