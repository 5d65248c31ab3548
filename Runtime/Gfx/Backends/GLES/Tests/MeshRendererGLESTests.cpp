// Mesh renderers on the GL device: one counted draw per sub-mesh and material, alone or in a run, from the
// mesh's own upload, with the pixels of a drawn sub-mesh checked.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Core/Draw/MeshDrawServices.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"

namespace
{
// Builds a 64 by 64 target and one mesh whose two sub-meshes each fill one half of it, so a pixel
// from either half tells which sub-mesh was drawn. The renderers made by a test share that mesh.
class MeshRendererGLES : public GLColorProgramTest
{
protected:
    void SetUp() override
    {
        InstallMeshDrawServices();
        ASSERT_NO_FATAL_FAILURE(GLColorProgramTest::SetUp());
        CreateRuntimeStatics();
        // SetUp runs before each test, so classes already registered are left alone. Both are
        // registered before the classes are initialized.
        if (Object::FindClassInfo(MeshRenderer::kClassID) == nullptr)
        {
            RegisterClassInfo<Mesh>();
            RegisterClassInfo<MeshRenderer>();
            Object::InitializeAllClasses();
        }
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        SetColorTarget(*m_Device, m_Color, black);
        SetFlatDrawState(*m_Device);
        m_Program->Bind(*m_Device);
        // With three identity matrices the positions are already clip coordinates: x from -1 to 0
        // covers columns 0 to 31, and x from 0 to 1 covers 32 to 63.
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->SetViewMatrix(identity);
        m_Device->SetProjectionMatrix(identity);
        m_Device->SetWorldMatrix(identity);
        // The left half of the target red (sub-mesh 0, two triangles), the right half green (sub-mesh 1, a quad).
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The corners at x = 0 appear twice, since a shared vertex could not be red for one half
        // and green for the other.
        const Vector3f positions[8] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0},
                                       {0, -1, 0},  {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
        const ColorRGBA32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
        const ColorRGBA32 colors[8] = {red, red, red, red, green, green, green, green};
        ASSERT_TRUE(m_Mesh->SetVertices(positions, 8));
        ASSERT_TRUE(m_Mesh->SetColors32(colors, 8));
        // The sub-meshes have to exist before indices are given to sub-mesh 0 and 1.
        m_Mesh->SetSubMeshCount(2, false);
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        const uint16_t quad[4] = {4, 5, 6, 7};
        ASSERT_TRUE(m_Mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
        ASSERT_TRUE(m_Mesh->SetIndices(quad, 4, 1, kPrimitiveQuads, Mesh::kIndices16Bit));
    }
    void TearDown() override
    {
        // The renderers refer to the mesh and go first, then the mesh. The target is unbound
        // before it is destroyed, and the draw services are cleared last.
        for (MeshRenderer* renderer : m_Renderers)
            Object::DeleteObject(renderer);
        Object::DeleteObject(m_Mesh);
        m_Device->SetRenderTargets(RenderTargetSetup{});
        m_Device->DestroyRenderSurface(m_Color);
        GLColorProgramTest::TearDown();
        SetMeshDrawServices(nullptr);
    }
    // The mesh is handed over by instance ID, and there are two materials for the two sub-meshes.
    // TearDown deletes what is made here, so a test must not.
    MeshRenderer* MakeRenderer()
    {
        auto* renderer =
            static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->SetMesh(m_Mesh->GetInstanceID());
        renderer->SetMaterialCount(2);
        m_Renderers.push_back(renderer);
        return renderer;
    }
    static int DrawCalls()
    {
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawElementsInstanced");
    }

    RenderSurfaceHandle m_Color;
    Mesh* m_Mesh = nullptr;
    std::vector<MeshRenderer*> m_Renderers;
};
} // namespace

TEST_F(MeshRendererGLES, EachSubMeshIsOneDrawWithItsOwnPixels)
{
    MeshRenderer* renderer = MakeRenderer();
    GLCallCounter counter(m_Device->GetDispatch().gl);
    renderer->Render(0, *m_Program->out.channels);
    EXPECT_EQ(DrawCalls(), 1);
    EXPECT_EQ(ReadTargetPixel(*m_Device, 16, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    // Column 48 lies in the right half and must still have the black of the clear after sub-mesh 0
    // alone.
    EXPECT_EQ(ReadTargetPixel(*m_Device, 48, 32), (std::vector<uint8_t>{0, 0, 0, 255}));
    renderer->Render(1, *m_Program->out.channels);
    // The counter runs on from the first draw, so 2 means one more.
    EXPECT_EQ(DrawCalls(), 2);
    EXPECT_EQ(ReadTargetPixel(*m_Device, 48, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(MeshRendererGLES, ARunOfRenderersDrawsOncePerRendererAndSubMesh)
{
    std::vector<BatchRecord> records;
    for (int i = 0; i < 3; ++i)
    {
        BatchRecord record;
        record.worldMatrix.SetIdentity();
        record.renderer = MakeRenderer();
        // The three records ask for sub-meshes 0, 1 and 0. Both halves get drawn, and the third
        // draw puts the same red over the left one.
        record.subMesh = i % 2;
        records.push_back(record);
    }
    GLCallCounter counter(m_Device->GetDispatch().gl);
    // The call goes to the first renderer but covers the whole array. Three draws for three
    // records show that equal mesh and sub-mesh are not merged into one.
    records[0].renderer->RenderBatch(records.data(), int(records.size()), *m_Program->out.channels, true);
    EXPECT_EQ(DrawCalls(), 3);
    EXPECT_EQ(ReadTargetPixel(*m_Device, 16, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(ReadTargetPixel(*m_Device, 48, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
}
