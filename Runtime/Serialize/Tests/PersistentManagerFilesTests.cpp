// The persistent manager's files and identifiers: instance-ID assignment, files of several versions holding
// a game-object hierarchy and an external reference, load results and their messages, the confinement of
// external references, remaps, destroyed objects, unloading and preallocated ID ranges.
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"

namespace PersistentManagerTests
{
namespace
{
using ObjectTests::CountCaptured;
using TransformTests::GameObject;
using TransformTests::Transform;

// The helpers write small files into the test's folder, and Loaded() reads objects back through
// the manager. Both writers give the local ID or a fixed number to the sample's first value, so a
// test can tell from m_Before which object it received.
class PersistentManagerFiles : public PersistentManagerFixture
{
protected:
    /// A file with one PointerSample at local ID 1 whose reference is path ID 7 of external `externalPath`.
    void WriteReferrer(const std::string& name, const char* externalPath)
    {
        PointerSample* sample = NewPointerSample(11, 22);
        // No object has the ID -777777. It is only a key that MapInstanceID below translates to
        // file 1, path ID 7, so the referenced object need not exist when the referrer is written.
        sample->m_Other = PPtr<Object>(InstanceID(-777777));
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        writer.AddObject(1, *sample);
        // File index 1 is the first entry added with AddExternal, because index 0 stands for the
        // file itself. A single external therefore has to be addressed as 1.
        writer.MapInstanceID(-777777, 1, 7);
        writer.AddExternal(externalPath);
        Write(writer, name);
    }

    /// A file of PointerSamples at the given local IDs.
    void WriteSamples(const std::string& name, const std::vector<int64_t>& localIDs)
    {
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        // The local ID doubles as the sample's m_Before, narrowed to 32 bits. Local IDs beyond
        // int32 do not survive in that value, so tests using them check IDs and object counts
        // instead.
        for (int64_t localID : localIDs)
            writer.AddObject(localID, *NewPointerSample(int32_t(localID), 0));
        Write(writer, name);
    }

    // IDToPointer reads the object from its file when it is not in memory yet, unlike
    // FindInstanceIDInMap, which the tests use to see what is already loaded. The cast is
    // unchecked: pass only IDs of PointerSamples. A null result stays null.
    static PointerSample* Loaded(InstanceID id) { return static_cast<PointerSample*>(Object::IDToPointer(id)); }
};

TEST_F(PersistentManagerFiles, InstanceIDsStartAtTwoAndContinueAfterTheReservedRange)
{
    // IDs are handed out on first request in steps of two, across all paths: 2 and 4 for a.assets,
    // 6 for b.assets. Asking again for a known pair returns the ID it already has, so the last
    // line yields 2 and not 8.
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("a.assets", 1), 2);
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("a.assets", 9), 4);
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("b.assets", 1), 6);
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("a.assets", 1), 2);

    FileObjectKey key;
    ASSERT_TRUE(Manager().InstanceIDToFileObjectKey(4, key));
    EXPECT_EQ(key.localIdentifierInFile, 9);
    EXPECT_EQ(key.serializedFileIndex, Manager().InsertPathName("a.assets", false));
    // 8 would be the next ID but has not been given out. A failed lookup also resets the key,
    // which still held the values for ID 4, to file index -1 and local ID 0.
    EXPECT_FALSE(Manager().InstanceIDToFileObjectKey(8, key));
    EXPECT_EQ(key.serializedFileIndex, -1);
    EXPECT_EQ(key.localIdentifierInFile, 0);

    Manager().ReserveInstanceIDRanges();
    // The reservation lifts the highest ID from 6 to 10000, so the next one is 10002. Runtime IDs
    // move by the same distance on the negative side, which keeps the two kinds apart.
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("a.assets", 2), 10002);
    EXPECT_EQ(Object::NextRuntimeInstanceID(), -10002);
    // A second reservation changes nothing once the IDs are past the range.
    Manager().ReserveInstanceIDRanges();
    // The highest ID is 10002 here. Had the second call set it back to 10000, ID 10002 would be
    // given out twice.
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("a.assets", 3), 10004);
}

TEST_F(PersistentManagerFiles, ReservationKeepsHigherIDsUnchanged)
{
    InstanceID last = 0;
    // 5001 requests end at 2 x 5001 = 10002, just beyond the reserved range, so the reservation
    // that follows must leave the counter alone and the next ID is 10004.
    for (int64_t localID = 1; localID <= 5001; ++localID)
        last = Manager().PathAndLocalIDToInstanceID("many.assets", localID);
    EXPECT_EQ(last, 10002);
    Manager().ReserveInstanceIDRanges();
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("many.assets", 6000), 10004);
}

struct HierarchyCase
{
    int32_t version;
    bool bigEndian;
};

