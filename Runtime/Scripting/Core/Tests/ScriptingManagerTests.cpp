// The scripting manager: its place in the manager context, the native-to-managed class maps with the base
// class fallback, assemblies and the class search over them, the awake sequence, the stored form, the script
// registry and the runtime start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/Threads.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingRuntime.h"
#include "Runtime/Scripting/Core/Tests/ScriptingManagerTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace ScriptingManagerTests
{
namespace
{
/// The stored layout of the manager, written independently of it (the scripts as a plain list, so that a
/// stored duplicate can be made).
struct StoredMonoManager
{
    // Carries the real manager's type name, so that a type tree built from this struct presents
    // itself as a MonoManager's.
    QUARN_TRANSFER_TYPE("MonoManager")
    std::vector<PPtr<MonoScript>> scripts;
    std::vector<std::string> assemblyNames;
};
template <class TransferFunction> void StoredMonoManager::Transfer(TransferFunction& transfer)
{
    // The version, the field names and their order mirror the manager's layout. The stream reader
    // goes by position alone, so the scripts have to come before the assembly names.
    transfer.SetVersion(2);
    transfer.Transfer(scripts, "m_Scripts");
    transfer.Transfer(assemblyNames, "m_AssemblyNames");
}

/// Replaces every ID by ID - 1000.
class ShiftIDs : public GenerateIDFunctor
{
public:
    // A uniform shift keeps distinct IDs distinct and in the same order, so remapping can neither
    // merge nor reorder scripts.
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags) override { return id - 1000; }
};

class ScriptingManagerTest : public ScriptingManagerFixture
{
protected:
    /// A second manager for a transfer; the fixture's manager gets its slot back afterwards.
    MonoManager* ProduceOtherManager()
    {
        auto* other = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Set back at once, so that lookups through the slot keep answering with the fixture's
        // manager while the other one is only the target of a transfer.
        SetManagerInSlot(kMonoManagerSlot, manager);
        return other;
    }

    void DeleteOtherManager(MonoManager* other)
    {
        Object::DeleteObject(other);
        // Needed when the test has put the other manager into the slot, as the awake test does;
        // the slot must not be left without the fixture's manager.
        SetManagerInSlot(kMonoManagerSlot, manager);
    }

    // Lists the IDs in the registry's own order, so comparing two results compares the order too.
    static std::vector<InstanceID> ScriptIDs(const ScriptingManager& m)
    {
        std::vector<InstanceID> ids;
        for (const PPtr<MonoScript>& script : m.GetScripts())
            ids.push_back(script.GetInstanceID());
        return ids;
    }

    static std::vector<std::string> Names(const MonoManager& m)
    {
        return std::vector<std::string>(m.GetAssemblyNames().begin(), m.GetAssemblyNames().end());
    }
};

TEST_F(ScriptingManagerTest, TheManagerIsRegisteredAsAGlobalManagerAndLivesInSlotFive)
{
    EXPECT_EQ(Object::ClassNameToClassID("MonoManager"), 116);
    EXPECT_EQ(Object::GetSuperClassID(116), 6);
    EXPECT_EQ(manager->GetDynamicClassID(), 116);
    EXPECT_EQ(GetScriptingManagerPtr(), manager);
    EXPECT_EQ(GetMonoManagerPtr(), manager);
    EXPECT_EQ(&GetMonoManager(), manager);
    EXPECT_EQ(&GetScriptingManager(), manager);
    EXPECT_EQ(GetManagerBySlot(kMonoManagerSlot), manager);

    // Something else in the slot is no scripting manager.
    Object* stranger = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerInSlot(kMonoManagerSlot, stranger);
    EXPECT_EQ(GetScriptingManagerPtr(), nullptr);
    EXPECT_EQ(GetMonoManagerPtr(), nullptr);
    // Put back before the deletion below, so that the null found afterwards comes from the
    // manager's end and not from the stranger in its slot.
    SetManagerInSlot(kMonoManagerSlot, manager);

    Object::DeleteObject(manager);
    // Keeps TearDown from deleting the manager a second time.
    manager = nullptr;
    EXPECT_EQ(GetMonoManagerPtr(), nullptr);
    EXPECT_EQ(GetScriptingClassSource(), nullptr) << "the manager's class source goes with it";
}

TEST_F(ScriptingManagerTest, NativeClassesMapToTheirManagedClassOrToTheNearestBasesOne)
{
    const CoreScriptingClasses& core = manager->GetCoreScriptingClasses();
    struct Case
    {
        ClassIDType classID;
        ScriptingClassPtr expected;
        const char* why;
    };
    // Reaching the root does not count as a match: class 0 itself answers QuarnEngine.Object, yet
    // 116 and 130 answer null. The last two rows lie below and above the table and must give null
    // without indexing it.
    const Case cases[] = {
        {0, Image().object, "the root has QuarnEngine.Object"},
        {1, Image().gameObject, "own class"},
        {4, Image().transform, "own class"},
        {114, Image().monoBehaviour, "own class"},
        {224, Image().transform, "RectTransform has none: its base Transform's"},
        {20, Image().behaviour, "Camera has none: its base Behaviour's"},
        {23, Image().component, "MeshRenderer and Renderer have none: Component's"},
        {49, FindScriptingClassInImage(core.engineImage, "QuarnEngine", "TextAsset"), "own class"},
        {115, FindScriptingClassInImage(core.engineImage, "QuarnEngine", "TextAsset"), "MonoScript has none: TextAsset's"},
        {130, nullptr, "no class up to the root"},
        {116, nullptr, "managers have none"},
        {kNativeCollisionClassID, Classes().collision, "own class"},
        {-1, nullptr, "outside the table"},
        {kClassIDSlotCount + 5, nullptr, "outside the table"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->ClassForClassID(c.classID), c.expected) << c.classID << ": " << c.why;
    EXPECT_EQ(manager->GetManagedClassForClassID(224), Image().transform);
    EXPECT_EQ(ScriptingClassForClassID(224), Image().transform) << "the bridge asks the manager";

    struct Reverse
    {
        ScriptingClassPtr klass;
        ClassIDType classID;
    };
    // The way back is exact. Transform gives 4 although 224 also maps to it, because a class
    // borrowed from a base adds no pair of its own. An unmapped class and null give -1.
    const Reverse reverse[] = {
        {Image().transform, 4},
        {Image().monoBehaviour, 114},
        {Image().object, 0},
        {core.boolean, 100001},
        {core.int32, 100000},
        {core.floatSingle, 100002},
        // Found for the native class and as the pseudo class of collisions: the pair appended first stays.
        {Classes().collision, kNativeCollisionClassID},
        {Image().testCalls, -1},
        {nullptr, -1},
    };
    for (const Reverse& r : reverse)
        EXPECT_EQ(manager->GetClassIDForScriptingClass(r.klass), r.classID) << GetScriptingClassName(r.klass);

    const dynamic_array<ScriptingClassIDPair>& pairs = manager->GetClassIDPairs();
    // The pairs are ordered by class pointer. std::less is used because it gives a total order
    // over unrelated pointers, which the plain < operator does not promise.
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(), [](const ScriptingClassIDPair& a, const ScriptingClassIDPair& b) {
        return std::less<>()(a.klass, b.klass);
    }));
    // In a sorted list equal classes are neighbours, so finding no equal pair of neighbours shows
    // that each class occurs once.
    EXPECT_EQ(std::adjacent_find(pairs.begin(), pairs.end(),
                                 [](const ScriptingClassIDPair& a, const ScriptingClassIDPair& b) { return a.klass == b.klass; }),
              pairs.end());

    EXPECT_EQ(manager->CreateScriptingObject(nullptr), nullptr);
    EXPECT_EQ(GetScriptingObjectClass(manager->CreateScriptingObject(Image().spinner)), Image().spinner);
}

