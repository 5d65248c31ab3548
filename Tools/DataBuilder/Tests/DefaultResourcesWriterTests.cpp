// The built-in resources file the data builder writes: each built-in shader is found by its resource name,
// carrying its text and the name the text gives it, and the sprites' default material on its shader, which new
// sprite renderers take once a scene load has completed; and the built-in GUI skin, read back as a player reads
// it: the GUI finds it as its default skin, its twenty slots carry the code-drawn backgrounds of their states
// with a two-pixel slice border, the content insets and fixed sizes the controls rely on, the built-in font and
// the text settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

#include "Platform/Tollan/String.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/Tests/PlayerResourceReads.h"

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

namespace BuiltinSkinCases
{
namespace QE = QuarnEngine;

int gErrors = 0;
std::string gMessages;

void RecordLog(const char* message, std::string&, std::string&, int32_t mode, std::string&, int32_t&, int32_t, int32_t)
{
    if (message == nullptr)
        return;
    gMessages += std::string(message) + "\n";
    gErrors += (mode & (kLogModeError | kLogModeScriptingException)) != 0 ? 1 : 0;
}

class BuiltinSkin : public EngineApiTests::ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        gErrors = 0;
        gMessages.clear();
        SetLogPreprocessHook(&RecordLog);
        // Style records are stored fields only with the GUI module up, as in the data builder.
        CreateIMGUIModule();
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        m_Folder = testing::TempDir() + "BuiltinSkin-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + m_Folder + "/Data'").c_str()), 0);
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        ASSERT_TRUE(m_Reads.Start(m_Folder));
    }
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        DestroyIMGUIModule();
        ObjectApiFixture::TearDown();
        m_Reads.Stop();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    static QE::GUIStyle* Slot(QE::GUISkin* skin, const char* name)
    {
        return skin->LookUpStyle(tollan::NewString(name)).Get();
    }
    static ::GUIStyle& Native(QE::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }
    static Texture2D* Builtin(const char* file)
    {
        return dynamic_cast<Texture2D*>(GetBuiltinResourceManager().GetResource(Texture2D::kClassID, file));
    }

    std::string m_Folder;
    DataBuilderTests::PlayerResourceReads m_Reads;
};