TEST_F(PersistentManagerFiles, HierarchyFilesOfEveryVersionLoadWithTheirExternalReference)
{
    // One load path has to cope with different versions and both byte orders. The objects and
    // expectations are the same for every case; only the writer settings differ.
    const HierarchyCase cases[] = {{15, false}, {14, true}, {8, false}};
    int round = 0;
    for (const HierarchyCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.bigEndian ? " big-endian" : ""));
        Transform* child = NewNode(false);
        Transform* root = NewNode(false);
        child->SetParent(root);
        child->SetLocalPosition(Vector3f{1.0f, 2.0f, 3.0f});
        auto* sample = static_cast<SerializedSample*>(
            Object::Produce(SerializedSample::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        sample->m_Numbers.push_back(5);
        sample->m_Value = 99;
        sample->m_Other = PPtr<Object>(InstanceID(-555555));

        SerializedFileWriterSettings settings;
        settings.version = c.version;
        settings.bigEndian = c.bigEndian;
        SerializedFileWriter writer(settings);
        writer.AddObject(1, root->GetGameObject());
        writer.AddObject(2, *root);
        writer.AddObject(3, child->GetGameObject());
        writer.AddObject(4, *child);
        writer.AddObject(5, *sample);
        writer.MapInstanceID(-555555, 1, 42);
        writer.AddExternal("shared/other.assets");
        // The name changes with each round because the manager keeps IDs per path. The increment
        // also means that round is already 1 while the first case is being checked below.
        const std::string name = "level" + std::to_string(round++) + ".assets";
        Write(writer, name);

        ASSERT_EQ(Manager().LoadFileCompletely(name.c_str()), 0);
        EXPECT_TRUE(Manager().IsFileLoaded(name.c_str()));
        // LoadFileCompletely has already assigned these IDs, so the calls look them up rather than
        // create them. Local IDs 1 to 5 are root object, root transform, child object, child
        // transform and sample.
        const InstanceID rootGO = Manager().PathAndLocalIDToInstanceID(name.c_str(), 1);
        const InstanceID rootTransform = Manager().PathAndLocalIDToInstanceID(name.c_str(), 2);
        const InstanceID childTransform = Manager().PathAndLocalIDToInstanceID(name.c_str(), 4);
        const InstanceID loadedSample = Manager().PathAndLocalIDToInstanceID(name.c_str(), 5);
        // Exact IDs can be foretold only while the manager is fresh: local IDs 1, 2, 4 and 5
        // become 2, 4, 8 and 10. Later rounds continue from wherever the earlier ones stopped.
        if (round == 1)
        {
            // Objects of the first file take the first IDs in table order; its external reference is next.
            EXPECT_EQ(rootGO, 2);
            EXPECT_EQ(rootTransform, 4);
            EXPECT_EQ(childTransform, 8);
            EXPECT_EQ(loadedSample, 10);
        }
        auto* loadedRoot = dynamic_cast<Transform*>(Object::FindInstanceIDInMap(rootTransform));
        auto* loadedChild = dynamic_cast<Transform*>(Object::FindInstanceIDInMap(childTransform));
        ASSERT_NE(loadedRoot, nullptr);
        ASSERT_NE(loadedChild, nullptr);
        EXPECT_EQ(loadedChild->GetParent(), loadedRoot);
        EXPECT_EQ(loadedRoot->GetParent(), nullptr);
        EXPECT_EQ(loadedRoot->GetGameObject().GetInstanceID(), rootGO);
        EXPECT_TRUE(TransformTests::Near(loadedChild->GetLocalPosition(), Vector3f{1.0f, 2.0f, 3.0f}));
        EXPECT_TRUE(loadedRoot->IsPersistent());

        auto* readSample = dynamic_cast<SerializedSample*>(Object::FindInstanceIDInMap(loadedSample));
        ASSERT_NE(readSample, nullptr);
        EXPECT_EQ(readSample->m_Value, 99);
        // The reference was stored as file 1, path ID 42. It must come back as the same instance
        // ID that the external path itself gives for 42, even though nothing of that file has been
        // opened.
        EXPECT_EQ(readSample->m_Other.GetInstanceID(),
                  Manager().PathAndLocalIDToInstanceID("shared/other.assets", 42));
        EXPECT_EQ(Manager().GetSerializedClassID(loadedSample), SerializedSample::kClassID);
        EXPECT_EQ(Manager().GetClassIDAtPath(name.c_str(), 4), Transform::kClassID);
        EXPECT_EQ(Manager().GetClassIDAtPath(name.c_str(), 6), -1);
        EXPECT_TRUE(Manager().IsObjectAvailable(loadedSample));
        // The file has no object 6. Asking for its instance ID still returns one, so having an ID
        // does not mean that an object exists; IsObjectAvailable is the call that tells.
        EXPECT_FALSE(Manager().IsObjectAvailable(Manager().PathAndLocalIDToInstanceID(name.c_str(), 6)));

        std::set<InstanceID> loaded;
        Manager().GetLoadedInstanceIDsAtPath(name.c_str(), loaded);
        // Five objects were written and all five count as loaded. The source objects are still in
        // memory too, but they do not belong to this path.
        EXPECT_EQ(loaded.size(), 5u);
    }
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(ObjectTests::CapturedConsole().empty()) << ObjectTests::CapturedConsole().front();
}

