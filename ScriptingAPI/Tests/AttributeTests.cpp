// The attributes and small types of the API: component rules read from class attributes, stored values of
// the declaration attributes, and the equality rules of default values and native handle references.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Reflection.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
/// Script classes over MonoBehaviour, made once: a base and a child that both disallow a second instance,
/// an editor script two levels down, and a plain one.
struct Scripts
{
    // Also carries the editor script attribute, which its child does not repeat.
    tollan::Class* exclusiveBase;
    tollan::Class* exclusiveChild;
    tollan::Class* editorChild;
    tollan::Class* plain;
    // Required components: one type right below MonoBehaviour, the same two levels down, two attributes on one
    // class, attributes on a class and its base, and one that needs a transform.
    tollan::Class* needsOne;
    // Same attribute as needsOne, but with a class in between, which changes the shape of the
    // answer.
    tollan::Class* needsOneDeeper;
    tollan::Class* needsTwice;
    tollan::Class* needsThroughBase;
    tollan::Class* needsTransform;
};

// Registers the script classes on the first call and returns the same set afterwards, so the image
// is registered once however many tests ask. It starts the engine API itself, because the engine
// classes used as parents and attributes must exist first.
const Scripts& TestScripts()
{
    static const Scripts scripts = [] {
        StartEngineApi();
        const api::QuarnEngineClasses& c = api::GetQuarnEngineClasses();
        tollan::Image* image = tollan::RegisterImage("AttributeTestScripts.dll");
        Scripts s{};
        s.exclusiveBase = tollan::ClassBuilder(image, "", "ExclusiveBase")
                              .Parent(c.MonoBehaviour)
                              .Attribute(c.DisallowMultipleInclusionAttribute)
                              .Attribute(c.EditorScriptAttribute);
        // Repeats the attribute of its base, so a search up the hierarchy has two classes it could
        // report.
        s.exclusiveChild = tollan::ClassBuilder(image, "", "ExclusiveChild")
                               .Parent(s.exclusiveBase)
                               .Attribute(c.DisallowMultipleInclusionAttribute);
        // Carries no attributes and serves only to put one level between MonoBehaviour and the
        // classes below it.
        tollan::Class* middle = tollan::ClassBuilder(image, "", "Middle").Parent(c.MonoBehaviour);
        s.editorChild = tollan::ClassBuilder(image, "", "EditorChild").Parent(middle).Attribute(c.EditorScriptAttribute);
        s.plain = tollan::ClassBuilder(image, "", "Plain").Parent(c.MonoBehaviour);
        using Arg = tollan::AttributeArgument;
        // Names one type, and the attribute's other two places stay null. The tests look at what
        // becomes of those nulls.
        s.needsOne = tollan::ClassBuilder(image, "", "NeedsOne")
                         .Parent(c.MonoBehaviour)
                         .Attribute(c.RequiredComponentsAttribute, {Arg::TypeOf(c.RectTransform)});
        s.needsOneDeeper = tollan::ClassBuilder(image, "", "NeedsOneDeeper")
                               .Parent(middle)
                               .Attribute(c.RequiredComponentsAttribute, {Arg::TypeOf(c.RectTransform)});
        // The first attribute gives two types and the second one, so there are three types and
        // three nulls in total.
        s.needsTwice = tollan::ClassBuilder(image, "", "NeedsTwice")
                           .Parent(c.MonoBehaviour)
                           .Attribute(c.RequiredComponentsAttribute, {Arg::TypeOf(c.RectTransform), Arg::TypeOf(c.Transform)})
                           .Attribute(c.RequiredComponentsAttribute, {Arg::TypeOf(c.Behaviour)});
        // Fills all three places itself and inherits a fourth type from its base, which shows the
        // order in which the two are joined.
        s.needsThroughBase = tollan::ClassBuilder(image, "", "NeedsThroughBase")
                                 .Parent(s.needsOne)
                                 .Attribute(c.RequiredComponentsAttribute,
                                            {Arg::TypeOf(c.Transform), Arg::TypeOf(c.Behaviour), Arg::TypeOf(c.Component)});
        s.needsTransform = tollan::ClassBuilder(image, "", "NeedsTransform")
                               .Parent(c.MonoBehaviour)
                               .Attribute(c.RequiredComponentsAttribute, {Arg::TypeOf(c.Transform)});
        // Sealing comes after the last class, once the image has everything it is to hold.
        tollan::SealImage(image);
        return s;
    }();
    return scripts;
}

