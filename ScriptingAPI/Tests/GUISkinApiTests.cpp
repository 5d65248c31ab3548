// The GUI skin: its twenty slots and the name table (any letter case, custom styles over slots, the later of
// two names differing in case), the error style of a missing name, lookups on a destroyed skin, activation
// with the default font and the skin-changed callback, the active skin's guard, and the text settings.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Objects/Registry/Object.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace GUISkinApiCases
{
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

// Skins are made through the scripting API and their lookups compared by style pointer, so a
// slot's own object is told apart from another style of the same name. Two globals collect the
// side effects, since the log hook and the managed callback are plain functions with no fixture to
// write to. SetUp empties both before a test, and the tests then check exact counts, so an extra
// message or callback fails them as surely as a lacking one. Skins become the one in force through
// Activate or, inside a pass, through the active-skin setter.
std::vector<std::string> gSkinLogged;
int gSkinChanges = 0;

// The strings and numbers passed by reference are left as they are; the hook only copies the
// message. The null check comes first because a std::string cannot be built from a null pointer.
void RecordSkinLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // The object model's note on high addresses (sanitized runs) is no message of the skin's.
    if (message != nullptr && std::string(message).find("memoryadresses") == std::string::npos)
        gSkinLogged.emplace_back(message);
}

void CountSkinChange()
{
    ++gSkinChanges;
}

/// A skin-changed callback counting its calls.
QE::SkinChangedCallback* ChangeCounter()
{
    // The static is set up once per process, so the image is registered a single time however many
    // tests ask for a counter. Each call still makes a new delegate over the same method.
    static tollan::Method* const method = [] {
        tollan::Image* image = tollan::RegisterImage("GUISkinTestHandlers.dll");
        tollan::Class* klass = tollan::ClassBuilder(image, "", "Handlers");
        tollan::Method* built = tollan::MethodBuilder(klass, "Changed").Invoker(&CountSkinChange).Get();
        // The class and its method are added before the image is sealed.
        tollan::SealImage(image);
        return built;
    }();
    // The handler is a free function, so the delegate carries no target object.
    return static_cast<QE::SkinChangedCallback*>(
        tollan::NewDelegate(QE::SkinChangedCallback::ManagedClass(), nullptr, method, nullptr));
}

class GUISkinApi : public EngineApiTests::ObjectApiFixture
{
protected:
    // The hook goes in last, so messages logged while the base fixture starts up are not counted
    // against the skin.
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        gSkinLogged.clear();
        gSkinChanges = 0;
        SetLogPreprocessHook(&RecordSkinLog);
    }
    // The skin in force, its callback and the default font are held outside the fixture and refer
    // to objects this test made. They are cleared while the API is still up, so the next test
    // starts with no skin in force.
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        QE::GUISkin::Statics()->current = nullptr;
        QE::GUISkin::Statics()->m_SkinChanged = nullptr;
        SetSkinDefaultFont(kInstanceIDNone);
        ObjectApiFixture::TearDown();
    }
    // OnEnable is run here directly, so the skin is ready for lookups on return. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    static QE::GUISkin* NewSkin()
    {
        QE::GUISkin* skin = QE::CreateInstanceGeneric<QE::GUISkin>();
        EXPECT_NE(skin, nullptr);
        skin->OnEnable();
        return skin;
    }
    static QE::GUIStyle* NamedStyle(const char* name)
    {
        QE::GUIStyle* style = QE::New<QE::GUIStyle>().Get();
        style->set_name(tollan::NewString(name));
        return style;
    }
    // This is the plain lookup: a miss gives null and logs nothing, unlike StyleOrError, which
    // gives the error style and a warning.
    static QE::GUIStyle* Find(QE::GUISkin* skin, const char* name)
    {
        return skin->LookUpStyle(tollan::NewString(name)).Get();
    }
    // The list must name each slot once; a slot added to the skin needs an entry here and a new
    // count in the test below. The order does not matter to the checks.
    static std::vector<QE::GUIStyle*> Slots(QE::GUISkin* skin)
    {
        return {skin->get_extraStyle01().Get(), skin->get_buttonStyle().Get(), skin->get_toggleStyle().Get(),
                skin->get_labelStyle().Get(),   skin->get_windowStyle().Get(), skin->get_extraStyle02().Get(),
                skin->get_extraStyle03().Get(), skin->get_extraStyle04().Get(), skin->get_extraStyle05().Get(),
                skin->get_extraStyle06().Get(), skin->get_extraStyle07().Get(),
                skin->get_horizontalScrollbarStyle().Get(), skin->get_extraStyle08().Get(),
                skin->get_extraStyle09().Get(), skin->get_extraStyle10().Get(),
                skin->get_verticalScrollbarStyle().Get(), skin->get_extraStyle11().Get(),
                skin->get_extraStyle12().Get(), skin->get_extraStyle13().Get(), skin->get_scrollViewStyle().Get()};
    }
    // Only ASCII letters change, 32 being the distance between the cases ('b' 98 to 'B' 66). Bytes
    // of a multi-byte UTF-8 character fall outside a to z and pass through.
    static std::string Upper(std::string text)
    {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        return text;
    }
    static QE::Font* NewFont()
    {
        ::Object* font = ::Object::Produce(ClassIDOf("Font"), 0, kMemBaseObject, kCreateObjectDefault);
        // The engine object is made first and the script-side object is then obtained from it.
        return Handle<QE::Font>(font);
    }
};