TEST_F(PersistentManagerFiles, SceneHierarchySixtyThousandLevelsDeepLoadsIntegratesAndIsDestroyed)
{
    // A scene file may chain its transforms as deep as it likes: reading, repairing, awakening, activating
    // and destroying the chain must neither recurse once per level nor cost time quadratic in its depth.
    constexpr int kDepth = 60000;
    {
        // The inner block ends the writer's life before DeleteAllObjects destroys the objects that
        // were added to it.
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        Transform* parent = nullptr;
        for (int i = 0; i < kDepth; ++i)
        {
            Transform* node = NewNode(false);
            if (parent != nullptr)
            {
                // Keeping the local position spares SetParent from working out world positions,
                // which would walk up an ever longer chain. The local position is set afterwards.
                ASSERT_TRUE(node->SetParent(parent, Quarn::kLocalPositionStays)) << i;
            }
            node->SetLocalPosition(Vector3f{0.0f, 1.0f, 0.0f});
            // Level i takes local IDs 2i + 1 for the game object and 2i + 2 for its transform, so
            // transforms sit at the odd indices of the loaded list: the root at 1, the leaf at the
            // very end.
            writer.AddObject(2 * int64_t(i) + 1, node->GetGameObject());
            writer.AddObject(2 * int64_t(i) + 2, *node);
            parent = node;
        }
        Write(writer, "deep.level");
    }
    DeleteAllObjects();
    // Measured after the source chain is gone, so that the counts below see only what the load
    // adds and what the destruction takes away.
    const size_t before = MapSize();

    dynamic_array<int64_t> localIDs(kMemSerialization);
    dynamic_array<InstanceID> instanceIDs(kMemSerialization);
    LoadProgress progress;
    // With an empty local ID list, -1 asks for every object in the file, and the lists are filled
    // in by the load. The flag true takes the instance IDs from one preallocated range instead of
    // the per-path maps.
    ASSERT_EQ(Manager().LoadFileObjects("deep.level", localIDs, instanceIDs, -1, true, progress), 0);
    // The loaded objects are held back until this call puts them into the object map. Looking them
    // up by ID has to wait for it.
    Manager().IntegrateAllThreadedObjects();
    ASSERT_EQ(instanceIDs.size(), 2 * size_t(kDepth));
    EXPECT_EQ(MapSize(), before + 2 * size_t(kDepth));

    auto* root = dynamic_cast<Transform*>(Object::FindInstanceIDInMap(instanceIDs[1]));
    auto* leaf = dynamic_cast<Transform*>(Object::FindInstanceIDInMap(instanceIDs[instanceIDs.size() - 1]));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetDepth(), kDepth - 1);
    EXPECT_EQ(&leaf->GetRoot(), root);
    EXPECT_TRUE(leaf->GetGameObject().IsActive());
    // Each of the 60000 transforms, the root included, adds 1 to y, so the leaf stands at y =
    // 60000. Floats hold whole numbers of this size exactly, so no rounding error builds up.
    EXPECT_TRUE(TransformTests::Near(leaf->GetPosition(), Vector3f{0.0f, float(kDepth), 0.0f}));
    EXPECT_TRUE(ObjectTests::CapturedConsole().empty()) << ObjectTests::CapturedConsole().front();

    // Destroying the root's game object has to take the whole chain along: the map returns to its
    // size before the load, without a single object or transform left over.
    DestroyObjectWithChecks(&root->GetGameObject(), false);
    EXPECT_EQ(MapSize(), before);
}

/// Makes `node`'s stored parent reference name `father`, as a changed file can (SetParent refuses loops).
void StoreFather(Transform& node, Transform& father)
{
    // A remapper offers every stored reference of the node to this functor. Only the one carrying
    // the parent's meta flags is replaced; the others get their own ID back and stay as they are.
    struct FatherFunctor : GenerateIDFunctor
    {
        InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override
        {
            return metaFlags == Transform::kFatherMetaFlags ? father : id;
        }
        // A local struct cannot use the enclosing function's variables, so the new parent's ID is
        // handed over through this field. It must be set before the remap runs, or the parent
        // would become ID 0.
        InstanceID father = 0;
    } functor;
    functor.father = father.GetInstanceID();
    ReferenceRemapper remapper(0, true);
    remapper.SetGenerateIDFunctor(&functor);
    // Only the node's own parent reference changes. The new parent's child list is left untouched,
    // which is the mismatch the loop case needs.
    node.TransferRemapReferences(remapper);
}

// Gives write access to the child list itself. Pushing a transform here does not update that
// transform's parent, so both sides of the link can be made to disagree, which SetParent would not
// allow.
dynamic_array<Transform*>& StoredChildren(Transform& node)
{
    return const_cast<dynamic_array<Transform*>&>(node.GetChildren());
}

struct BrokenLinksCase
{
    const char* what;
    /// Breaks the links of the chain a -> b -> c before it is written.
    void (*breakLinks)(Transform& a, Transform& b, Transform& c);
    // The one console message that the repair must print, or null when it is expected to mend the
    // links silently.
    const char* message;
};

