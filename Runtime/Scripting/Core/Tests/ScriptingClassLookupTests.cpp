// Classes and methods found by name: the method filter bits and the base-class search, generic methods
// passed over, the bounded searches, the logging lookups' texts, the engine-class namespaces, and the two
// records of resolved classes with the registered lookups that run before the core one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

// The directive below stays within this file's namespace: a jumbo unit shares the global one.
namespace ScriptingClassLookupCases
{
using namespace ScriptingTests;

namespace
{
class ScriptingClassLookupTest : public ScriptingFixture
{
};

TEST_F(ScriptingClassLookupTest, FilterBitsAndTheBaseClassSearchChooseTheMethod)
{
    // Spinner has an instance Update without parameters; its base QuarnEngine.Object a static
    // op_Equality(Object, Object).
    struct Case
    {
        const char* name;
        int32_t parameterCount;
        uint32_t flags;
        bool found;
    };
    const Case cases[] = {
        {"Update", -1, kScriptingMethodAny, true},
        {"Update", 0, kScriptingMethodAny, true},
        {"Update", 1, kScriptingMethodAny, false},
        {"Update", -1, kScriptingMethodInstanceOnly, true},
        {"Update", -1, kScriptingMethodStaticOnly, false},
        {"Update", -1, kScriptingMethodNoParameters, true},
        {"Update", -1, kScriptingMethodInstanceOnly | kScriptingMethodStaticOnly, false},
        {"update", -1, kScriptingMethodAny, false},
        // Found in the base class unless the search stays in the class itself.
        {"op_Equality", -1, kScriptingMethodAny, true},
        {"op_Equality", 2, kScriptingMethodAny, true},
        {"op_Equality", -1, kScriptingMethodThisClassOnly, false},
        {"op_Equality", -1, kScriptingMethodStaticOnly, true},
        {"op_Equality", -1, kScriptingMethodInstanceOnly, false},
        {"op_Equality", -1, kScriptingMethodNoParameters, false},
        {"op_Equality", -1, kScriptingMethodInstanceOnly | kScriptingMethodStaticOnly, false},
    };
    for (const Case& c : cases)
    {
        ScriptingMethodPtr method = FindScriptingMethodWithFlags(Image().spinner, c.name, c.parameterCount, c.flags);
        EXPECT_EQ(method != nullptr, c.found) << c.name << " " << c.parameterCount << " flags " << c.flags;
    }
    EXPECT_EQ(FindScriptingMethodByName(Image().spinner, "op_Equality", -1), Image().objectEquality);
    EXPECT_EQ(FindScriptingMethodByName(nullptr, "Update", -1), nullptr);
    EXPECT_EQ(FindScriptingMethodInHierarchy(nullptr, "Update", 0), nullptr);
    EXPECT_EQ(FindScriptingMethodInHierarchy(Image().spinner, "op_Equality", kScriptingMethodThisClassOnly), nullptr);
    EXPECT_EQ(FindScriptingMethodInHierarchy(Image().spinner, "op_Equality", 0), Image().objectEquality);

    // The open generic "Convert" comes first among the class's methods and is passed over.
    ScriptingMethodPtr convert = FindScriptingMethodByName(Image().testCalls, "Convert", -1);
    ASSERT_NE(convert, nullptr);
    EXPECT_FALSE(IsScriptingMethodGenericDefinition(convert));
}

TEST_F(ScriptingClassLookupTest, BoundedSearchesStopBeforeTheirStopClass)
{
    EXPECT_EQ(FindScriptingMethodBelow("Update", Image().spinner, Image().monoBehaviour), Image().spinnerUpdate);
    // QuarnEngine.Object lies above the stop class, so its method is not reached.
    EXPECT_EQ(FindScriptingMethodBelow("op_Equality", Image().spinner, Image().monoBehaviour), nullptr);
    EXPECT_EQ(FindScriptingMethodBelow("op_Equality", Image().spinner, Image().object), nullptr);
    EXPECT_EQ(FindScriptingMethodBelow("op_Equality", Image().spinner, nullptr), Image().objectEquality);

    EXPECT_EQ(SkipScriptingGenericDefinitions(Image().genericBehaviour, nullptr), Image().monoBehaviour);
    EXPECT_EQ(SkipScriptingGenericDefinitions(Image().genericBehaviour, Image().genericBehaviour),
              Image().genericBehaviour);
    EXPECT_EQ(SkipScriptingGenericDefinitions(Image().spinner, nullptr), Image().spinner);
    EXPECT_EQ(SkipScriptingGenericDefinitions(nullptr, nullptr), nullptr);
}

TEST_F(ScriptingClassLookupTest, MissingNamesGiveNullAndOnlyTheLoggingLookupsReportThem)
{
    // The assembly name does not narrow the search.
    EXPECT_EQ(FindScriptingClass("Elsewhere.dll", "", "Spinner"), Image().spinner);
    EXPECT_EQ(FindScriptingClass("QuarnEngine.dll", "QuarnEngine", "BoneWeight"), nullptr);
    EXPECT_EQ(FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "BoneWeight", "Contains"), nullptr);
    EXPECT_EQ(FindScriptingMethod("QuarnEngine.dll", "QuarnEngine", "Object", "Missing"), nullptr);
    EXPECT_TRUE(LoggedEntries().empty());

