// The GUI utility's helpers: the GUI target attribute's lookup (exact class, base definitions, none), the
// per-control state objects, the copy buffer's text, the hot control and the rotation around a pivot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace GUIUtilityApiCases
{
namespace QE = QuarnEngine;

// Exercises the GUI utility's static helpers, partly against script classes put together at run
// time. Classes builds those once and shares them, TypeOf turns one into the type object the
// attribute lookup takes, and the module test asks the native side for masks of the same classes.
// Script supplies the body registered as OnGUI; the tests look the method up but do not call it
// themselves. The tests of the copy buffer, the control IDs and the rotation create the GUI states
// first and destroy them at the end.
struct Script : tollan::Object
{
    void OnGUI() {}
};

/// Script classes shaped for the GUI target lookup, each with an OnGUI (but "Bare").
struct TargetClasses
{
    tollan::Class* plain;
    tollan::Class* targeted;
    // Its OnGUI carries a subclass of the target attribute, which the exact class check passes
    // over.
    tollan::Class* derivedAttribute;
    tollan::Class* inherits;
    tollan::Class* bare;
};

// The function-local static registers the image once, however many tests ask for it. The first
// call comes from a test body, after the fixture's set-up has run.
const TargetClasses& Classes()
{
    static const TargetClasses classes = [] {
        using tollan::AttributeArgument;
        tollan::Class* attribute = QE::GUITargetAttribute::ManagedClass();
        tollan::Image* image = tollan::RegisterImage("GUITargetTestScripts.dll");
        tollan::Class* wider = tollan::ClassBuilder(image, "", "WiderTargetAttribute").Parent(attribute);
        // The subclass gets a constructor entry of its own, so it can be applied with an argument,
        // and reuses the base class's code for it.
        tollan::MethodBuilder(wider, ".ctor").Invoker(&QE::GUITargetAttribute::Construct);
        TargetClasses made{};
        made.plain = tollan::ClassBuilder(image, "", "Plain");
        tollan::MethodBuilder(made.plain, "OnGUI").Invoker(&Script::OnGUI);
        made.targeted = tollan::ClassBuilder(image, "", "Targeted");
        tollan::MethodBuilder(made.targeted, "OnGUI")
            .Invoker(&Script::OnGUI)
            .Attribute(attribute, {AttributeArgument::Int32(3)});
        // The argument 4 differs from the 3 above, so a lookup that accepted the subclass would
        // return 4 and not -1.
        made.derivedAttribute = tollan::ClassBuilder(image, "", "DerivedAttribute");
        tollan::MethodBuilder(made.derivedAttribute, "OnGUI")
            .Invoker(&Script::OnGUI)
            .Attribute(wider, {AttributeArgument::Int32(4)});
        // This OnGUI has no attribute itself, so a mask of 3 can come only from the definition in
        // Targeted.
        made.inherits = tollan::ClassBuilder(image, "", "Inherits").Parent(made.targeted);
        tollan::MethodBuilder(made.inherits, "OnGUI").Invoker(&Script::OnGUI);
        made.bare = tollan::ClassBuilder(image, "", "Bare");
        // Sealing comes after the last class and method have been added.
        tollan::SealImage(image);
        return made;
    }();
    return classes;
}

tollan::Object* TypeOf(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

class GUIUtilityApi : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

/// With the engine image as the class source the GUI module finds the lookup it calls by name.
class GUIUtilityModuleApi : public EngineApiTests::ObjectApiFixture
{
};

TEST_F(GUIUtilityApi, TheTargetMaskIsTheExactAttributesOwnOrItsBaseDefinitionsAndMinusOneWithout)
{
    const TargetClasses& c = Classes();
    const struct
    {
        const char* what;
        tollan::Class* klass;
        const char* method;
        int32_t mask;
    } cases[] = {
        {"no attribute", c.plain, "OnGUI", -1},
        {"built from 3", c.targeted, "OnGUI", 3},
        {"a derived attribute class", c.derivedAttribute, "OnGUI", -1},
        {"on the overridden definition", c.inherits, "OnGUI", 3},
        {"no such method", c.bare, "OnGUI", -1},
        {"another name", c.targeted, "Update", -1},
    };
    // A missing method and a name that matches nothing give the same -1 as a method without the
    // attribute; they do not raise.
    for (const auto& row : cases)
        EXPECT_EQ(QE::GUITargetAttribute::GetGUITargetAttrValue(TypeOf(row.klass), tollan::NewString(row.method)),
                  row.mask)
            << row.what;
    // A null type, unlike a missing method, is an error.
    EXPECT_EQ(EngineApiTests::RaisedClass(
                  [] { QE::GUITargetAttribute::GetGUITargetAttrValue(nullptr, tollan::NewString("OnGUI")); }),
              "System.NullReferenceException");
}

TEST_F(GUIUtilityModuleApi, TheModuleKeepsTheMaskOfAScriptsOnGUIAndDisplayZeroWithoutTheAttribute)
{
    const TargetClasses& c = Classes();
    CreateIMGUIModule();
    ASSERT_NE(GetIIMGUI(), nullptr);
    // The native side hands on a found mask unchanged but turns the lookup's -1 into 1, the mask
    // with just the lowest bit set. A null class gives 1 as well, where the managed lookup raises
    // for a null type.
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(c.targeted), 3);
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(c.plain), 1);
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(c.bare), 1);
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(nullptr), 1);
    DestroyIMGUIModule();
}