TEST_F(PersistentManagerFiles, LoadedHierarchiesWithLoopsOrWrongChildListsAreMadeATreeBeforeAnythingWalksThem)
{
    // Each case damages one side of a link in the sound chain a -> b -> c. Pushing a into c's
    // list, for example, leaves a without a parent, so the list entry is wrong and is dropped.
    // Storing c as a's parent gives a -> c -> b -> a, which is cut at a. In the last case b still
    // names a, so a has to list it again.
    const BrokenLinksCase cases[] = {
        {"a child list naming the root closes a loop", [](Transform& a, Transform&, Transform& c) {
             StoredChildren(c).push_back(&a);
         }, "CheckConsistency: Transform child has another parent"},
        {"a transform listing itself", [](Transform&, Transform& b, Transform&) { StoredChildren(b).push_back(&b); },
         "CheckConsistency: Transform child has another parent"},
        {"a parent chain that loops", [](Transform& a, Transform&, Transform& c) { StoreFather(a, c); },
         "CheckConsistency: Transform parent chain loops back to the transform; made it a root"},
        {"a child listed twice", [](Transform& a, Transform& b, Transform&) { StoredChildren(a).push_back(&b); },
         "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from "
         "parent"},
        {"a child its parent does not list", [](Transform& a, Transform& b, Transform&) { a.RemoveChild(&b); },
         nullptr},
    };
    int round = 0;
    for (const BrokenLinksCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "broken" + std::to_string(round++) + ".level";
        {
            Transform* chain[3] = {NewNode(false), NewNode(false), NewNode(false)};
            ASSERT_TRUE(chain[1]->SetParent(chain[0], Quarn::kLocalPositionStays));
            ASSERT_TRUE(chain[2]->SetParent(chain[1], Quarn::kLocalPositionStays));
            // Inactive, so that nothing walks the hierarchy while it loads but the repair.
            for (Transform* node : chain)
                node->GetGameObject().SetActive(false);
            // The damage comes after the sound chain is built and switched off, and before the
            // file is written, so the file holds exactly the broken links.
            c.breakLinks(*chain[0], *chain[1], *chain[2]);
            SerializedFileWriter writer(SerializedFileWriterSettings{});
            for (int64_t i = 0; i < 3; ++i)
            {
                writer.AddObject(2 * i + 1, chain[i]->GetGameObject());
                writer.AddObject(2 * i + 2, *chain[i]);
            }
            Write(writer, name);
            // The objects in memory have the same broken links as the file. They are repaired once
            // the file is written, so that destroying them does not walk a loop.
            for (Transform* node : chain)
                node->CheckConsistency();
        }
        DeleteAllObjects();
        // The repair of the source objects prints the same messages as the repair during loading.
        // They are dropped here so that the count below covers the load alone.
        ObjectTests::CapturedConsole().clear();

        dynamic_array<int64_t> localIDs(kMemSerialization);
        dynamic_array<InstanceID> instanceIDs(kMemSerialization);
        LoadProgress progress;
        ASSERT_EQ(Manager().LoadFileObjects(name.c_str(), localIDs, instanceIDs, -1, true, progress), 0);
        Manager().IntegrateAllThreadedObjects();
        ASSERT_EQ(instanceIDs.size(), 6u);
        Transform* loaded[3];
        for (size_t i = 0; i < 3; ++i)
        {
            // Local IDs alternate between game object and transform, so the transforms of a, b and
            // c are at indices 1, 3 and 5.
            loaded[i] = dynamic_cast<Transform*>(Object::FindInstanceIDInMap(instanceIDs[2 * i + 1]));
            ASSERT_NE(loaded[i], nullptr);
        }
        // The links are a tree again before any walk below.
        ASSERT_EQ(loaded[0]->GetParent(), nullptr);
        // Every case must end in the same tree, a -> b -> c with one, one and no children,
        // whichever link was broken.
        ASSERT_EQ(loaded[1]->GetParent(), loaded[0]);
        ASSERT_EQ(loaded[2]->GetParent(), loaded[1]);
        ASSERT_EQ(loaded[0]->GetChildrenCount(), 1);
        ASSERT_EQ(loaded[1]->GetChildrenCount(), 1);
        ASSERT_EQ(loaded[2]->GetChildrenCount(), 0);
        // The total is checked as well as the text: one fault gives one message, although three
        // transforms are loaded, and the silent case gives none.
        EXPECT_EQ(ObjectTests::CapturedConsole().size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr)
        {
            EXPECT_EQ(CountCaptured(c.message), 1);
        }

        // Activation walks the subtree down; the world position walks the chain up.
        for (Transform* node : loaded)
            node->GetGameObject().SetActive(true);
        EXPECT_TRUE(loaded[2]->GetGameObject().IsActive());
        EXPECT_EQ(&loaded[2]->GetRoot(), loaded[0]);
        DestroyObjectWithChecks(&loaded[0]->GetGameObject(), false);
        // Index 5 is c's transform. It disappears only if destruction reaches it through the
        // repaired child lists of a and b.
        EXPECT_EQ(Object::FindInstanceIDInMap(instanceIDs[5]), nullptr);
    }
}

TEST_F(PersistentManagerFiles, ClosingAndReopeningKeepsIDsAndLocalFileZeroIsTheFileItself)
{
    WriteSamples("keep.assets", {1, 2});
    const InstanceID first = Manager().PathAndLocalIDToInstanceID("keep.assets", 2);
    ASSERT_NE(Manager().GetSerializedFile("keep.assets"), nullptr);
    const int32_t index = Manager().InsertPathName("keep.assets", false);
    // Local file 0 means the file that holds the reference, so this yields the same ID as asking
    // by path. A path ID of 0 is a null reference whatever the file index, as the next two lines
    // show.
    EXPECT_EQ(Manager().LocalToInstanceID(index, 0, 2), first);
    EXPECT_EQ(Manager().LocalToInstanceID(index, 0, 0), 0);
    EXPECT_EQ(Manager().LocalToInstanceID(index, 3, 0), 0);
    // An unknown local file ID is a null reference, never an error.
    EXPECT_EQ(Manager().LocalToInstanceID(index, 5, 2), 0);

    Manager().UnloadFile("keep.assets", true);
    EXPECT_FALSE(Manager().IsFileLoaded("keep.assets"));
    // Unloading the file drops neither its place in the index nor its IDs, so references held
    // elsewhere stay valid. Loading the object through its old ID then opens the file again
    // without an explicit call.
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("keep.assets", 2), first);
    PointerSample* loaded = Loaded(first);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Before, 2);
    EXPECT_TRUE(Manager().IsFileLoaded("keep.assets"));
    // With false as second argument InsertPathName only looks a path up: it returns the existing
    // index, or -1 without adding the path.
    EXPECT_EQ(Manager().InsertPathName("keep.assets", false), index);
    EXPECT_EQ(Manager().InsertPathName("unknown.assets", false), -1);
}