    EXPECT_EQ(FindScriptingClassOrLog("QuarnEngine.dll", "QuarnEngine", "BitStream"), nullptr);
    EXPECT_EQ(FindScriptingMethodOrLog("QuarnEngine.dll", "QuarnEngine", "Object", "Missing"), nullptr);
    EXPECT_EQ(FindScriptingMethodOrLog("QuarnEngine.dll", "QuarnEngine", "Nowhere", "Missing"), nullptr);
    EXPECT_NE(FindScriptingMethodOrLog("TestScripts.dll", "", "TestCalls", "Add"), nullptr);
    std::vector<LoggedEntry> entries = LoggedEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "Unable to find type [QuarnEngine.dll]QuarnEngine.BitStream");
    EXPECT_EQ(entries[1].message, "Unable to find method Missing in [QuarnEngine.dll]QuarnEngine.Object");
    EXPECT_EQ(entries[2].message, "Unable to find method Missing in [QuarnEngine.dll]QuarnEngine.Nowhere");
    for (const LoggedEntry& entry : entries)
        EXPECT_EQ(entry.mode, kLogModeError);

    EXPECT_EQ(FindScriptingEngineClass("Object"), Image().object);
    EXPECT_EQ(FindScriptingEngineClass("Spinner"), nullptr) << "only the engine namespaces are searched";
    EXPECT_EQ(FindScriptingEngineClass("Nothing"), nullptr);
}

TEST_F(ScriptingClassLookupTest, ListsPublicFieldsAndEnumFieldsAreRecognised)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    // The generic list of the core library; its element array is its second field (a static comes first).
    EXPECT_TRUE(IsScriptingGenericList(core.genericList));
    EXPECT_STREQ(GetScriptingFieldName(GetScriptingListItemsField(core.genericList)), "_items");
    // A class of the same name elsewhere is no list.
    ScriptingImagePtr image = tollan::RegisterImage("QueryTests.dll");
    ScriptingClassPtr lookalike = tollan::ClassBuilder(image, "System.Collections.Generic", "List`1")
                                      .Field("_first", core.int32, 16)
                                      .Field("_items", core.object, 24);
    EXPECT_FALSE(IsScriptingGenericList(lookalike));
    EXPECT_EQ(GetScriptingListItemsField(lookalike), nullptr);
    EXPECT_FALSE(IsScriptingGenericList(nullptr));
    EXPECT_FALSE(IsScriptingGenericList(Image().spinner));

    struct Case
    {
        uint32_t flags;
        bool isPublic;
    };
    const Case cases[] = {
        {tollan::kFieldPublic, true},
        {tollan::kFieldPublic | tollan::kFieldStatic, true},
        {tollan::kFieldPublic | tollan::kFieldNotSerialized, true},
        {tollan::kFieldPrivate, false},
        {0x7, false},
        {tollan::kFieldStatic, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsScriptingFieldPublic(c.flags), c.isPublic) << c.flags;

    ScriptingClassPtr holder = tollan::ClassBuilder(image, "Tests", "Holder").Field("mode", Image().spinMode, 16);
    EXPECT_EQ(UnsupportedEnumTypeMessage(GetScriptingClassField(holder, "mode")),
              "Unsupported enum type 'SpinMode' used for field 'mode' in class 'Holder'");
    EXPECT_EQ(GetScriptingEnumUnderlyingType(Image().spinMode), GetScriptingClassType(core.int32));
}

