// The built-in resources file the data builder writes: each built-in shader is found by its resource name,
// carrying its text and the name the text gives it, and the sprites' default material on its shader.
#include <cstdlib>
#include <string>

#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/BuiltinShaders/BuiltinShaderFiles.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"

using namespace LoadingTests;

namespace
{
using DefaultResourcesTest = LoadingFixture;
} // namespace

TEST_F(DefaultResourcesTest, EveryBuiltinShaderLoadsByItsResourceName)
{
    const char* root = std::getenv("QUARN_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::system(("mkdir -p '" + Path("Data") + "'").c_str());
    ClearLogged();
    ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
    // Writing looks up no built-in resource the file is yet to hold.
    EXPECT_EQ(CountLoggedErrors(), 0);
    DeleteAllObjects();
    GetPersistentManager().SetPathRemap("library/quarn default resources",
                                        Path("Data/quarn default resources").c_str());
    InitializeBuiltinResources();
    for (const char* file : kBuiltinShaderFiles)
    {
        SCOPED_TRACE(file);
        auto* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, file));
        ASSERT_NE(shader, nullptr);
        EXPECT_NE(std::string(shader->GetScriptText().c_str()).find("Shader \""), std::string::npos);
        EXPECT_TRUE(shader->IsBaked());
    }
    auto* sprites =
        dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Sprites-Default.shader"));
    ASSERT_NE(sprites, nullptr);
    EXPECT_STREQ(sprites->GetName(), "Sprites/Default");
    auto* material = dynamic_cast<Quarn::Material*>(
        GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Sprites-Default");
    EXPECT_EQ(material->GetShader(), sprites);

    // A missing source tree writes nothing and says so.
    EXPECT_FALSE(WriteDefaultResources(m_Folder.c_str(), "/nonexistent"));
}