TEST_F(GUISkinApi, ANewSkinHasTwentyDistinctNamedStylesFoundInAnyLetterCase)
{
    QE::GUISkin* skin = NewSkin();
    const std::vector<QE::GUIStyle*> slots = Slots(skin);
    ASSERT_EQ(slots.size(), 20u);
    std::set<QE::GUIStyle*> distinct(slots.begin(), slots.end());
    std::set<std::string> names;
    for (QE::GUIStyle* style : slots)
    {
        ASSERT_NE(style, nullptr);
        const std::string name = tollan::StringToUTF8(style->get_name());
        names.insert(name);
        EXPECT_EQ(Find(skin, name.c_str()), style) << name;
        EXPECT_EQ(Find(skin, Upper(name).c_str()), style) << name;
        std::string mixed = name;
        // This relies on each slot name starting with a small ASCII letter: "button" becomes
        // "Button".
        mixed[0] = char(mixed[0] - 32);
        EXPECT_EQ(Find(skin, mixed.c_str()), style) << mixed;
    }
    // Twenty distinct pointers show that no two slots share a style, and twenty distinct names
    // that no slot hides another in the table.
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(Find(skin, "no such style"), nullptr);
    // A new skin's custom-style array holds one empty element, which the table skips.
    ASSERT_NE(skin->get_customStyles(), nullptr);
    EXPECT_EQ(skin->get_customStyles().Length(), 1);
    // Neither the failed lookup nor the empty custom element has logged anything.
    EXPECT_TRUE(gSkinLogged.empty());
    // A slot set later is made again, named and entered at once.
    QE::GUIStyle* button = QE::New<QE::GUIStyle>().Get();
    skin->set_buttonStyle(button);
    EXPECT_EQ(Find(skin, "BUTTON"), button);
    EXPECT_EQ(tollan::StringToUTF8(button->get_name()), "button");
}