TEST_F(ScriptingManagerTest, AssembliesOpenByNameAndClassesAreFoundInTheCoreLibraryFirstThenInLoadOrder)
{
    // Both cache images have a Tests.Shadowed. The fixture names CacheTests.dll first, so its
    // class wins here; the reordered list below turns the result round.
    EXPECT_EQ(manager->FindClass("Tests", "Shadowed"), Classes().shadowed);
    EXPECT_EQ(manager->FindClass("System", "String"), manager->GetCoreScriptingClasses().string);
    EXPECT_EQ(manager->FindClass("Tests", "Nothing"), nullptr);
    // No assembly of this name is loaded and the class is still found: the image name does not
    // narrow the search.
    EXPECT_EQ(FindScriptingClass("Unrelated.dll", "Tests", "PlainScript"), Classes().plain)
        << "the bridge searches through the manager";

    // The count runs on across loads, so the checks compare it with this starting value and not
    // with a fixed number.
    const int32_t catchersBefore = ScriptingTests::GetUnhandledExceptionCatcherRegistrations();
    MonoManager::AssemblyNameList& names = manager->GetAssemblyNames();
    // The list is edited in place and takes effect only with the next LoadAssemblies.
    names.clear();
    names.emplace_back("CacheTestsLate.dll");
    names.emplace_back("");
    names.emplace_back("Missing.dll");
    names.emplace_back("CacheTests.dll");
    manager->LoadAssemblies();
    EXPECT_EQ(ScriptingTests::GetUnhandledExceptionCatcherRegistrations(), catchersBefore)
        << "without the engine assembly there is no catcher to register";

    // A name that is empty or cannot be opened keeps its position with a null image, so indices
    // stay in step with the name list: CacheTests.dll is the fourth name and has index 3.
    EXPECT_EQ(manager->GetAssemblyCount(), 4);
    EXPECT_EQ(manager->GetAssemblyImage(0), Classes().lateImage);
    EXPECT_EQ(manager->GetAssemblyImage(1), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(2), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(3), Classes().image);
    EXPECT_EQ(manager->GetAssemblyImage(4), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(-1), nullptr);
    EXPECT_EQ(manager->GetAssemblyIndex(Classes().image), 3);
    // The engine image was loaded by the fixture; -1 shows that loading again replaces the earlier
    // images instead of adding to them.
    EXPECT_EQ(manager->GetAssemblyIndex(Image().engineImage), -1);
    // Positions 1 and 2 hold null images, but asking for null must not match them.
    EXPECT_EQ(manager->GetAssemblyIndex(nullptr), -1);
    EXPECT_EQ(GetScriptingAssemblyImage(3), Classes().image);
    EXPECT_EQ(manager->FindClass("Tests", "Shadowed"), Classes().lateShadowed);
    EXPECT_EQ(manager->FindClass("Tests", "PlainScript"), Classes().plain);
    // Spinner lives in TestScripts.dll, which the new list no longer names.
    EXPECT_EQ(manager->FindClass("", "Spinner"), nullptr);

    // With the engine assembly back in the list, one load registers the catcher exactly once.
    names.insert(names.begin(), LabelledString("QuarnEngine.dll"));
    manager->LoadAssemblies();
    EXPECT_EQ(ScriptingTests::GetUnhandledExceptionCatcherRegistrations(), catchersBefore + 1);
}

