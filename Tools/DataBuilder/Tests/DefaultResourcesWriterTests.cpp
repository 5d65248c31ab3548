// The built-in resources file the data builder writes: each built-in shader is found by its resource name,
// carrying its text and the name the text gives it, and the sprites' default material on its shader, which new
// sprite renderers take once a scene load has completed.
#include <cstdlib>
#include <string>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Texture2D.h"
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

    // The built-in font: the system's DejaVu Sans as a dynamic font with its texture and its material on the
    // text shader.
    auto* font = dynamic_cast<TextRendering::Font*>(
        GetBuiltinResourceManager().GetResource(TextRendering::Font::kClassID, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->GetFontSize(), 32);
    EXPECT_EQ(font->GetFontNames().front(), "DejaVu Sans");
    EXPECT_GT(font->GetFontData().size(), 100000u);
    EXPECT_FALSE(font->GetFaces().empty()) << "its own data opened as faces";
    auto* fontMaterial = dynamic_cast<Quarn::Material*>(
        GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Arial.ttf"));
    ASSERT_NE(fontMaterial, nullptr);
    EXPECT_EQ(font->GetMaterialID(), fontMaterial->GetInstanceID());
    ASSERT_NE(fontMaterial->GetShader(), nullptr);
    EXPECT_STREQ(fontMaterial->GetShader()->GetName(), "GUI/Text Shader");
    auto* fontTexture =
        dynamic_cast<Texture2D*>(GetBuiltinResourceManager().GetResource(Texture2D::kClassID, "Arial.ttf"));
    ASSERT_NE(fontTexture, nullptr);
    EXPECT_EQ(font->GetTextureID(), fontTexture->GetInstanceID());

    // A missing source tree writes nothing and says so.
    EXPECT_FALSE(WriteDefaultResources(m_Folder.c_str(), "/nonexistent"));
}

TEST_F(DefaultResourcesTest, ANewSpriteRendererTakesTheSpritesMaterialOnceASceneLoadCompleted)
{
    const char* root = std::getenv("QUARN_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::system(("mkdir -p '" + Path("Data") + "'").c_str());
    ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
    DeleteAllObjects();
    GetPersistentManager().SetPathRemap("library/quarn default resources",
                                        Path("Data/quarn default resources").c_str());
    InitializeBuiltinResources();
    SpriteRenderer::InitializeClass();
    const auto newRenderer = [] {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Sprite", "Transform", "SpriteRenderer", nullptr);
        return go != nullptr ? dynamic_cast<SpriteRenderer*>(&go->GetComponentAtIndex(1)) : nullptr;
    };

    // Before a scene load the renderer gets its one slot, empty.
    SpriteRenderer* before = newRenderer();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetMaterialCount(), 1);
    EXPECT_EQ(before->GetMaterialID(0), kInstanceIDNone);

    GetEngineEventCallbacks().sceneLoadCompleted.Invoke();
    SpriteRenderer* after = newRenderer();
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetMaterialCount(), 1);
    auto* material = dynamic_cast<Quarn::Material*>(Object::IDToPointer(after->GetMaterialID(0)));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
    EXPECT_STREQ(material->GetName(), "Sprites-Default");
    SpriteRenderer::CleanupClass();
    EXPECT_EQ(SpriteRenderer::GetDefaultMaterialID(), kInstanceIDNone);
}