TEST_F(GUISkinApi, CustomStylesAreFoundByNameTheLaterOfTwoInCaseWinsAndOneNamedLikeASlotHidesItInTheTableOnly)
{
    QE::GUISkin* skin = NewSkin();
    QE::GUIStyle* slotButton = skin->get_buttonStyle().Get();
    QE::GUIStyle* early = NamedStyle("Heading");
    QE::GUIStyle* late = NamedStyle("HEADING");
    QE::GUIStyle* asButton = NamedStyle("Button");
    // The name starts with a two-byte UTF-8 letter, C3 A9, whose capital is C3 89. Finding it by
    // the capital shows that case is ignored beyond ASCII too. The letter after each escape must
    // not be a hex digit, or it would be read as part of the escape.
    QE::GUIStyle* accented = NamedStyle("\xC3\xA9tiquette");
    auto custom = tollan::ArrayRef<QE::GUIStyle*>::New(5);
    custom[0] = early;
    custom[1] = nullptr;
    custom[2] = late;
    custom[3] = asButton;
    custom[4] = accented;
    skin->set_customStyles(custom);
    // Elements 0 and 2 fall on the same key and the later one stays, so even the exact spelling
    // "Heading" finds the style named "HEADING".
    EXPECT_EQ(Find(skin, "heading"), late);
    EXPECT_EQ(Find(skin, "Heading"), late);
    EXPECT_EQ(Find(skin, "button"), asButton);
    // Only the name table gives way to the custom style; the slot's property still returns its
    // own.
    EXPECT_EQ(skin->get_buttonStyle().Get(), slotButton);
    EXPECT_EQ(Find(skin, "\xC3\x89TIQUETTE"), accented);
    // The custom style keeps its own name.
    EXPECT_EQ(tollan::StringToUTF8(asButton->get_name()), "Button");

    // No array at all: logged, and the slots are still there.
    skin->set_customStyles(tollan::ArrayRef<QE::GUIStyle*>());
    // One message in all also shows that the empty element, the clash of names and the hidden slot
    // were accepted silently.
    EXPECT_EQ(gSkinLogged.size(), 1u);
    // The table is made afresh from the slots, so the hidden button style is found again and the
    // earlier custom names are gone.
    EXPECT_EQ(Find(skin, "button"), slotButton);
    EXPECT_EQ(Find(skin, "heading"), nullptr);
}

TEST_F(GUISkinApi, AMissingNameGivesTheOneErrorStyleWithAWarningAndADestroyedSkinFindsNothing)
{
    QE::GUISkin* skin = NewSkin();
    skin->set_name("Plain"_ms);
    QE::GUIStyle* first = skin->StyleOrError("Missing"_ms).Get();
    QE::GUIStyle* second = skin->StyleOrError("missing too"_ms).Get();
    ASSERT_NE(first, nullptr);
    // Misses share a single style object, so a change made to it would show wherever a name is
    // missing.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, QE::GUISkin::get_errorStyle().Get());
    EXPECT_TRUE(first->get_stretchHeight());
    const QE::Color red = first->get_plainState()->get_textColor();
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(red.b, 0.0f);
    EXPECT_EQ(red.a, 1.0f);
    ASSERT_EQ(gSkinLogged.size(), 2u);
    // The warning names both the style asked for and the skin, which is why the skin was given a
    // name above.
    EXPECT_NE(gSkinLogged[0].find("'Missing'"), std::string::npos) << gSkinLogged[0];
    EXPECT_NE(gSkinLogged[0].find("'Plain'"), std::string::npos) << gSkinLogged[0];
    EXPECT_EQ(skin->StyleOrError("LABEL"_ms).Get(), skin->get_labelStyle().Get());

    // The style of a name, through the skin in force; without one the error style, logged.
    EXPECT_EQ(QE::GUIStyle::FromName("label"_ms).Get(), first);
    // Two warnings came from StyleOrError and the third from FromName with no skin in force; the
    // successful "LABEL" lookup between them added none.
    EXPECT_EQ(gSkinLogged.size(), 3u);
    skin->Activate();
    EXPECT_EQ(QE::GUIStyle::FromName("Label"_ms).Get(), skin->get_labelStyle().Get());

    gSkinLogged.clear();
    // The script-side object can still be called after this, and the lookups below depend on that.
    QE::Object::DestroyImmediateNow(skin);
    EXPECT_EQ(Find(skin, "label"), nullptr);
    EXPECT_EQ(gSkinLogged.size(), 1u);
    EXPECT_EQ(skin->StyleOrError("label"_ms).Get(), first);
    // StyleOrError adds two messages where the plain lookup added one, taking the count from 1 to
    // 3.
    EXPECT_EQ(gSkinLogged.size(), 3u);
    EXPECT_EQ(QE::GUIStyle::FromName("label"_ms).Get(), first);
}