TEST_F(ScriptingManagerTest, WakingRunsTheWholeStartUpSequence)
{
    MonoManager* other = ProduceOtherManager();
    // ProduceOtherManager gave the slot back to the fixture's manager. The free functions checked
    // below ask the manager in the slot, so the new one has to be there before it wakes.
    SetManagerInSlot(kMonoManagerSlot, other);
    other->GetAssemblyNames().emplace_back("QuarnEngine.dll");
    other->GetAssemblyNames().emplace_back("CacheTests.dll");
    const int32_t catchersBefore = ScriptingTests::GetUnhandledExceptionCatcherRegistrations();
    // This one call has to load the assemblies, fill the core classes, build the class maps and
    // register the exception catcher; each check below reads a result of one of these steps.
    other->AwakeAfterLoad(3);
    EXPECT_EQ(ScriptingTests::GetUnhandledExceptionCatcherRegistrations(), catchersBefore + 1);
    // Both managers look into the same runtime, so they must arrive at the same class pointer.
    EXPECT_EQ(other->GetCoreScriptingClasses().int32, manager->GetCoreScriptingClasses().int32);
    EXPECT_NE(other->GetCoreScriptingClasses().floatSingleArray, nullptr);
    EXPECT_EQ(other->GetCoreScriptingClasses().engineImage, Image().engineImage);
    EXPECT_EQ(other->ClassForClassID(224), Image().transform);
    EXPECT_EQ(FindScriptingClass("", "Tests", "PlainScript"), Classes().plain);
    EXPECT_EQ(FindScriptingClass("", "", "Spinner"), nullptr) << "TestScripts.dll is not loaded by this manager";
    // Logging still works with the managed stack-trace hook installed.
    LogString("after the awake");
    DeleteOtherManager(other);
}

