// Built-in shaders the data builder writes, drawn on the GL device the way the player draws them: read back
// from the built-in resources file (program blob included), parsed and converted for the device, and applied
// through a material's pass.
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/GLES/Tests/GoldenImage.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Shaders/Properties/ShaderPassContext.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"

using namespace LoadingTests;

namespace
{
class BuiltinShaderDraw : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        ASSERT_TRUE(GLTestContextReady()) << "no GL context: " << GLTestContextError();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        std::system(("mkdir -p '" + Path("Data") + "'").c_str());
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        DeleteAllObjects();
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            Path("Data/quarn default resources").c_str());
        InitializeBuiltinResources();
    }

    void TearDown() override
    {
        DeleteAllObjects();
        CleanupDefaultShader();
        StopTestDeviceGLES();
        LoadingFixture::TearDown();
    }

    static Shader* Builtin(const char* file)
    {
        return dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, file));
    }

    GfxDeviceGLES* m_Device = nullptr;
};

TEST_F(BuiltinShaderDraw, EveryBuiltinShaderIsSupportedAndItsProgramsCompile)
{
    for (const char* file : kBuiltinShaderFiles)
    {
        SCOPED_TRACE(file);
        ConsoleCapture console;
        Shader* shader = Builtin(file);
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(shader->IsSupported());
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            ShaderPassContext context;
            EXPECT_NE(material->SetPass(pass, context, 0), nullptr) << "pass " << pass;
        }
        EXPECT_EQ(console.Text(), "");
    }
}

TEST_F(BuiltinShaderDraw, TheColouredShaderDrawsTheGoldenTriangle)
{
    Shader* shader = Builtin("Internal-Colored.shader");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);

    LogCapture log;
    const std::vector<uint8_t> pixels = RenderGoldenScene(*m_Device, false, [material](GfxDeviceGLES& gl) {
        Matrix4x4f identity;
        identity.SetIdentity();
        gl.SetProjectionMatrix(identity);
        gl.SetViewMatrix(identity);
        gl.SetWorldMatrix(identity);
        ShaderPassContext context;
        const VertexChannelMap* channels = material->SetPass(0, context, 0);
        ASSERT_NE(channels, nullptr);
        TestMesh triangle;
        MakeColorTriangle(gl, triangle);
        const VertexStreamSource stream{triangle.vertices, triangle.stride};
        DrawBuffersRange range;
        range.topology = 0;
        range.vertexCount = triangle.count;
        gl.DrawFromBuffers(nullptr, &stream, 1, &range, 1, triangle.declaration, *channels);
    });
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.rfind("Using memoryadresses", 0), 0u) << message; // the sanitizer heap's report only
    EXPECT_EQ(CompareWithGolden("scene", pixels, 256, 256, 2), "");
}
} // namespace