TEST_F(GUISkinApi, ActivatingASkinMakesItsFontTheDefaultAndRunsTheCallbackAndTheActiveSkinIsGuarded)
{
    QE::GUISkin* skin = NewSkin();
    QE::GUISkin* other = NewSkin();
    QE::Font* first = NewFont();
    QE::Font* second = NewFont();
    skin->set_skinFont(first);
    EXPECT_EQ(GetSkinDefaultFont(), kInstanceIDNone) << "not in force yet";
    // Setting the callback does not run it: the count is 1 only after Activate.
    QE::GUISkin::set_skinChanged(ChangeCounter());
    skin->Activate();
    EXPECT_EQ(gSkinChanges, 1);
    EXPECT_EQ(QE::GUISkin::get_skinInForce().Get(), skin);
    EXPECT_EQ(GetSkinDefaultFont(), first->GetInstanceID());
    skin->set_skinFont(second);
    EXPECT_EQ(GetSkinDefaultFont(), second->GetInstanceID()) << "the skin in force passes its new font on at once";
    other->set_skinFont(first);
    EXPECT_EQ(GetSkinDefaultFont(), second->GetInstanceID()) << "a skin not in force leaves the default font";

    // The active skin belongs to an OnGUI pass only.
    CreateGUIStates();
    EXPECT_EQ(EngineApiTests::RaisedClass([] { QE::GUI::get_activeSkin(); }), "System.ArgumentException");
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { QE::GUI::set_activeSkin(other); }), "System.ArgumentException");
    // The refused setter must leave the skin in force unchanged.
    EXPECT_EQ(QE::GUISkin::get_skinInForce().Get(), skin);
    // The depth is raised by hand because this fixture runs no real pass; a depth of 1 is enough
    // for the guard to let both accessors through.
    GetCurrentGUIDisplayState().passDepth = 1;
    QE::GUI::set_activeSkin(other);
    EXPECT_EQ(QE::GUI::get_activeSkin().Get(), other);
    EXPECT_EQ(QE::GUISkin::get_skinInForce().Get(), other);
    // The font given to this skin while it was not in force is applied now that it is. The
    // callback count of 2 shows that font changes alone do not run it.
    EXPECT_EQ(GetSkinDefaultFont(), first->GetInstanceID());
    EXPECT_EQ(gSkinChanges, 2);
    // The depth goes back to 0 before the display states are destroyed, to match the raise above.
    GetCurrentGUIDisplayState().passDepth = 0;
    DestroyGUIStates();
}

TEST_F(GUISkinApi, TheCaretBlinkPeriodIsTheStoredOneUnlessNegativeAndTheSettingsStartAsDocumented)
{
    QE::GUISkin* skin = NewSkin();
    QE::GUISettings* settings = skin->get_skinSettings().Get();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->m_DoubleClickSelectsWord);
    EXPECT_TRUE(settings->m_TripleClickSelectsLine);
    EXPECT_EQ(settings->get_caretColour().g, 1.0f);
    EXPECT_EQ(settings->get_highlightColour().r, 0.5f);
    EXPECT_EQ(settings->get_highlightColour().b, 1.0f);
    // Any negative value reads as 2, not just -1, which is why -0.25 is here too. Zero is not
    // negative and is returned as stored.
    const struct
    {
        float stored;
        float read;
    } cases[] = {{-1.0f, 2.0f}, {-0.25f, 2.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // The field is written directly, so the getter must work out its answer on each read.
        settings->m_CursorFlashSpeed = c.stored;
        EXPECT_EQ(settings->get_caretBlinkPeriod(), c.read) << c.stored;
    }
}
} // namespace GUISkinApiCases