TEST_F(PersistentManagerFiles, LoadResultsGiveTheirMessages)
{
    WriteSamples("good.assets", {1});
    std::vector<uint8_t> newer(64, 0);
    // The rest of the buffer is zero, so this single byte decides the version that is read.
    // Version 16 has to be refused by number, before anything else in the file matters.
    newer[11] = 16; // file version 16
    m_Folder.Write("newer.assets", newer);
    std::vector<uint8_t> garbage(64, 0);
    garbage[11] = 9; // version 9 whose metadata does not fit in its empty file
    m_Folder.Write("garbage.assets", garbage);

    EXPECT_EQ(Manager().GetLoadErrorMessage("good.assets"), "");
    EXPECT_EQ(Manager().GetLoadErrorMessage("newer.assets"),
              "Failed to load 'newer.assets' because its serialized file version is higher than what this version of "
              "Quarn supports.");
    EXPECT_EQ(Manager().GetLoadErrorMessage("garbage.assets"), "Unknown error occurred while loading 'garbage.assets'.");
    EXPECT_EQ(Manager().GetLoadErrorMessage("absent.assets"),
              "Failed to load 'absent.assets' because the file does not exist.");

    const size_t objects = MapSize();
    for (const char* path : {"newer.assets", "garbage.assets", "absent.assets"})
    {
        SCOPED_TRACE(path);
        // LoadFileCompletely returns 1 on failure and 0 on success. A path that cannot be opened
        // still gets instance IDs, but they lead to no object, and the failed attempts leave none
        // behind in the map.
        EXPECT_EQ(Manager().LoadFileCompletely(path), 1);
        EXPECT_EQ(Manager().GetSerializedFile(path), nullptr);
        EXPECT_FALSE(Manager().IsObjectAvailable(Manager().PathAndLocalIDToInstanceID(path, 1)));
        EXPECT_EQ(Object::IDToPointer(Manager().PathAndLocalIDToInstanceID(path, 1)), nullptr);
    }
    EXPECT_EQ(MapSize(), objects);
}

struct ExternalPathCase
{
    std::string path;
    // Whether the reference resolves. A refused one is read as ID 0, while the object holding it
    // loads all the same.
    bool allowed;
};

TEST_F(PersistentManagerFiles, ExternalReferencesAreConfinedToTheDataFolderArchivesAndBuiltinResources)
{
    // This path is registered before the loads, since a remapped resource is one of the accepted
    // kinds of external reference.
    Manager().SetPathRemap("Resources/quarn_builtin_extra", "Resources/quarn_builtin_extra");
    // The pairs probe the edges of each rule. A path may contain ".." as long as it ends inside
    // the folder: "sub/../level1" does, "sub/../../outside.assets" does not. The "-sibling" folder
    // begins with the same letters as the data folder, so comparing prefixes without a separator
    // would let it in.
    const ExternalPathCase cases[] = {
        {"sharedassets0.assets", true},
        {"sub/../level1", true},
        {DataFolder() + "/inside.assets", true},
        {"archive:/CAB-123/CAB-123", true},
        {"library/quarn default resources", true},
        {"Resources/quarn_builtin_extra", true},
        {"/etc/passwd", false},
        {"~/secret.assets", false},
        {"../outside.assets", false},
        {"sub/../../outside.assets", false},
        {DataFolder() + "/../outside.assets", false},
        {DataFolder() + "-sibling/x.assets", false},
        {"archive:/../escape", false},
    };
    int round = 0;
    for (const ExternalPathCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        ObjectTests::CapturedConsole().clear();
        const std::string name = "referrer" + std::to_string(round++) + ".assets";
        WriteReferrer(name, c.path.c_str());
        PointerSample* loaded = Loaded(Manager().PathAndLocalIDToInstanceID(name.c_str(), 1));
        ASSERT_NE(loaded, nullptr);
        // Checked in both branches, because refusing a reference must not spoil the rest of the
        // object's data.
        EXPECT_EQ(loaded->m_Before, 11);
        if (c.allowed)
        {
            EXPECT_EQ(loaded->m_Other.GetInstanceID(), Manager().PathAndLocalIDToInstanceID(c.path.c_str(), 7));
            EXPECT_TRUE(ObjectTests::CapturedConsole().empty());
        }
        else
        {
            EXPECT_EQ(loaded->m_Other.GetInstanceID(), 0);
            // The message must quote the path as it was written, once. The next line checks that
            // the refused path did not get into the index either.
            EXPECT_EQ(CountCaptured("'" + c.path + "'"), 1);
            EXPECT_EQ(Manager().InsertPathName(c.path.c_str(), false), -1);
        }
    }
}