TEST_F(ScriptingManagerTest, TheStoredFormRoundTripsAndCollapsesDuplicateScripts)
{
    // Creating a script also enters it in the registry of the current manager, so the manager now
    // holds two scripts to store.
    MonoScript* first = CreateMonoScriptForClass(Classes().plain);
    MonoScript* second = CreateMonoScriptForClass(Classes().derived);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // An empty name at the end of the list shows that storing and reading do not drop it.
    manager->GetAssemblyNames().emplace_back("");

    // The manager's own layout.
    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    EXPECT_EQ(tree.Root().Version(), 2);
    // The scripts are a set in the manager's layout, while StoredMonoManager writes a plain list
    // under the same name; this difference lets a duplicate be stored at all.
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Scripts").Type(), "set");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Scripts.Array.data").Type(), "PPtr<MonoScript>");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_AssemblyNames").Type(), "vector");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_AssemblyNames.Array.data").Type(), "string");

    // Written by the manager, read back by a second one against that layout.
    {
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        manager->TransferWrite(writer);
        ASSERT_TRUE(writer.FinishWriting());
        // Taken only after FinishWriting has succeeded, because the readers use this size as the
        // end of their data.
        const uint64_t size = sink.GetSize();
        MonoManager* other = ProduceOtherManager();
        MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        TolerantBinaryReader reader(0, kMemTempAlloc);
        // The tree generated above from the manager describes the stored bytes, so stored and
        // current layout agree and the scripts must come back as well as the names.
        reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, size);
        other->TransferTolerantRead(reader);
        reader.End();
        EXPECT_FALSE(reader.HasFailed());
        EXPECT_EQ(ScriptIDs(*other), ScriptIDs(*manager));
        EXPECT_EQ(Names(*other), Names(*manager));
        DeleteOtherManager(other);
    }

    // A stored duplicate collapses; an empty name stays.
    for (bool tolerant : {false, true})
    {
        StoredMonoManager stored;
        for (const PPtr<MonoScript>& script : manager->GetScripts())
            stored.scripts.push_back(script);
        // Stores the first script a second time: three entries are written and two are expected
        // after reading.
        stored.scripts.push_back(PPtr<MonoScript>(first->GetInstanceID()));
        stored.assemblyNames = Names(*manager);
        MonoManager* other = ProduceOtherManager();
        ReadStoredInto(stored, *other, tolerant);
        // The scripts are compared for the stream reader only. The tolerant reader works from a
        // tree in which m_Scripts is a plain list and not the manager's set; for it the names are
        // checked.
        if (!tolerant)
        {
            EXPECT_EQ(ScriptIDs(*other), ScriptIDs(*manager));
            EXPECT_EQ(other->GetScripts().size(), 2u);
        }
        EXPECT_EQ(Names(*other), Names(*manager)) << tolerant;
        EXPECT_EQ(Names(*other).back(), "") << tolerant;
        DeleteOtherManager(other);
    }

    ShiftIDs shift;
    ReferenceRemapper remapper(0, true);
    remapper.SetGenerateIDFunctor(&shift);
    const std::vector<InstanceID> before = ScriptIDs(*manager);
    const std::vector<std::string> namesBefore = Names(*manager);
    manager->TransferRemapReferences(remapper);
    std::vector<InstanceID> expected;
    for (InstanceID id : before)
        expected.push_back(id - 1000);
    // The registry keeps its scripts in ascending ID order, so the expected IDs are put in that
    // order too. The names hold no references and must come out unchanged.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ScriptIDs(*manager), expected);
    EXPECT_EQ(Names(*manager), namesBefore);
}