TEST_F(BuiltinSkin, TheGUIFindsTheWrittenSkinWithTwentyDressedSlotsTheFontAndTheSettings)
{
    EXPECT_EQ(gErrors, 0) << gMessages;
    EXPECT_EQ(gMessages.find("skin"), std::string::npos) << gMessages;
    auto* native = dynamic_cast<MonoBehaviour*>(GetDefaultGUISkin(0));
    ASSERT_NE(native, nullptr) << gMessages;
    auto* skin = Handle<QE::GUISkin>(native);
    ASSERT_NE(skin, nullptr);

    const char* const slots[] = {"box", "button", "toggle", "label", "window", "textfield", "textarea",
                                 "horizontalslider", "horizontalsliderthumb", "verticalslider",
                                 "verticalsliderthumb", "horizontalscrollbar", "horizontalscrollbarthumb",
                                 "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
                                 "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton",
                                 "verticalscrollbardownbutton", "scrollview"};
    std::set<QE::GUIStyle*> distinct;
    for (const char* name : slots)
    {
        SCOPED_TRACE(name);
        QE::GUIStyle* style = Slot(skin, name);
        ASSERT_NE(style, nullptr);
        ASSERT_NE(style->m_Ptr, nullptr);
        EXPECT_NE(style, QE::GUISkin::get_errorStyle().Get());
        distinct.insert(style);
        const ::GUIStyle& record = Native(style);
        // A slot with a background slices it two pixels a side; one without has no slice border.
        const int slice = record.m_Normal.m_Background != kInstanceIDNone ? 2 : 0;
        EXPECT_EQ(record.m_Border.m_Left, slice);
        EXPECT_EQ(record.m_Border.m_Bottom, slice);
    }
    EXPECT_EQ(distinct.size(), std::size(slots));

    // The backgrounds per state, as the managed style reads them: the button's plain, hover, pressed and on
    // states each have their own texture, the label none.
    struct StateCase
    {
        const char* slot;
        QE::GUIStyleState* (*state)(QE::GUIStyle*);
        const char* texture;
    };
    const StateCase states[] = {
        {"button", [](QE::GUIStyle* s) { return s->get_plainState().Get(); }, "GameSkin/button.png"},
        {"button", [](QE::GUIStyle* s) { return s->get_hoverState().Get(); }, "GameSkin/button hover.png"},
        {"button", [](QE::GUIStyle* s) { return s->get_pressedState().Get(); }, "GameSkin/button active.png"},
        {"button", [](QE::GUIStyle* s) { return s->get_onPlainState().Get(); }, "GameSkin/button on.png"},
        {"toggle", [](QE::GUIStyle* s) { return s->get_onPlainState().Get(); }, "GameSkin/toggle on.png"},
        {"horizontalsliderthumb", [](QE::GUIStyle* s) { return s->get_hoverState().Get(); },
         "GameSkin/slidert humb hover.png"},
        {"verticalscrollbar", [](QE::GUIStyle* s) { return s->get_plainState().Get(); },
         "GameSkin/vertical scrollbar.png"},
        {"label", [](QE::GUIStyle* s) { return s->get_plainState().Get(); }, nullptr},
    };
    for (const StateCase& c : states)
    {
        SCOPED_TRACE(std::string(c.slot) + " " + (c.texture != nullptr ? c.texture : "none"));
        QE::GUIStyleState* state = c.state(Slot(skin, c.slot));
        ASSERT_NE(state, nullptr);
        Texture2D* expected = c.texture != nullptr ? Builtin(c.texture) : nullptr;
        EXPECT_EQ(c.texture != nullptr, expected != nullptr);
        EXPECT_EQ(static_cast<void*>(state->get_background().Get()),
                  expected != nullptr ? static_cast<void*>(Handle<QE::Texture2D>(expected)) : nullptr);
    }

    // A background is 8 x 8: its edge darker than its fill, which the slice border keeps out of the middle.
    Texture2D* button = Builtin("GameSkin/button.png");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->GetDataWidth(), 8);
    ASSERT_EQ(button->GetDataHeight(), 8);
    ImageView pixels;
    ASSERT_TRUE(button->GetWritableImageView(pixels, 0, 0));
    EXPECT_LT(pixels.GetRowPtr(0)[0], pixels.GetRowPtr(4)[4 * 4]);
    EXPECT_EQ(pixels.GetRowPtr(0)[3], 255);

    // Insets and fixed sizes: the button's caption inset, the arrows' 15-point squares, the thumbs' height.
    const ::GUIStyle& buttonStyle = Native(Slot(skin, "button"));
    EXPECT_EQ(buttonStyle.m_Padding.m_Left, 6);
    EXPECT_EQ(buttonStyle.m_Padding.m_Top, 3);
    EXPECT_EQ(buttonStyle.m_Alignment, 4) << "captions centred";
    for (const char* arrow : {"horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
                              "verticalscrollbarupbutton", "verticalscrollbardownbutton"})
    {
        EXPECT_EQ(Native(Slot(skin, arrow)).m_FixedWidth, 15.0f) << arrow;
        EXPECT_EQ(Native(Slot(skin, arrow)).m_FixedHeight, 15.0f) << arrow;
    }
    EXPECT_EQ(Native(Slot(skin, "horizontalscrollbar")).m_FixedHeight, 15.0f);
    EXPECT_EQ(Native(Slot(skin, "verticalscrollbar")).m_FixedWidth, 15.0f);
    EXPECT_TRUE(Native(Slot(skin, "label")).m_WordWrap);

    // The skin's font is the built-in one; its caret blinks at the 2 s fallback.
    auto* font = GetBuiltinResourceManager().GetResource(TextRendering::Font::kClassID, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(static_cast<void*>(skin->get_skinFont().Get()), static_cast<void*>(Handle<QE::Font>(font)));
    ASSERT_NE(skin->get_skinSettings().Get(), nullptr);
    EXPECT_EQ(skin->get_skinSettings()->get_caretBlinkPeriod(), 2.0f);
}
} // namespace BuiltinSkinCases
