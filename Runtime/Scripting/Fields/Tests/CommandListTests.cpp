// Which fields a script class's command lists hold, in which order, the depth limit and its message, the
// references-only remap list, the five cached lists and their publication when two threads build them.
#include <atomic>
#include <thread>

#include "Runtime/Scripting/Fields/ScriptCommandBuilder.h"
#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/TransferCommandCache.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"

namespace FieldsTests
{
namespace
{
using CommandLists = FieldsFixture;
using Names = std::vector<std::string>;

/// The top-level command names of the class's list for a kind (nested commands and callbacks included).
Names CommandNames(ScriptingClassPtr klass, ScriptTransferKind kind)
{
    ScriptCommandList list;
    BuildScriptCommands(GetScriptKindTable(kind), klass, list, 0, MakeScriptTransferKey(kind), true);
    Names names;
    for (const ScriptFieldCommand& command : list.commands)
        names.push_back(command.name != nullptr ? command.name : "");
    return names;
}
} // namespace

TEST_F(CommandLists, FieldChoiceTakesMarkedAndPublicFieldsBaseClassFirst)
{
    const struct
    {
        ScriptingClassPtr klass;
        Names expected;
    } cases[] = {
        // Static, read-only, not-serialized, private, delegate, jagged-array, object and non-serializable
        // fields are out; a field of its own class is in because the class is an engine object. The int16
        // enum gets no value transfer; as a serializable value type it keeps a nested command that holds
        // nothing, so it stores nothing.
        {Classes().Chooser, {"baseField", "open", "marked", "self", "engineObject", "narrow"}},
        {Classes().PrivateScript, {"secret"}},
        {Classes().Numbers, {"a", "b"}},
    };
    for (const auto& c : cases)
        for (ScriptTransferKind kind : {kScriptTransferWrite, kScriptTransferRead, kScriptTransferTypeTree,
                                        kScriptTransferTolerantRead, kScriptTransferSwappedRead})
            EXPECT_EQ(CommandNames(c.klass, kind), c.expected) << GetScriptingClassName(c.klass) << " kind " << int(kind);
    // The int16 enum's value transfer is refused with its message, once per list built.
    EXPECT_EQ(ScriptingTests::CountLogged("Unsupported enum type 'Fields.ShortMode' used for field 'narrow' in class "
                                          "'Chooser'"),
              5);
}

TEST_F(CommandLists, RemapListsHoldOnlyWhatCanReachAReference)
{
    EXPECT_EQ(CommandNames(Classes().Numbers, kScriptTransferRemap), Names{});
    EXPECT_EQ(CommandNames(Classes().Numbers, kScriptTransferWrite), (Names{"a", "b"}));
    EXPECT_EQ(CommandNames(Classes().Chooser, kScriptTransferRemap), (Names{"self", "engineObject"}));
    // The nested class keeps its command for its reference; its number does not.
    EXPECT_EQ(CommandNames(Classes().Hero, kScriptTransferRemap), (Names{"anchor", "inner", "owner"}));
    // Callbacks keep a nested class in the remap list although it has no reference.
    EXPECT_EQ(CommandNames(Classes().Calls, kScriptTransferRemap),
              (Names{"OnBeforeSerialize", "inner", "OnBeforeSerialize", "OnAfterDeserialize", "OnAfterDeserialize"}));
}

TEST_F(CommandLists, DepthLimitIsReportedOnceAcrossTheFiveCachedLists)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("go"), Classes().Deep);
    MonoScriptCache* cache = behaviour->GetScriptCache();
    ASSERT_NE(cache, nullptr);
    bool reported = false;
    const ScriptCommandList* write = GetScriptCommandList(cache, MakeScriptTransferKey(kScriptTransferWrite), reported);
    ASSERT_NE(write, nullptr);
    for (ScriptTransferKind kind : {kScriptTransferRead, kScriptTransferTypeTree, kScriptTransferRemap,
                                    kScriptTransferTolerantRead})
        EXPECT_NE(GetScriptCommandList(cache, MakeScriptTransferKey(kind), reported), nullptr);
    EXPECT_EQ(GetScriptCommandList(cache, MakeScriptTransferKey(kScriptTransferSwappedRead), reported), nullptr);
    EXPECT_EQ(ScriptingTests::CountLogged("Serialization depth limit exceeded at 'Fields::Link'. There may be an "
                                          "object composition cycle in one or more of your serialized classes."),
              1);
    EXPECT_EQ(ScriptingTests::CountLogged("Serialization depth limit"), 1);
    // The outer field after the cycle is still transferred.
    EXPECT_EQ(write->commands.back().name, std::string("after"));

    TransferCommandCache* built = cache->transferCommandCache.load();
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->count, 5);
    const ScriptTransferKey keys[] = {1, 3, 6, 263, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(built->entries[i].key, keys[i]);
}

TEST_F(CommandLists, DepthLimitIsReportedOncePerClassByByteSwappedReadsToo)
{
    // The byte-swapped read builds its list for every object it reads: the report still comes once.
    for (int object = 0; object < 3; ++object)
    {
        MonoBehaviour* behaviour = AddScript(NewGameObject("go"), Classes().Deep);
        ASSERT_NE(behaviour, nullptr);
        const std::vector<uint8_t> bytes = WriteFields(*behaviour, 0, 64);
        SwappedReadFields(*behaviour, bytes, 0);
    }
    EXPECT_EQ(ScriptingTests::CountLogged("Serialization depth limit"), 1);
}

TEST_F(CommandLists, TwoThreadsBuildingTheCachePublishOne)
{
    for (int round = 0; round < 8; ++round)
    {
        MonoScriptCache* cache = CreateMonoScriptCache(Classes().Hero, nullptr);
        ASSERT_NE(cache, nullptr);
        std::atomic<int> ready{0};
        const ScriptCommandList* seen[2] = {nullptr, nullptr};
        auto build = [&](int index) {
            AttachCurrentThreadToScripting(GetScriptingDomain());
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            bool reported = false;
            seen[index] = GetScriptCommandList(cache, MakeScriptTransferKey(kScriptTransferRead), reported);
            DetachCurrentThreadFromScripting();
        };
        std::thread first(build, 0);
        std::thread second(build, 1);
        first.join();
        second.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        TransferCommandCache* published = cache->transferCommandCache.load();
        EXPECT_EQ(seen[0], &published->entries[0].list);
        cache->Release();
    }
}
} // namespace FieldsTests