TEST_F(ScriptingManagerTest, TheScriptRegistryFindsScriptsByClassAndFullNameAndForgetsDeletedOnes)
{
    // Runtime instance IDs count down and the registry walks them in ascending order: the later script comes
    // first, so deleting it below puts a dead entry ahead of the live one.
    MonoScript* spinner = CreateMonoScriptForClass(Image().spinner);
    MonoScript* plain = CreateMonoScriptForClass(Classes().plain);
    ASSERT_NE(plain, nullptr);
    // Confirms the premise described above; without it the deletion below would no longer put the
    // dead entry first, and the walk past it would go untested.
    ASSERT_LT(plain->GetInstanceID(), spinner->GetInstanceID());
    EXPECT_EQ(CreateMonoScriptForClass(nullptr), nullptr);
    EXPECT_EQ(manager->GetScripts().size(), 2u);
    // Registering a known script again, or null, leaves the registry as it was.
    manager->RegisterScript(plain);
    manager->RegisterScript(nullptr);
    EXPECT_EQ(manager->GetScripts().size(), 2u);

    EXPECT_EQ(plain->GetClass(), Classes().plain);
    EXPECT_EQ(manager->FindScriptForClass(Classes().plain), plain);
    EXPECT_EQ(manager->FindScriptForClass(Image().spinner), spinner);
    // DerivedScript has no script of its own. Its base class PlainScript has one, but the search
    // wants the exact class.
    EXPECT_EQ(manager->FindScriptForClass(Classes().derived), nullptr);
    EXPECT_EQ(manager->FindScriptForClass(nullptr), nullptr);
    EXPECT_EQ(manager->FindScriptByFullName("Tests.PlainScript"), plain);
    EXPECT_EQ(manager->FindScriptByFullName("Spinner"), spinner);
    // The full name is matched with its case and its namespace; a class without a namespace, such
    // as Spinner, goes by its bare name.
    EXPECT_EQ(manager->FindScriptByFullName("tests.plainscript"), nullptr);
    EXPECT_EQ(manager->FindScriptByFullName("PlainScript"), nullptr);
    EXPECT_EQ(manager->FindScriptForClassName("Tests.PlainScript"), plain);

    Object::DeleteObject(plain);
    EXPECT_EQ(manager->FindScriptByFullName("Spinner"), spinner) << "the walk goes on past a deleted script";
    // The dead entry has left the registry by now: two were registered, one was deleted, one
    // remains.
    EXPECT_EQ(manager->GetScripts().size(), 1u);
}

TEST_F(ScriptingManagerTest, TheRuntimeStartsWithItsRootDomainAndSettings)
{
    // The test images started it: shut it down first, as the player does at exit.
    CleanupScriptingRuntime();
    EXPECT_FALSE(tollan::IsRuntimeRunning());

    // The count passed below has to equal the number of entries here, as the array has no
    // terminating null.
    const char* argv[] = {"player", "-batchmode"};
    EXPECT_TRUE(InitializeScriptingRuntime("/config", "/data", 2, argv));
    EXPECT_TRUE(tollan::IsRuntimeRunning());
    EXPECT_STREQ(tollan::GetDomainName(tollan::GetCurrentDomain()), "TOLLAN Root Domain");
    EXPECT_EQ(tollan::GetConfigFolder(), "/config");
    EXPECT_EQ(tollan::GetDataFolder(), "/data");
    EXPECT_EQ(tollan::GetCommandLineArguments(), (std::vector<std::string>{"player", "-batchmode"}));
    EXPECT_EQ(tollan::GetUnhandledExceptionPolicy(), 0);
    // The images stay registered: the manager opens them again.
    manager->LoadAssemblies();
    // The images the manager held came from the runtime that was shut down, so they have to be
    // loaded anew. QuarnEngine.dll is the first name in the fixture's list and therefore has index
    // 0.
    EXPECT_EQ(manager->GetAssemblyImage(0), Image().engineImage);
}
} // namespace
} // namespace ScriptingManagerTests