TEST_F(GUIUtilityApi, AStateObjectIsKeptPerIDForItsExactTypeAndAnotherTypeReplacesIt)
{
    tollan::Object* contentType = TypeOf(QE::GUIContent::ManagedClass());
    tollan::Object* settingsType = TypeOf(QE::GUISettings::ManagedClass());
    tollan::Object* first = QE::GUIUtility::GetStateObject(contentType, 5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tollan::GetObjectClass(first), QE::GUIContent::ManagedClass());
    EXPECT_EQ(QE::GUIUtility::GetStateObject(contentType, 5), first);
    tollan::Object* other = QE::GUIUtility::GetStateObject(contentType, 6);
    EXPECT_NE(other, first);
    // ID 5 holds a content at this point, so asking for settings under it replaces that object.
    // The next request for a content finds settings there and makes another new object, which is
    // why it differs from the first. ID 6 is untouched throughout.
    tollan::Object* settings = QE::GUIUtility::GetStateObject(settingsType, 5);
    EXPECT_EQ(tollan::GetObjectClass(settings), QE::GUISettings::ManagedClass());
    // The new object was made with its constructor.
    EXPECT_EQ(static_cast<QE::GUISettings*>(settings)->get_caretBlinkPeriod(), 2.0f);
    tollan::Object* again = QE::GUIUtility::GetStateObject(contentType, 5);
    EXPECT_NE(again, first);
    EXPECT_EQ(QE::GUIUtility::GetStateObject(contentType, 5), again);
    EXPECT_EQ(QE::GUIUtility::GetStateObject(contentType, 6), other);
}

TEST_F(GUIUtilityApi, TheCopyBufferKeepsAnyTextAndTheHotControlIsShared)
{
    CreateGUIStates();
    // 0xD83D and 0xDE00 form a surrogate pair, while 0xD800 stands alone. A lone surrogate has no
    // valid UTF-8 form, so a buffer that converted to strict UTF-8 would not give back an equal
    // text.
    const char16_t units[] = {u'A', 0x00E9, 0x4E2D, 0xD83D, 0xDE00, 0xD800, u'z'};
    tollan::String* text = tollan::NewStringFromUTF16(units, 7);
    QE::GUIUtility::set_systemCopyBuffer(text);
    EXPECT_TRUE(tollan::StringsEqual(QE::GUIUtility::get_systemCopyBuffer(), text));
    // Null is accepted and leaves a text of length 0.
    QE::GUIUtility::set_systemCopyBuffer(nullptr);
    EXPECT_EQ(tollan::GetStringLength(QE::GUIUtility::get_systemCopyBuffer()), 0);

    // The hot control lives in the shared state, while the keyboard control below belongs to the
    // current display's state.
    QE::GUIUtility::set_hotControl(42);
    EXPECT_EQ(GetGUISharedStatePtr()->hotControl, 42);
    EXPECT_EQ(QE::GUIUtility::get_hotControl(), 42);
    QE::GUIUtility::set_hotControl(0);
    GetCurrentGUIDisplayState().keyboardControl = 7;
    EXPECT_EQ(QE::GUIUtility::get_keyboardControl(), 7);
    DestroyGUIStates();
}

TEST_F(GUIUtilityApi, RotatingAroundAPivotKeepsThePivotAndByZeroLeavesTheMatrix)
{
    CreateGUIStates();
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    state.currentEvent->type = kInputEventRepaint;
    GUIClipBeginPass(state.clip, *state.currentEvent);
    // Scale and shift differ from identity, so a rotation that replaced the matrix instead of
    // combining with it would be noticed.
    QE::Matrix4x4 start = QE::Matrix4x4::TRS(QE::Vector3{5.0f, -3.0f, 0.0f}, QE::Quaternion::get_identity(),
                                             QE::Vector3{2.0f, 2.0f, 1.0f});
    QE::GUIClip::SetMatrix(start);
    QE::GUIUtility::RotateGUIAroundPivot(0.0f, QE::Vector2{40.0f, 30.0f});
    QE::Matrix4x4 same = QE::GUIClip::GetMatrix();
    // Walks 16 floats starting at m00, which needs the matrix fields to lie in memory without
    // gaps.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&same.m00)[i], (&start.m00)[i], 1e-5f) << i;

    // Back to identity, so the turned matrix holds nothing but the two rotations.
    QE::GUIClip::SetMatrix(QE::Matrix4x4::get_identity());
    const QE::Vector3 pivot{40.0f, 30.0f, 0.0f};
    QE::GUIUtility::RotateGUIAroundPivot(45.0f, QE::Vector2{pivot.x, pivot.y});
    // The second call builds on the matrix the first one left, so 45 and 45 make 90 degrees.
    QE::GUIUtility::RotateGUIAroundPivot(45.0f, QE::Vector2{pivot.x, pivot.y});
    QE::Matrix4x4 turned = QE::GUIClip::GetMatrix();
    // The pivot is the fixed point of the rotation and must map to itself, within float rounding.
    const QE::Vector3 kept = turned.MultiplyPoint3x4(pivot);
    EXPECT_NEAR(kept.x, pivot.x, 1e-3f);
    EXPECT_NEAR(kept.y, pivot.y, 1e-3f);
    // Two quarter-halves make a quarter turn: a point right of the pivot goes below it (y down on screen).
    const QE::Vector3 right = turned.MultiplyPoint3x4(QE::Vector3{50.0f, 30.0f, 0.0f});
    // The point lies (10, 0) from the pivot. A quarter turn makes that (0, 10), which lands on
    // (40, 40).
    EXPECT_NEAR(right.x, 40.0f, 1e-3f);
    EXPECT_NEAR(right.y, 40.0f, 1e-3f);
    GUIClipEndPass(state.clip, *state.currentEvent);
    DestroyGUIStates();
}
} // namespace GUIUtilityApiCases