std::vector<int>& LookupOrder()
{
    static std::vector<int> order;
    return order;
}

TEST_F(ScriptingClassLookupTest, TheRecordsHoldWhatWasFoundAndRegisteredLookupsRunFirstInOrder)
{
    // Rebuilding the common record reports the missing classes and methods of the logging kinds only.
    ReleaseCommonScriptingClasses();
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    EXPECT_EQ(common.object, Image().object);
    EXPECT_EQ(common.monoBehaviour, Image().monoBehaviour);
    EXPECT_EQ(common.quarnException, Image().quarnException);
    EXPECT_NE(common.stackTraceUtilityExtractStackTrace, nullptr);
    EXPECT_NE(common.unhandledExceptionHandlerRegisterUECatcher, nullptr);
    EXPECT_EQ(common.boneWeight, nullptr);
    EXPECT_EQ(common.bitStream, nullptr);
    // The yield classes are declared; coroutines read them.
    EXPECT_NE(common.coroutine, nullptr);
    // The test image declares the serialization callback interface (the script-field tests use it).
    EXPECT_NE(common.iSerializationCallbackReceiverOnAfterDeserialize, nullptr);
    EXPECT_EQ(CountLogged("Unable to find type [QuarnEngine.dll]QuarnEngine.BitStream"), 1);
    EXPECT_EQ(CountLogged("Unable to find method FireBannerWasClicked in [QuarnEngine.dll]QuarnEngine.Mobile.ADBannerView"), 1);
    // The test image declares the log callback entry; a found method is not reported.
    EXPECT_NE(common.applicationCallLogCallback, nullptr);
    EXPECT_EQ(CountLogged("CallLogCallback"), 0);
    EXPECT_EQ(CountLogged("Unable to find type [QuarnEngine.dll]QuarnEngine.BoneWeight"), 0);
    EXPECT_EQ(CountLogged("OnAfterDeserialize"), 0);
    EXPECT_EQ(CountLogged("_AndroidJNIHelper"), 0);

    // Lookups run in registration order, and each core lookup run rebuilds the common record.
    LookupOrder().clear();
    ASSERT_TRUE(RegisterScriptingClassLookup([] { LookupOrder().push_back(1); }, [] {}));
    ASSERT_TRUE(RegisterScriptingClassLookup([] { LookupOrder().push_back(2); }, [] {}));
    CoreScriptingClasses core;
    LookUpCoreScriptingClasses(core);
    EXPECT_EQ(LookupOrder(), (std::vector<int>{1, 2}));
    EXPECT_NE(&GetCommonScriptingClasses(), &common);

    const tollan::CoreClasses& library = tollan::GetCoreClasses();
    EXPECT_EQ(core.engineImage, Image().engineImage);
    EXPECT_EQ(core.int32, library.int32);
    EXPECT_EQ(core.boolean, library.boolean);
    EXPECT_EQ(core.iEnumerator, library.iEnumerator);
    EXPECT_EQ(core.enumClass, library.enumClass);
    EXPECT_EQ(core.floatSingleArray, tollan::GetArrayClass(library.single));
    EXPECT_NE(core.iEnumeratorMoveNext, nullptr);
    EXPECT_NE(core.iEnumeratorGetCurrent, nullptr);
    EXPECT_NE(core.iDisposableDispose, nullptr);
}
} // namespace

} // namespace ScriptingClassLookupCases