// The attribute helpers take and return managed type objects rather than classes. The tests
// compare them by pointer, so they rely on a class giving the same type object each time.
tollan::Object* TypeOf(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

// Only allocates the object. Tests that need the constructor's values call one of the Construct
// methods afterwards.
template <class T>
T* New()
{
    return static_cast<T*>(tollan::NewObject(T::ManagedClass()));
}

// Shows a null string as "(null)", so that it can't pass for an empty one in a comparison.
std::string Text(tollan::String* text)
{
    return text == nullptr ? "(null)" : tollan::StringToUTF8(text);
}
} // namespace

TEST(EngineAttributes, ComponentRulesComeFromEachClassesOwnAttributes)
{
    const Scripts& s = TestScripts();
    // A null in the disallowing column means that no class in the hierarchy forbids a second
    // instance.
    const struct
    {
        const char* what;
        tollan::Class* script;
        tollan::Class* disallowing;
        bool editor;
    } cases[] = {
        {"the base carries both", s.exclusiveBase, s.exclusiveBase, true},
        {"base and child disallow: the base is reported", s.exclusiveChild, s.exclusiveBase, true},
        {"editor script two levels below", s.editorChild, nullptr, true},
        {"no attributes", s.plain, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The topmost class with the attribute wins: ExclusiveChild has it too, yet ExclusiveBase
        // is the answer for both.
        EXPECT_EQ(api::AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(c.script)),
                  c.disallowing != nullptr ? TypeOf(c.disallowing) : nullptr);
        // The editor rule is inherited: ExclusiveChild has no such attribute of its own and is an
        // editor script through its base.
        EXPECT_EQ(api::AttributeHelperEngine::CheckIsEditorScript(TypeOf(c.script)), c.editor);
    }
    // A null type is answered with null and false, not with an exception.
    EXPECT_EQ(api::AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
    EXPECT_FALSE(api::AttributeHelperEngine::CheckIsEditorScript(nullptr));
}

// The raw three-entry answer, nulls included, comes back only for a class right below
// MonoBehaviour with a single attribute. In the other cases with requirements the types are
// gathered into a list without nulls. Code reading the answer therefore has to cope with null
// entries.
TEST(EngineAttributes, RequiredComponentsKeepTheirNullsOnlyRightBelowMonoBehaviour)
{
    const Scripts& s = TestScripts();
    const api::QuarnEngineClasses& c = api::GetQuarnEngineClasses();
    // Writes an array as class names separated by spaces, with "-" for a null entry and "null" for
    // no array at all. One type followed by two nulls becomes "RectTransform - -", so kept and
    // dropped nulls look different.
    auto names = [](tollan::Array* types) -> std::string {
        if (types == nullptr)
            return "null";
        std::string text;
        for (int64_t i = 0; i < tollan::GetArrayLength(types); ++i)
        {
            // The address is that of the array slot, so it is read once more to get the type
            // object stored there, which may be null.
            tollan::Class* klass = tollan::GetClassFromTypeObject(
                *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(types, i)));
            text += std::string(i != 0 ? " " : "") + (klass != nullptr ? tollan::GetClassName(klass) : "-");
        }
        return text;
    };
    // NeedsTwice sits right below MonoBehaviour as well, but its second attribute brings the list
    // form, so its three nulls are gone. NeedsThroughBase gives its own three types and then the
    // one from NeedsOne, four in all.
    const struct
    {
        const char* what;
        tollan::Class* script;
        std::string expected;
    } cases[] = {
        {"one type right below MonoBehaviour: three entries", s.needsOne, "RectTransform - -"},
        {"the same two levels down: nulls dropped", s.needsOneDeeper, "RectTransform"},
        {"two attributes on one class", s.needsTwice, "RectTransform Transform Behaviour"},
        {"the class's own first, then its base's", s.needsThroughBase, "Transform Behaviour Component RectTransform"},
        {"no attribute", s.plain, "null"},
        {"no type", nullptr, "null"},
    };
    for (const auto& row : cases)
    {
        tollan::Array* types = (api::AttributeHelperEngine::GetRequiredComponents(row.script != nullptr ? TypeOf(row.script) : nullptr)).Get();
        EXPECT_EQ(names(types), row.expected) << row.what;
        if (types != nullptr)
        {
            // The array has to be one of System.Type, and not of plain objects with the right
            // contents, so its element class is checked too.
            EXPECT_EQ(tollan::GetClassElementClass(tollan::GetObjectClass(reinterpret_cast<tollan::Object*>(types))),
                      tollan::GetCoreClasses().type)
                << row.what;
        }
    }
    (void)c;
}

