// The device's whole draw path judged by pixels: a render texture with a depth-stencil surface, cleared, a
// vertex-coloured triangle and a blended, bilinearly sampled quad, read back and compared with a golden PNG.
// An ES 2.0 request (GLSL ES 1.00 texts on the same driver) gives the same image.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace
{
const GfxDeviceCreationServices kGoldenImageServices{[](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr,
                                          nullptr, nullptr};

class GoldenImageGLES : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        InitPropertyNameRegistry();
        SetGfxDeviceCreationServices(&kGoldenImageServices);
    }
    void TearDown() override
    {
        if (IsGfxDeviceCreated())
            DestroyGfxDevice(&GetGfxDevice());
        SetGfxDeviceCreationServices(nullptr);
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    }
};

TEST_F(GoldenImageGLES, TheSceneMatchesItsGoldenAtBothLevels)
{
    for (int api : {kQuarnRenderingAPIOpenGLES3, kQuarnRenderingAPIOpenGLES2})
    {
        SCOPED_TRACE(api == kQuarnRenderingAPIOpenGLES2 ? "ES 2.0 request" : "ES 3 request");
        QuarnSetSelectedRenderingAPI(api);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        GfxDeviceGLES* device = GetRealGfxDeviceGLES();
        ASSERT_NE(device, nullptr);
        const bool es2 = api == kQuarnRenderingAPIOpenGLES2;
        EXPECT_EQ(device->GetDeviceLevel() == 1, es2) << "an ES 2.0 request keeps level 1 on an ES 3.2 context";
        LogCapture log;
        const std::vector<uint8_t> pixels = RenderGoldenScene(*device, es2);
        EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
        EXPECT_EQ(CheckGoldenSceneAnalytically(pixels), "");
        EXPECT_EQ(CompareWithGolden("scene", pixels, 256, 256, 2), "");
        DestroyGfxDevice(&GetGfxDevice());
    }
}
} // namespace

namespace
{
/// Points the goldens at a folder of its own while it lives and restores the environment afterwards.
class GoldenFolder
{
public:
    GoldenFolder()
    {
        char pattern[] = "/tmp/quarn-goldens-XXXXXX";
        m_Root = mkdtemp(pattern) != nullptr ? pattern : "";
        if (const char* source = std::getenv("QUARN_SOURCE_DIR"))
            m_Source = source;
        // The goldens' folder below the source root, made a level at a time.
        const std::string data = "/Runtime/Gfx/Backends/GLES/Tests/Data";
        for (size_t slash = data.find('/', 1); slash != std::string::npos; slash = data.find('/', slash + 1))
            mkdir((m_Root + data.substr(0, slash)).c_str(), 0700);
        m_Data = m_Root + data;
        mkdir(m_Data.c_str(), 0700);
        setenv("QUARN_SOURCE_DIR", m_Root.c_str(), 1);
    }
    ~GoldenFolder()
    {
        std::remove((m_Data + "/probe.png").c_str());
        std::remove("probe-actual.png");
        std::string folder = m_Data;
        while (folder.size() > m_Root.size())
        {
            rmdir(folder.c_str());
            folder.resize(folder.rfind('/'));
        }
        rmdir(m_Root.c_str());
        if (m_Source.empty())
            unsetenv("QUARN_SOURCE_DIR");
        else
            setenv("QUARN_SOURCE_DIR", m_Source.c_str(), 1);
        unsetenv("QUARN_UPDATE_GOLDENS");
    }
    bool Exists() const { return access((m_Data + "/probe.png").c_str(), F_OK) == 0; }

private:
    std::string m_Root;
    std::string m_Source;
    std::string m_Data;
};

// The update variable writes a missing golden only, never replaces one, and makes every comparison fail.
TEST(GoldenImage, TheUpdateVariableWritesOnlyMissingGoldensAndTheRunFails)
{
    GoldenFolder folder;
    const std::vector<uint8_t> first(4 * 4 * 4, 100);
    std::vector<uint8_t> second = first;
    second[0] = 200;
    EXPECT_NE(CompareWithGolden("probe", first, 4, 4, 2), "") << "no golden, no variable";
    EXPECT_FALSE(folder.Exists());
    setenv("QUARN_UPDATE_GOLDENS", "1", 1);
    EXPECT_NE(CompareWithGolden("probe", first, 4, 4, 2).find("wrote the new golden"), std::string::npos);
    ASSERT_TRUE(folder.Exists());
    EXPECT_NE(CompareWithGolden("probe", second, 4, 4, 2), "") << "a different image is not written";
    EXPECT_NE(CompareWithGolden("probe", first, 4, 4, 2), "") << "a run with the variable set fails";
    unsetenv("QUARN_UPDATE_GOLDENS");
    EXPECT_EQ(CompareWithGolden("probe", first, 4, 4, 2), "") << "the first image is the golden";
    EXPECT_NE(CompareWithGolden("probe", second, 4, 4, 2), "");
}
} // namespace
