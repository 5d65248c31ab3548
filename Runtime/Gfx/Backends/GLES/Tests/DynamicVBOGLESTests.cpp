// The GL device's dynamic VBO: chunks written one after another through its streaming areas, quads drawn as
// triangles, and chunks released with fewer vertices than asked for.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Dynamic/GenericDynamicVBO.h"

namespace
{
struct DynamicVBOGLESVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

class DynamicVBOGLES : public GLDrawTest
{
protected:
    void TearDown() override
    {
        if (m_Color.object != nullptr)
        {
            m_Device->SetRenderTargets(RenderTargetSetup{});
            m_Device->DestroyRenderSurface(m_Color);
        }
        m_Program.reset();
        GLDrawTest::TearDown();
    }
    /// Binds a 64x64 target cleared to black, drawn flat with the coloured program; the declaration of the
    /// squares' vertices.
    VertexDeclaration* BindColorTarget()
    {
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        SetColorTarget(*m_Device, m_Color, black);
        SetFlatDrawState(*m_Device);
        m_Program = std::make_unique<TestProgram>(4, ColorProgramText(false));
        m_Program->Bind(*m_Device);
        return m_Device->GetVertexDeclaration(ColorVertexLayout());
    }
    std::vector<uint8_t> Pixel(int x, int y)
    {
        return ReadTargetPixel(*m_Device, x, y);
    }
    RenderSurfaceHandle m_Color;
    std::unique_ptr<TestProgram> m_Program;
};

/// A square of one colour as four corners (quads) or as two triangles.
void Square(DynamicVBOGLESVertex* out, float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b, bool quad)
{
    const DynamicVBOGLESVertex corners[4] = {{x0, y0, 0, r, g, b, 255}, {x1, y0, 0, r, g, b, 255}, {x1, y1, 0, r, g, b, 255},
                               {x0, y1, 0, r, g, b, 255}};
    if (quad)
    {
        std::copy(corners, corners + 4, out);
        return;
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        out[i] = corners[order[i]];
}

TEST_F(DynamicVBOGLES, ChunksFollowEachOtherAndQuadsDrawAsTriangles)
{
    DynamicVBO* vbo = m_Device->GetDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    VertexDeclaration* declaration = BindColorTarget();

    struct Chunk
    {
        float x0;
        uint8_t r, g, b;
        bool quad;
        uint32_t asked, written; ///< vertices
    };
    const Chunk chunks[] = {
        {-1.0f, 255, 0, 0, false, 6, 6},
        {-0.5f, 0, 255, 0, true, 8, 4}, // asked for two quads, wrote one
        {0.0f, 0, 0, 255, false, 12, 6},
    };
    DynamicVBOChunkHandle handle;
    int32_t lastId = -1;
    for (const Chunk& c : chunks)
    {
        ASSERT_TRUE(vbo->AcquireChunk(sizeof(DynamicVBOGLESVertex), c.asked, 0, c.quad ? 2 : 0, handle));
        EXPECT_NE(handle.id, lastId);
        lastId = handle.id;
        ASSERT_NE(handle.vertices, nullptr);
        Square(static_cast<DynamicVBOGLESVertex*>(handle.vertices), c.x0, -1.0f, c.x0 + 0.5f, 1.0f, c.r, c.g, c.b, c.quad);
        vbo->CommitChunk(handle, c.written, 0);
        vbo->SubmitChunk(handle, *m_Program->out.channels, 0, declaration, nullptr);
        handle.id = -1;
    }
    EXPECT_EQ(Pixel(8, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(24, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(40, 32), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(56, 32), (std::vector<uint8_t>{0, 0, 0, 255}));

    // A chunk nothing was written into draws nothing; a second open chunk is refused.
    ASSERT_TRUE(vbo->AcquireChunk(sizeof(DynamicVBOGLESVertex), 3, 0, 0, handle));
    LogCapture log;
    DynamicVBOChunkHandle other;
    EXPECT_FALSE(vbo->AcquireChunk(sizeof(DynamicVBOGLESVertex), 3, 0, 0, other));
    EXPECT_EQ(other.vertices, nullptr);
    EXPECT_EQ(log.Count(), 1u);
    vbo->CommitChunk(handle, 0, 0);
    const int draws = m_Device->GetFrameStats().Counters().draws.calls;
    vbo->SubmitChunk(handle, *m_Program->out.channels, 0, declaration, nullptr);
    EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.calls, draws);
}

/// A job that writes one square (four corners, six indices from its first vertex in the chunk).
struct SquareJob : AsyncBufferJobArg
{
    float x0 = 0.0f;
    uint8_t r = 0, g = 0, b = 0;
    uint16_t firstVertex = 0;
};

void WriteSquare(GfxDeviceAsyncCommand::Arg* arg)
{
    const auto* job = static_cast<const SquareJob*>(arg);
    AsyncBufferJobOutput* out = arg->output;
    if (out->vertexData == nullptr || out->indexData == nullptr)
        return;
    Square(static_cast<DynamicVBOGLESVertex*>(out->vertexData), job->x0, -1.0f, job->x0 + 0.5f, 1.0f, job->r, job->g, job->b, true);
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    auto* indices = static_cast<uint16_t*>(out->indexData);
    for (int i = 0; i < 6; ++i)
        indices[i] = uint16_t(job->firstVertex + order[i]);
}

// The end of a frame recycles the dynamic VBO: a handle kept from the frame before is invalid and gets a new
// id and the new frame's stamp when acquired again.
TEST_F(DynamicVBOGLES, TheFrameMaintenanceBindsNewChunksToTheNewFrame)
{
    DynamicVBO* vbo = m_Device->GetDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    DynamicVBOChunkHandle handle;
    for (int round = 0; round < 2; ++round)
    {
        m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
        EXPECT_FALSE(vbo->IsHandleValid(handle));
        ASSERT_TRUE(vbo->AcquireChunk(sizeof(DynamicVBOGLESVertex), 3, 0, 0, handle));
        EXPECT_EQ(handle.frame, GetDynamicVBOFrame());
        EXPECT_TRUE(vbo->IsHandleValid(handle));
        vbo->CommitChunk(handle, 0, 0);
    }
}

// A quads chunk on the GL device draws as one indexed triangle list; in the streaming mode a chunk that would
// end exactly at its buffer's end moves to the next buffer.
TEST_F(DynamicVBOGLES, QuadChunksDrawIndexedAndFullBuffersMoveOn)
{
    auto* vbo = dynamic_cast<GenericDynamicVBO*>(m_Device->GetDynamicVBO());
    ASSERT_NE(vbo, nullptr);
    VertexDeclaration* declaration = BindColorTarget();
    m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo->AcquireChunk(sizeof(DynamicVBOGLESVertex), 6, 0, kPrimitiveQuads, handle));
    Square(static_cast<DynamicVBOGLESVertex*>(handle.vertices), -1.0f, -1.0f, 1.0f, 1.0f, 0, 255, 0, true);
    vbo->CommitChunk(handle, 6, 0);
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        vbo->SubmitChunk(handle, *m_Program->out.channels, 0, declaration, nullptr);
        EXPECT_EQ(GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex"), 1);
        EXPECT_EQ(GLCallCounter::Count("glDrawArrays"), 0);
    }
    const DynamicVBOChunkRecord* record = vbo->LookupChunkRecord(handle, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->indexCount, 6u);
    EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t>{0, 255, 0, 255}));