TEST_F(PersistentManagerFiles, BuiltinResourcesMatchIgnoringCaseWhileTheIndexIsCaseSensitive)
{
    WriteSamples("builtin.bin", {1});
    Manager().SetPathRemap("library/quarn default resources", PathOf("builtin.bin").c_str());
    // A second remap of the same path in other letters is ignored.
    Manager().SetPathRemap("LIBRARY/Quarn Default Resources", PathOf("elsewhere.bin").c_str());
    EXPECT_EQ(Manager().ResolveFilePath("Library/Quarn Default Resources"), PathOf("builtin.bin").c_str());

    // Both spellings open the same remapped file but are separate entries in the index, so local
    // ID 1 has two instance IDs. Code that compares IDs must therefore keep to one spelling of a
    // path.
    const InstanceID lower = Manager().PathAndLocalIDToInstanceID("library/quarn default resources", 1);
    const InstanceID upper = Manager().PathAndLocalIDToInstanceID("Library/Quarn Default Resources", 1);
    EXPECT_NE(lower, upper);
    EXPECT_NE(Manager().InsertPathName("library/quarn default resources", false),
              Manager().InsertPathName("Library/Quarn Default Resources", false));
    PointerSample* loaded = Loaded(upper);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetHideFlags(), 0x3Fu);

    // Matching ignores case here as well: changing the remap under capital letters affects the
    // lower-case name, which then resolves below the test's folder like an ordinary path.
    Manager().SetPathRemap("LIBRARY/QUARN DEFAULT RESOURCES", "");
    EXPECT_EQ(Manager().ResolveFilePath("library/quarn default resources"),
              PathOf("library/quarn default resources").c_str());
}

