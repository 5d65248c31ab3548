// The GUI's fall-backs in a player without its built-in resources file: a missing built-in font is logged at
// every attempt and a missing skin answers null (told once), and a style's font falls back through the
// skin's default font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/PlayerInit.h"

namespace GUIDefaultsTests
{
class GUIDefaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        FinishMessageHandlerRegistration();
        GetBuiltinResourceManager().Initialize();
    }
    void TearDown() override
    {
        SetSkinDefaultFont(kInstanceIDNone);
        CleanupEngine();
        PlayerCleanupRuntime();
    }
    static Object* NewFont()
    {
        Object* font = Object::Produce(ClassIDOf("Font"), 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(font, nullptr);
        return font;
    }
    static long Count(const LogCapture& log, const std::string& text)
    {
        return std::count(log.Messages().begin(), log.Messages().end(), text);
    }
};

constexpr const char* kNoFont = "Couldn't load default font or font material!";

TEST_F(GUIDefaults, AMissingBuiltinFontIsLoggedAtEachAttemptAndAMissingSkinIsNull)
{
    LogCapture log;
    EXPECT_EQ(LoadDefaultGUIFont(), nullptr);
    EXPECT_EQ(LoadDefaultGUIFont(), nullptr);
    EXPECT_EQ(Count(log, kNoFont), 2);
    for (int index : {0, 1, 3})
        EXPECT_EQ(GetDefaultGUISkin(index), nullptr) << index;
    // Every GUI pass asks for the skin: its absence is told once, not at every pass.
    LogCapture later;
    for (int pass = 0; pass < 4; ++pass)
        EXPECT_EQ(GetDefaultGUISkin(0), nullptr) << pass;
    EXPECT_EQ(later.Messages().size(), 0u);
}

TEST_F(GUIDefaults, AStyleWithoutAFontUsesTheSkinsDefaultFontThenTheBuiltinOne)
{
    Object* own = NewFont();
    Object* skin = NewFont();
    GUIStyle style;
    style.m_Font = own->GetInstanceID();
    SetSkinDefaultFont(skin->GetInstanceID());
    LogCapture log;
    EXPECT_EQ(GetGUIStyleFont(style), own);
    style.m_Font = kInstanceIDNone;
    EXPECT_EQ(GetGUIStyleFont(style), skin);
    EXPECT_EQ(Count(log, kNoFont), 0);
    // An ID naming no object resolves to no font: the fall-back goes on.
    style.m_Font = 987654;
    EXPECT_EQ(GetGUIStyleFont(style), skin);
    // With the skin's font cleared the built-in font is asked for (missing here: logged).
    SetSkinDefaultFont(kInstanceIDNone);
    EXPECT_EQ(GetGUIStyleFont(style), nullptr);
    EXPECT_EQ(Count(log, kNoFont), 1);
    EXPECT_EQ(ResolveFontReference(kInstanceIDNone), nullptr);
    Object::DeleteObject(own);
    Object::DeleteObject(skin);
}
} // namespace GUIDefaultsTests