    // 1 MiB buffers: after 16 bytes, a chunk of the rest would end exactly at the end.
    ASSERT_EQ(vbo->GetVertexBuffer(0)->size, 1048576u);
    const size_t before = vbo->GetVertexBufferCount();
    const uint32_t used = vbo->GetVertexWriteOffset();
    ASSERT_TRUE(vbo->AcquireChunk(16, (1048576 - used) / 16, 0, kPrimitiveTriangles, handle));
    vbo->CommitChunk(handle, 1, 0);
    EXPECT_EQ(vbo->GetVertexBufferCount(), before + 1);
    EXPECT_EQ(vbo->LookupChunkRecord(handle, false)->vertexBuffer, vbo->GetVertexBuffer(1));
    EXPECT_EQ(vbo->LookupChunkRecord(handle, false)->vertexByteOffset, 0u);
}

// Jobs write their geometry into one chunk of the dynamic VBO, one after another; waiting on the first
// job's handle releases the chunk, which then draws what the jobs wrote. While it is held, further jobs get
// no memory of it.
TEST_F(DynamicVBOGLES, AsyncWritersShareOneChunkReleasedWhenWaitedOn)
{
    CreateJobSystem();
    DynamicVBO* vbo = m_Device->GetDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    VertexDeclaration* declaration = BindColorTarget();

    AsyncBufferJobOutput outputs[3];
    SquareJob jobs[3];
    AsyncBufferJobArg* args[3] = {&jobs[0], &jobs[1], &jobs[2]};
    for (int i = 0; i < 3; ++i)
    {
        jobs[i].handle = m_Device->GetAsyncHandleList().Allocate();
        jobs[i].output = &outputs[i];
        jobs[i].vertexStride = sizeof(DynamicVBOGLESVertex);
        jobs[i].vertexCount = 4;
        jobs[i].indexCount = 6;
        jobs[i].x0 = -1.0f + 0.5f * float(i);
        jobs[i].firstVertex = uint16_t(4 * i);
    }
    jobs[0].r = 255;
    jobs[1].g = 255;
    jobs[2].b = 255;
    m_Device->ExecuteAsyncWithDynamicVBO(&WriteSquare, args, 2, 0, nullptr);
    ASSERT_NE(outputs[0].vertexData, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(outputs[1].vertexData) - static_cast<uint8_t*>(outputs[0].vertexData),
              4 * int(sizeof(DynamicVBOGLESVertex)));
    EXPECT_EQ(static_cast<uint16_t*>(outputs[1].indexData) - static_cast<uint16_t*>(outputs[0].indexData), 6);
    const AsyncDynamicVBOChunk shared = m_Device->GetAsyncDynamicVBOChunk();
    EXPECT_NE(shared.id, -1);
    EXPECT_TRUE(vbo->IsChunkInProgress());

    LogCapture log;
    m_Device->ExecuteAsyncWithDynamicVBO(&WriteSquare, &args[2], 1, 0, nullptr);
    EXPECT_EQ(outputs[2].vertexData, nullptr) << "the chunk is still held";
    EXPECT_EQ(log.Count(), 0u);

    m_Device->WaitOnAsyncHandle(jobs[0].handle);
    EXPECT_FALSE(vbo->IsChunkInProgress());
    EXPECT_EQ(m_Device->GetAsyncDynamicVBOChunk().id, -1);
    const DynamicVBOChunkHandle handle{shared.vertices, shared.indices, shared.id, shared.frame};
    EXPECT_EQ(vbo->LookupChunkRecord(handle, false)->vertexCount, 8u);
    EXPECT_EQ(vbo->LookupChunkRecord(handle, false)->indexCount, 12u);
    vbo->SubmitChunk(handle, *m_Program->out.channels, 0, declaration, nullptr);
    EXPECT_EQ(Pixel(8, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(24, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(40, 32), (std::vector<uint8_t>{0, 0, 0, 255})) << "the third job had no memory";
    m_Device->EndAsyncFrame();
    DestroyJobSystem();
}
} // namespace