TEST_F(PersistentManagerFiles, OpeningReadsTheResGAndResSideFilesButNeverResS)
{
    WriteSamples("side.assets", {1});
    // The three side files have different sizes, 5, 3 and 7 bytes, so a size reported in the wrong
    // slot would show. A slot without data reads -1, and the .resS slot must read that even though
    // its file exists.
    m_Folder.Write("side.assets.resG", std::vector<uint8_t>(5, 1));
    m_Folder.Write("side.assets.res", std::vector<uint8_t>(3, 2));
    m_Folder.Write("side.assets.resS", std::vector<uint8_t>(7, 3));
    PointerSample* loaded = Loaded(Manager().PathAndLocalIDToInstanceID("side.assets", 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->sideFileSizes[kResourceImageGPU], 5);
    EXPECT_EQ(loaded->sideFileSizes[kResourceImage], 3);
    EXPECT_EQ(loaded->sideFileSizes[kStreamedResourceImage], -1);

    WriteSamples("plain.assets", {1});
    PointerSample* plain = Loaded(Manager().PathAndLocalIDToInstanceID("plain.assets", 1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->sideFileSizes[kResourceImageGPU], -1);
    EXPECT_EQ(plain->sideFileSizes[kResourceImage], -1);
}

TEST_F(PersistentManagerFiles, DestroyedAssetsAreNeverLoadedAgainFromTheirFile)
{
    WriteSamples("assets.assets", {1, 2});
    const InstanceID id = Manager().PathAndLocalIDToInstanceID("assets.assets", 1);
    PointerSample* loaded = Loaded(id);
    ASSERT_NE(loaded, nullptr);
    const int32_t index = Manager().InsertPathName("assets.assets", false);
    ASSERT_NE(Manager().GetFileIfObjectAvailable(index, 1), nullptr);

    // Deleting a loaded object this way also marks it destroyed in its file. Local ID 1 then gets
    // a fresh instance ID, but nothing can be loaded through it and it is missing from the file's
    // list.
    Object::DeleteObject(loaded);
    const InstanceID again = Manager().PathAndLocalIDToInstanceID("assets.assets", 1);
    EXPECT_NE(again, id);
    EXPECT_EQ(Manager().GetFileIfObjectAvailable(index, 1), nullptr);
    EXPECT_FALSE(Manager().IsObjectAvailable(again));
    EXPECT_EQ(Object::IDToPointer(again), nullptr);
    // File index -1, the value for an unknown path, is accepted and gives null.
    EXPECT_EQ(Manager().GetFileIfObjectAvailable(-1, 1), nullptr);

    dynamic_array<int64_t> localIDs(kMemSerialization);
    Manager().ListLocalIDsAtPath("assets.assets", localIDs);
    ASSERT_EQ(localIDs.size(), 1u);
    EXPECT_EQ(localIDs[0], 2);

    // Deleting by ID keeps the object loadable: it comes back under a new ID.
    const InstanceID second = Manager().PathAndLocalIDToInstanceID("assets.assets", 2);
    ASSERT_NE(Loaded(second), nullptr);
    Object::DeleteObjectWithID(second);
    const InstanceID secondAgain = Manager().PathAndLocalIDToInstanceID("assets.assets", 2);
    EXPECT_NE(secondAgain, second);
    EXPECT_NE(Loaded(secondAgain), nullptr);
}

/// Console text of every level, for the unload report.
std::vector<std::string>& Printed()
{
    // A static inside the function is needed because the hook is a plain function pointer and has
    // no object in which to keep the lines.
    static std::vector<std::string> printed;
    return printed;
}
int CaptureAll(int level, const char* format, va_list args)
{
    char buffer[512];
    // Longer output is cut to 511 characters plus the terminator, which is ample for the short
    // unload report.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    Printed().emplace_back(buffer);
    return 0;
}

TEST_F(PersistentManagerFiles, UnusedFilesCloseUnlessDestroyedObjectsOrAnExternalLoadKeepThem)
{
    WriteSamples("plain.assets", {1});
    WriteSamples("destroyed.assets", {1, 2});
    WriteSamples("bundle.entry", {1});
    ASSERT_NE(Manager().GetSerializedFile("plain.assets"), nullptr);
    // Loads the first object and deletes it at once. The file then has a destroyed object on
    // record, which is what must keep it open below.
    Object::DeleteObject(Loaded(Manager().PathAndLocalIDToInstanceID("destroyed.assets", 1)));
    ASSERT_TRUE(Manager().LoadExternalFile("archive:/CAB-1/entry", PathOf("bundle.entry").c_str(), 0x100, 0, -1));
    EXPECT_TRUE(Manager().IsExternallyLoaded("archive:/CAB-1/entry"));
    // The name is already loaded, so the second call returns false with a message and leaves the
    // first load in place. The missing file further down also returns false.
    EXPECT_FALSE(Manager().LoadExternalFile("archive:/CAB-1/entry", PathOf("bundle.entry").c_str(), 0x100, 0, -1));
    EXPECT_EQ(CountCaptured("Tryng to load a stream which is already loaded."), 1);
    EXPECT_FALSE(Manager().LoadExternalFile("archive:/CAB-2/none", PathOf("none.entry").c_str(), 0x100, 0, -1));

    Printed().clear();
    SetConsolePrintHook(&CaptureAll);
    // Three files are open: plain, destroyed and the archive entry. Only plain may close, so the
    // first report says 1 closed and 2 left. The second call finds nothing more to close and says
    // 0 and 2.
    Manager().UnloadUnusedFiles();
    Manager().UnloadUnusedFiles();
    // The hook is global. It is removed before the first ASSERT, which would leave the function on
    // failure with the hook still installed.
    SetConsolePrintHook(nullptr);
    ASSERT_EQ(Printed().size(), 2u);
    EXPECT_EQ(Printed()[0], "Unloading 1 Unused Serialized files (Serialized files now loaded: 2)\n");
    EXPECT_EQ(Printed()[1], "Unloading 0 Unused Serialized files (Serialized files now loaded: 2)\n");
    EXPECT_FALSE(Manager().IsFileLoaded("plain.assets"));
    EXPECT_TRUE(Manager().IsFileLoaded("destroyed.assets"));
    EXPECT_TRUE(Manager().IsFileLoaded("archive:/CAB-1/entry"));

    // An external load is spared by UnloadUnusedFiles but not by an explicit UnloadFile, which
    // also ends its externally loaded state.
    Manager().UnloadFile("archive:/CAB-1/entry", false);
    EXPECT_FALSE(Manager().IsExternallyLoaded("archive:/CAB-1/entry"));
    EXPECT_FALSE(Manager().IsFileLoaded("archive:/CAB-1/entry"));
    EXPECT_TRUE(Manager().ForgetInstanceIDsAtPath("destroyed.assets"));
    EXPECT_FALSE(Manager().ForgetInstanceIDsAtPath("never-named.assets"));
    Printed().clear();
    // The vector is static and outlives the test, so its buffer is given back here along with the
    // strings.
    Printed().shrink_to_fit();
}

TEST_F(PersistentManagerFiles, PreallocatedWholeFileLoadsUseTheRangeAndKeepNoMapping)
{
    WriteSamples("scene.level", {1, 3, 6});
    Manager().PathAndLocalIDToInstanceID("first.assets", 1); // highest ID 2
    dynamic_array<int64_t> localIDs(kMemSerialization);
    dynamic_array<InstanceID> instanceIDs(kMemSerialization);
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileObjects("scene.level", localIDs, instanceIDs, -1, true, progress), 0);
    ASSERT_EQ(instanceIDs.size(), 3u);
    // The highest ID so far is 2, so the range starts at 4, and an object's ID is start + 2 x
    // local ID. Local IDs 1, 3 and 6 become 6, 10 and 16. Gaps between local IDs remain as gaps
    // between instance IDs.
    const InstanceID start = 4;
    EXPECT_EQ(instanceIDs[0], start + 2);
    EXPECT_EQ(instanceIDs[1], start + 6);
    EXPECT_EQ(instanceIDs[2], start + 12);
    Manager().IntegrateAllThreadedObjects();
    for (InstanceID id : instanceIDs)
    {
        Object* object = Object::FindInstanceIDInMap(id);
        ASSERT_NE(object, nullptr);
        // Objects loaded this way have no link back to their file: they are not persistent and
        // their IDs give no file key, so they cannot be loaded again by ID.
        EXPECT_FALSE(object->IsPersistent());
        FileObjectKey key;
        EXPECT_FALSE(Manager().InstanceIDToFileObjectKey(id, key));
    }
    // The range's end became the highest ID.
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("first.assets", 2), start + 14);
}

struct OverflowCase
{
    std::vector<int64_t> localIDs;
    const char* why;
};

