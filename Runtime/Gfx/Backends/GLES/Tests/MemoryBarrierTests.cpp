// Memory barriers after random-write passes: the bookkeeping on its own, and the device issuing one barrier
// for the first read of a written texture by a draw, an upload or a copy, none for a texture never written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/MemoryBarrierTracker.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
// Each write gets a stamp, and the tracker keeps an issue stamp for each barrier type. A barrier
// is due when the write is newer than the last barrier of that type, so one write can call for
// several types, but for each of them once.
TEST(MemoryBarrierTracker, AReadAfterAWriteGetsOneBarrierAtOnceOrWithTheNextPass)
{
    MemoryBarrierTracker tracker;
    tracker.Reset();
    // Stamp 0 marks a resource that was never written, so it asks for nothing whatever the type.
    EXPECT_EQ(tracker.Require(0, kBarrierTextureUpdate), 0u) << "never written";
    const int64_t written = tracker.NextWriteStamp();
    EXPECT_EQ(tracker.Require(written, kBarrierTextureUpdate), 0x100u);
    EXPECT_EQ(tracker.Require(written, kBarrierTextureUpdate), 0u) << "issued once";
    EXPECT_EQ(tracker.Require(written, kBarrierFramebuffer), 0x400u) << "each type on its own";

    // Deferred: pending until a pass, which issues only the allowed types.
    const int64_t again = tracker.NextWriteStamp();
    tracker.AddPending(again, kBarrierTextureFetch);
    tracker.AddPending(again, kBarrierTextureUpdate);
    tracker.AddPending(0, kBarrierUniform);
    // The two bits add up, 0x8 for the fetch and 0x100 for the update. The uniform request carried
    // stamp 0 and left no bit behind.
    EXPECT_EQ(tracker.GetPending(), 0x108u);
    EXPECT_EQ(tracker.TakePending(), 0x8u) << "a draw's pass issues no texture-update barrier";
    EXPECT_EQ(tracker.GetPending(), 0x100u);
    // Taking the fetch bit counted as issuing that barrier, so the same write stamp no longer
    // makes it pending. The update bit held back by the pass is still there.
    tracker.AddPending(again, kBarrierTextureFetch);
    EXPECT_EQ(tracker.GetPending(), 0x100u) << "the fetch barrier came after the write";
    // A barrier issued at once clears its pending bit.
    EXPECT_EQ(tracker.Require(again, kBarrierTextureUpdate), 0x100u);
    EXPECT_EQ(tracker.GetPending(), 0u);
    EXPECT_EQ(tracker.TakePending(), 0u);
    tracker.Reset();
    // Two stamps were handed out above, so a count that went on would give a higher one. Reset
    // starts it again, and the first stamp is still above 0, the never-written value.
    EXPECT_EQ(tracker.NextWriteStamp(), 2);
}

class MemoryBarrierGLES : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override { StopTestDeviceGLES(); }
    // Set by StartTestDeviceGLES and ended by StopTestDeviceGLES in TearDown; the fixture does not
    // delete it.
    GfxDeviceGLES* m_Device = nullptr;
};

TEST_F(MemoryBarrierGLES, AWrittenTextureGetsOneBarrierBeforeItsFirstReadOnEachPath)
{
    // The test context is an ES 3.0-level one: the pass before a draw runs where compute does.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The flag set below has to reach the device, which holds if both accessors return the same
    // caps object.
    ASSERT_EQ(&caps, &m_Device->GetDispatch().GetCaps());
    const bool hadCompute = caps.hasComputeShaders;
    caps.hasComputeShaders = true;
    ASSERT_NE(m_Device->GetDispatch().gl.glMemoryBarrier, nullptr);
    const std::vector<uint8_t> texels(8 * 8 * 4, 0x80);
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(TextureID(0), 8, 8, 1, 1, kTexDim2D, 0, 0);
    // The target stays bound as colour 0 through the loop, so the copy path has a framebuffer to
    // read from.
    RenderSurfaceBase* colors[1] = {target.object};
    m_Device->SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    RenderSurfaceHandle copied = m_Device->CreateRenderColorSurface(NextTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);

    // The type picks the kind of read in the lambda and also the issue stamp that must move, so a
    // new path needs the type its read really asks for.
    const struct
    {
        const char* name;
        MemoryBarrierType type;
    } paths[] = {{"draw", kBarrierTextureFetch}, {"upload", kBarrierTextureUpdate}, {"copy", kBarrierTextureUpdate}};
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.name);
        const bool copy = std::string(path.name) == "copy";
        const TextureID texture = copy ? copied.object->textureID : NextTextureID();
        // The copy destination got its texture with its render surface. The other two paths upload
        // once here, so that a texture record exists to be stamped below.
        if (!copy)
            m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 8, 8, 4, 1, 0, 0, 0);
        auto read = [&] {
            // A new counter for each call starts the count afresh: the third read gives 0 although
            // the second one counted a barrier.
            GLCallCounter counter(m_Device->GetDispatch().gl);
            if (path.type == kBarrierTextureFetch)
            {
                GfxTextureParam param;
                param.textureID = texture;
                m_Device->SetTextures(1, 1, &param);
                // Binding the texture and preparing the draw is enough to bring out the barrier;
                // no draw call is made.
                m_Device->BeforeDrawCall();
            }
            else if (copy)
                m_Device->CopyFramebufferToTexture(copied, RenderSurfaceHandle{}, 0, 0, 8, 8);
            else
                m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 8, 8, 4, 1, 0, 0, 0);
            return GLCallCounter::Count("glMemoryBarrier");
        };
        EXPECT_EQ(read(), 0) << "never written";
        // As a random-write pass running now marks what it writes.
        m_Device->TextureRecordWithName(texture, kTexDim2D)->randomWriteStamp =
            m_Device->GetBarriers().NextWriteStamp();
        // Taken after the write stamp and before the read, so a later value shows that the read
        // itself recorded the barrier. That record is what keeps the next read quiet.
        const int64_t before = m_Device->GetBarriers().GetIssueStamp(path.type);
        EXPECT_EQ(read(), 1);
        EXPECT_GT(m_Device->GetBarriers().GetIssueStamp(path.type), before);
        EXPECT_EQ(read(), 0) << "one barrier per write";
        EXPECT_EQ(m_Device->GetDispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
        // The copied texture belongs to its render surface and goes with it after the loop.
        if (!copy)
            m_Device->DeleteTexture(texture);
    }
    // The target is unbound before it is destroyed, and the shared caps flag gets its old value
    // back at the end.
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(target);
    m_Device->DestroyRenderSurface(copied);
    caps.hasComputeShaders = hadCompute;
}
} // namespace