TEST(EngineAttributes, DeclarationAttributesKeepWhatTheirConstructorsGive)
{
    StartEngineApi();
    auto* former = New<api::FormerlySerializedAsAttribute>();
    former->Construct(tollan::NewString("m_Listeners"));
    auto* spacing = New<api::SpacingAttribute>();
    // The constructor without arguments has to set a height of its own. The table below expects 8.
    spacing->ConstructDefault();
    auto* tall = New<api::SpacingAttribute>();
    tall->ConstructHeight(20.0f);
    auto* lines = New<api::TextLinesAttribute>();
    lines->Construct(2, 5);
    auto* menu = New<api::ComponentMenuPathAttribute>();
    menu->ConstructPath(tollan::NewString("Event/Event System"));
    auto* ordered = New<api::ComponentMenuPathAttribute>();
    ordered->ConstructOrdered(tollan::NewString("Layout/Canvas Scaler"), 101);
    auto* load = New<api::LoadTypeAttribute>();
    load->Construct();
    auto* alignment = New<api::StructAlignmentAttribute>();
    alignment->Construct();
    auto* host = New<api::HostData>();
    host->Construct();
    auto* range = New<api::RangeAttribute>();
    range->Construct(-1.5f, 10.0f);

    // Values are compared as text so that one table can hold strings, numbers and flags. The
    // floats print with six decimals, and 8, 20, -1.5 and 10 are all exact in binary, so their
    // text is predictable.
    const struct
    {
        const char* what;
        std::string actual;
        std::string expected;
    } rows[] = {
        {"former name", Text(former->get_oldName()), "m_Listeners"},
        {"default spacing", std::to_string(spacing->height), "8.000000"},
        {"given spacing", std::to_string(tall->height), "20.000000"},
        {"text lines", std::to_string(lines->minLines) + "-" + std::to_string(lines->maxLines), "2-5"},
        {"menu path, default ordering", Text(menu->get_menuPath()) + " " + std::to_string(menu->get_ordering()),
         "Event/Event System 0"},
        {"menu path with ordering", Text(ordered->get_menuPath()) + " " + std::to_string(ordered->get_ordering()),
         "Layout/Canvas Scaler 101"},
        {"load type", std::to_string(load->get_loadType()), "0"},
        {"range", std::to_string(range->min) + " " + std::to_string(range->max), "-1.500000 10.000000"},
        {"structure alignment", std::to_string(alignment->Align), "1"},
        {"host flags start clear", std::to_string(host->get_useNat()) + std::to_string(host->get_passwordProtected()), "00"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
    // Shows that the value given by the constructor is a default that can be replaced.
    load->set_loadType(3);
    EXPECT_EQ(load->get_loadType(), 3);
}

TEST(EngineAttributes, HostFlagsDefaultValuesAndHandleReferencesCompareByTheirRules)
{
    StartEngineApi();
    // A NAT field holding 2 reads as set; setting stores 1.
    auto* host = New<api::HostData>();
    host->Construct();
    auto* range = New<api::RangeAttribute>();
    range->Construct(-1.5f, 10.0f);
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(host) + tollan::kObjectHeaderSize) = 2;
    EXPECT_TRUE(host->get_useNat());
    host->set_useNat(true);
    // The field right after the object header held 2 and must now hold exactly 1, so the setter
    // writes a normalised value even when the flag already read as true.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(host) + tollan::kObjectHeaderSize), 1);

    // The other fields each keep their own value: a getter wired to a neighbour's field shows here.
    host->set_gameType(tollan::NewString("puzzle"));
    host->set_gameName(tollan::NewString("cavern"));
    // The three numbers differ from each other, so a getter that returned a neighbouring field
    // would give the wrong text below.
    host->set_connectedPlayers(3);
    host->set_playerLimit(8);
    tollan::Array* addresses = tollan::NewArray(tollan::GetCoreClasses().string, 1);
    host->set_ip(tollan::ArrayRef<tollan::String *>(addresses));
    host->set_port(25000);
    host->set_passwordProtected(false);
    host->set_comment(tollan::NewString("no spoilers"));
    host->set_guid(tollan::NewString("1f2e"));
    EXPECT_EQ(Text(host->get_gameType()) + "|" + Text(host->get_gameName()) + "|" + Text(host->get_comment()) + "|" +
                  Text(host->get_guid()),
              "puzzle|cavern|no spoilers|1f2e");
    EXPECT_EQ(std::to_string(host->get_connectedPlayers()) + " " + std::to_string(host->get_playerLimit()) + " " +
                  std::to_string(host->get_port()),
              "3 8 25000");
    // Compares the pointers: the getter returns the array that was set, not a copy with equal
    // contents.
    EXPECT_EQ(host->get_ip(), addresses);
    // The NAT flag is still set although the password flag was written as false, so the two do not
    // share a field.
    EXPECT_TRUE(host->get_useNat());
    EXPECT_FALSE(host->get_passwordProtected());

    // A null text is passed on as a null value and not turned into an empty string, which the
    // first cases depend on.
    auto value = [](const char* text) {
        auto* attribute = New<api::DefaultValueAttribute>();
        attribute->Construct(text != nullptr ? tollan::NewString(text) : nullptr);
        return attribute;
    };
    // Null equals null but not the empty string, tried both ways round because either side may be
    // the null one. An argument that is not a default value attribute is unequal even when the
    // stored value is null, and so is a null argument.
    const struct
    {
        const char* what;
        api::DefaultValueAttribute* a;
        tollan::Object* b;
        bool equal;
    } values[] = {
        {"two nulls", value(nullptr), value(nullptr), true},
        {"null and empty", value(nullptr), value(""), false},
        {"empty and null", value(""), value(nullptr), false},
        {"same text", value("4"), value("4"), true},
        {"other text", value("4"), value("5"), false},
        {"not an attribute", value(nullptr), tollan::NewString("x"), false},
        {"nothing", value("4"), nullptr, false},
    };
    for (const auto& c : values)
        EXPECT_EQ(c.a->Equals(c.b), c.equal) << c.what;

    // Writes the raw number straight into the field after the object header, without a
    // constructor. The numbers are not addresses of anything, so comparing and hashing may use
    // only the pointer value and must not follow it.
    auto handle = [](uintptr_t raw) {
        auto* reference = New<api::NativeHandleReference>();
        *reinterpret_cast<void**>(reinterpret_cast<char*>(reference) + tollan::kObjectHeaderSize) =
            reinterpret_cast<void*>(raw);
        return reference;
    };
    // Two separate objects holding 0x10 are equal, so it is the handle that counts and not the
    // object's identity.
    api::NativeHandleReference* one = handle(0x10);
    EXPECT_TRUE(api::NativeHandleReference::op_Equality(one, handle(0x10)));
    EXPECT_FALSE(api::NativeHandleReference::op_Equality(one, handle(0x20)));
    // A reference holding a zero handle counts as equal to null, while one with a non-zero handle
    // does not.
    EXPECT_TRUE(api::NativeHandleReference::op_Equality(handle(0), nullptr));
    EXPECT_TRUE(api::NativeHandleReference::op_Equality(nullptr, nullptr));
    EXPECT_FALSE(api::NativeHandleReference::op_Equality(one, nullptr));
    // An argument of another type is treated like a zero handle, so a zero reference equals even a
    // string.
    EXPECT_TRUE(handle(0)->Equals(tollan::NewString("not a handle")));
    // Equal references must hash alike, or they would be lost as keys in a hashed collection.
    EXPECT_EQ(one->GetHashCode(), handle(0x10)->GetHashCode());
}

namespace
{
// Gives the tests that add components to real game objects the object fixture under a suite name
// of their own.
class RequiredComponentsOnAdd : public ObjectApiFixture
{
};
} // namespace

TEST_F(RequiredComponentsOnAdd, AddingAScriptAddsWhatItRequiresFirst)
{
    tollan::Class* needsTransform = TestScripts().needsTransform;
    // Created without components, not even a transform, so a transform found later can only have
    // come from the script's requirement.
    Quarn::GameObject* go = CreateGameObjectWithComponents("Needy", nullptr);
    ASSERT_NE(go, nullptr);
    ASSERT_EQ(go->GetComponentCount(), 0);
    std::string error;
    // The call returns the script that was asked for and not the transform added on its behalf, as
    // the index checks below confirm.
    Quarn::Component* added = AddComponent(go, ::MonoBehaviour::kClassID, needsTransform, &error);
    ASSERT_NE(added, nullptr) << error;
    // The three-entry answer's two nulls are passed over: only the transform comes before the script.
    ASSERT_EQ(go->GetComponentCount(), 2);
    // The required component comes before the script, so it is already there when the script is
    // added.
    EXPECT_EQ(go->GetComponentAtIndex(0).GetClassID(), Quarn::Transform::kClassID);
    EXPECT_EQ(&go->GetComponentAtIndex(1), added);
    // A second script needing the transform finds it there.
    ASSERT_NE(AddComponent(go, ::MonoBehaviour::kClassID, needsTransform, &error), nullptr) << error;
    // Three and not four: one transform and two scripts. A requirement that is already met adds
    // nothing.
    EXPECT_EQ(go->GetComponentCount(), 3);
}

TEST(EngineAttributes, RuleTextsStacksAndDelegateUtilities)
{
    StartEngineApi();
    // Kept in a static so that the image and its enum are registered once, even when the test is
    // run repeatedly in one process.
    static tollan::Class* mode = [] {
        tollan::Image* image = tollan::RegisterImage("AttributeTestEnums.dll");
        tollan::Class* klass = tollan::ClassBuilder(image, "", "Mode")
                                   .Parent(tollan::GetCoreClasses().enumClass)
                                   .EnumValue("Strict", 0)
                                   .EnumValue("Loose", 1);
        tollan::SealImage(image);
        return klass;
    }();
    int32_t loose = 1;
    auto* byRule = New<api::TypeRuleAttribute>();
    byRule->ConstructRule(tollan::Box(mode, &loose));
    auto* byText = New<api::TypeRuleAttribute>();
    byText->ConstructText(tollan::NewString("custom"));
    // The rule is a boxed enum value, so its text is the name of the entry: 1 gives "Loose", not
    // "1".
    EXPECT_EQ(Text(byRule->ToString()), "Loose");
    EXPECT_EQ(Text(byText->ToString()), "custom");

    // The object stack starts as the base library's stack does.
    auto* stack = New<api::ObjectStack>();
    stack->Construct();
    // The stack starts with room for 16 entries, and an index of -1 means that it is empty.
    EXPECT_EQ(tollan::GetArrayLength(stack->array), 16);
    EXPECT_EQ(stack->index, -1);
    stack->Push(byText);
    // Pop returns the very object that was pushed.
    EXPECT_EQ(stack->Pop(), byText);

    // A delegate made from a method gives the method back; a null delegate has none.
    tollan::Class* callback = api::DisplaysUpdatedDelegate::ManagedClass();
    const tollan::Method* invoke = tollan::GetDelegateInvokeMethod(callback);
    ASSERT_NE(invoke, nullptr);
    tollan::Method* ping = nullptr;
    // Looks the method up by name, and the check after the loop stops the test if the class no
    // longer has it.
    for (tollan::Method* method : tollan::GetClassMethods(api::Display::ManagedClass()))
        if (std::string(tollan::GetMethodName(method)) == "FireDisplaysUpdated")
            ping = method;
    ASSERT_NE(ping, nullptr);
    tollan::Object* methodObject = tollan::GetMethodObject(ping);
    tollan::Delegate* made = api::DelegateUtility::MakeDelegate(methodObject, TypeOf(callback), nullptr);
    ASSERT_NE(made, nullptr);
    // The method object is compared by pointer, so asking for the same method twice has to give
    // the same object.
    EXPECT_EQ(api::DelegateUtility::MethodOfDelegate(made), methodObject);
    // A null delegate and a null method both raise a managed exception, which a script can catch,
    // instead of returning null.
    EXPECT_THROW(api::DelegateUtility::MethodOfDelegate(nullptr), tollan::ManagedException);
    EXPECT_THROW(api::DelegateUtility::MakeDelegate(nullptr, TypeOf(callback), nullptr), tollan::ManagedException);
}