TEST_F(PersistentManagerFiles, PreallocatedRangesThatCannotFitAreRefused)
{
    // The first local ID, 2147483648, is itself too large. The second fits into int32, but even
    // from a start of 2 its ID would be 2200000002, above the limit of 2147483647. The third would
    // fall below the start of the range.
    const OverflowCase cases[] = {
        {{1, int64_t(std::numeric_limits<int32_t>::max()) + 1}, "local ID beyond int32"},
        {{1, 1100000000}, "start + 2 x local ID beyond int32"},
        {{-4, 1}, "negative local ID"},
    };
    int round = 0;
    for (const OverflowCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        ObjectTests::CapturedConsole().clear();
        const std::string name = "huge" + std::to_string(round++) + ".level";
        WriteSamples(name, c.localIDs);
        // Taken after WriteSamples, whose source objects stay in memory and would otherwise be
        // counted as loaded.
        const size_t objects = MapSize();
        dynamic_array<int64_t> localIDs(kMemSerialization);
        dynamic_array<InstanceID> instanceIDs(kMemSerialization);
        LoadProgress progress;
        // The refusal covers the whole file: local ID 1 would fit in two of the cases, yet nothing
        // is queued and no object is created.
        EXPECT_EQ(Manager().LoadFileObjects(name.c_str(), localIDs, instanceIDs, -1, true, progress), 1);
        EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);
        EXPECT_EQ(MapSize(), objects);
        EXPECT_GE(ObjectTests::CapturedConsole().size(), 1u);
    }
    // Without preallocation the same files load through the maps.
    const size_t objects = MapSize();
    // Through the maps the size of a local ID does not matter, since instance IDs are given out
    // one after another. Both objects of the first file load, including the one with local ID
    // 2147483648.
    EXPECT_EQ(Manager().LoadFileCompletely("huge0.level"), 0);
    EXPECT_EQ(MapSize(), objects + 2);
}

TEST_F(PersistentManagerFiles, PreallocatedLoadsOfSparseLocalIDsLoadWithoutASlotPerPossibleID)
{
    // Two objects whose preallocated IDs lie a billion apart: the load keeps its entries by ID, not in an
    // array spanning the range (which would take 16 GiB).
    WriteSamples("sparse.level", {1, 500000000});
    dynamic_array<int64_t> localIDs(kMemSerialization);
    dynamic_array<InstanceID> instanceIDs(kMemSerialization);
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileObjects("sparse.level", localIDs, instanceIDs, -1, true, progress), 0);
    // Loaded objects count here until they are integrated, so the number goes from 2 to 0 across
    // the next call.
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 2u);
    Manager().IntegrateAllThreadedObjects();
    ASSERT_EQ(instanceIDs.size(), 2u);
    // The distance is twice that of the local IDs: 2 x 499999999 = 999999998, which still fits
    // into an InstanceID.
    EXPECT_EQ(instanceIDs[1] - instanceIDs[0], 2 * (500000000 - 1));
    for (InstanceID id : instanceIDs)
        EXPECT_NE(Object::FindInstanceIDInMap(id), nullptr) << id;
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);
}

TEST_F(PersistentManagerFiles, ExplicitFileLoadsNeedALocalIDPerObject)
{
    WriteSamples("listed.assets", {1, 2, 3});
    dynamic_array<int64_t> localIDs(kMemSerialization);
    localIDs.push_back(3);
    localIDs.push_back(1);
    dynamic_array<InstanceID> instanceIDs(kMemSerialization);
    LoadProgress progress;
    // The count says 3 but only two local IDs are given. The call fails with one message before it
    // queues anything, rather than reading past the list.
    EXPECT_EQ(Manager().LoadFileObjects("listed.assets", localIDs, instanceIDs, 3, false, progress), 1);
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 1u);
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 0u);

    ASSERT_EQ(Manager().LoadFileObjects("listed.assets", localIDs, instanceIDs, 2, false, progress), 0);
    ASSERT_EQ(instanceIDs.size(), 2u);
    // Results follow the order of the request, 3 before 1, and not the order in the file. With
    // preallocation off, the IDs are the ones the path lookup gives, so the objects are
    // persistent.
    EXPECT_EQ(instanceIDs[0], Manager().PathAndLocalIDToInstanceID("listed.assets", 3));
    EXPECT_EQ(instanceIDs[1], Manager().PathAndLocalIDToInstanceID("listed.assets", 1));
    EXPECT_EQ(Manager().GetThreadedLoadCount(), 2u);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_TRUE(Object::FindInstanceIDInMap(instanceIDs[0])->IsPersistent());
}

TEST_F(PersistentManagerFiles, TheLastInstanceIDIsNeverPassed)
{
    // In a fresh manager the range starts at 2, so this local ID gives 2 + 2 x 1073741822 =
    // 2147483646, the last even number that fits into int32.
    WriteSamples("edge.level", {1073741822});
    dynamic_array<int64_t> localIDs(kMemSerialization);
    dynamic_array<InstanceID> instanceIDs(kMemSerialization);
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileObjects("edge.level", localIDs, instanceIDs, -1, true, progress), 0);
    ASSERT_EQ(instanceIDs.size(), 1u);
    EXPECT_EQ(instanceIDs[0], 2147483646);
    Manager().IntegrateAllThreadedObjects();
    ObjectTests::CapturedConsole().clear();
    // The next ID would be 2147483648, which does not fit. The manager returns 0, the null ID,
    // with one message instead of wrapping round to the negative IDs that runtime objects use.
    EXPECT_EQ(Manager().PathAndLocalIDToInstanceID("later.assets", 1), 0);
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 1u);
}
} // namespace
} // namespace PersistentManagerTests
