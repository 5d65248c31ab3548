// The stored forms of the loading code's classes, written with the serialized-file writer and read back by
// the persistent manager in both byte orders, with and without type trees; and the build settings' look-ups.
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/VersionNumber.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Loading/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"

using namespace LoadingTests;

namespace
{
// One way of writing a file: byte order and presence of type trees. The tests loop over kForms and
// pass the label to SCOPED_TRACE, so a failed expectation names the form it failed in.
struct Form
{
    const char* label;
    bool bigEndian;
    bool typeTrees;
};
const Form kForms[] = {{"little endian with type trees", false, true},
                       {"little endian without type trees", false, false},
                       {"big endian with type trees", true, true},
                       {"big endian without type trees", true, false}};

// Builds a repeatable hash: byte i is seed + 13 * i, cut to 8 bits. Seed 3 gives 3, 16, 29 and so
// on up to 198; seed 90 wraps at the end, since 90 + 195 = 285 becomes 29. Different seeds differ
// in every byte, so a hash returned for the wrong key cannot pass as the expected one.
Hash128 MakeHash(uint8_t seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(seed + i * 13);
    return hash;
}

class StoredFormsTest : public LoadingFixture
{
protected:
    /// Writes `object` alone in a new file of the form (local ID 1), deletes every live object and loads it
    /// again through the persistent manager.
    template <class T> T* RoundTrip(T* object, const Form& form)
    {
        SerializedFileWriterSettings settings;
        settings.bigEndian = form.bigEndian;
        settings.typeTrees = form.typeTrees;
        // The counter gives each call its own path, so a read is not answered from a file that an
        // earlier form wrote. The asset bundle test makes two round trips per form and thus goes
        // from stored-0 to stored-7.
        const std::string path = Path(std::string("stored-") + std::to_string(m_Files++));
        SerializedFileWriter writer(settings);
        writer.AddObject(1, *object);
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        // The object must be written before this point and is gone after it: the caller's `object`
        // dangles, and so does the result of any earlier RoundTrip. What is read next can
        // therefore only come from the file.
        DeleteEveryObject();
        // The path and local ID 1, the ID given to AddObject above, are turned into an instance
        // ID, and resolving that ID loads the object.
        Object* read = Object::IDToPointer(GetPersistentManager().PathAndLocalIDToInstanceID(path.c_str(), 1));
        EXPECT_NE(read, nullptr);
        // The class is checked before the cast, so an object of another class comes back as null,
        // like a failed read. Callers assert on the result before they use it.
        return read != nullptr && IsDerivedFromClassID(read->GetClassID(), T::kClassID) ? static_cast<T*>(read) : nullptr;
    }
    int m_Files = 0;
};

TEST_F(StoredFormsTest, BuildSettingsKeepScenesFlagsVersionAndSortedHashes)
{
    // A new source is built for every form, because RoundTrip deletes the previous one.
    for (const Form& form : kForms)
    {
        SCOPED_TRACE(form.label);
        auto* source = static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        source->scenes = {"Assets/A.scene", "Assets/Levels/B.scene"};
        source->preloadedPlugins = {"plugin"};
        source->hasShadows = false;
        source->isDebugBuild = false;
        source->hasClusterRendering = true;
        source->version = "5.3.3f1";
        source->authToken = "token";
        source->graphicsAPIs.push_back(16);
        source->graphicsAPIs.push_back(8);
        // Passed out of order on purpose: 114, 4, 1 must come back as 1, 4, 114, which the last
        // check of the loop sees in the first entry. The script hashes below are likewise given
        // with the larger seed first.
        source->SetClassHashes({{114, MakeHash(3)}, {4, MakeHash(1)}, {1, MakeHash(2)}});
        source->SetScriptHashes({{MakeHash(90), MakeHash(4)}, {MakeHash(10), MakeHash(5)}});
        BuildSettings* read = RoundTrip(source, form);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->scenes.size(), 2u);
        EXPECT_EQ(std::string(read->scenes[1].c_str()), "Assets/Levels/B.scene");
        EXPECT_EQ(read->preloadedPlugins.size(), 1u);
        EXPECT_FALSE(read->hasShadows);
        EXPECT_FALSE(read->isDebugBuild);
        EXPECT_TRUE(read->hasClusterRendering);
        // Not assigned above, so the value expected here is the one a newly produced object starts
        // with, carried through the file.
        EXPECT_TRUE(read->enableDynamicBatching);
        EXPECT_EQ(std::string(read->version.c_str()), "5.3.3f1");
        EXPECT_EQ(std::string(read->authToken.c_str()), "token");
        ASSERT_EQ(read->graphicsAPIs.size(), 2u);
        EXPECT_EQ(read->graphicsAPIs[0], 16);
        // The level names and the version number are rebuilt after the read.
        EXPECT_EQ(std::string(read->GetLevelName(1).c_str()), "level1");
        // Two scenes give the valid indices 0 and 1. The index just past the end and a negative
        // one yield an empty name.
        EXPECT_TRUE(read->GetLevelName(2).empty());
        EXPECT_TRUE(read->GetLevelName(-1).empty());
        EXPECT_NE(read->versionNumber, VersionStringToNumber("1.6.0"));
        EXPECT_TRUE(read->GetClassHash(4) == MakeHash(1));
        EXPECT_TRUE(read->GetClassHash(114) == MakeHash(3));
        // Class ID 5 is not stored but falls between the stored 4 and 114; a missing key must give
        // the default hash, not that of a neighbour. Seed 11 below checks the same for scripts,
        // between 10 and 90.
        EXPECT_TRUE(read->GetClassHash(5) == Hash128());
        EXPECT_TRUE(read->GetScriptHash(MakeHash(10)) == MakeHash(5));
        EXPECT_TRUE(read->GetScriptHash(MakeHash(90)) == MakeHash(4));
        EXPECT_TRUE(read->GetScriptHash(MakeHash(11)) == Hash128());
        ASSERT_EQ(read->GetClassHashes().size(), 3u);
        EXPECT_EQ(read->GetClassHashes()[0].classID, 1);
    }
}

TEST_F(StoredFormsTest, LoadTimeMethodTablesKeepEveryListInOrder)
{
    for (const Form& form : kForms)
    {
        SCOPED_TRACE(form.label);
        auto* source = static_cast<RuntimeInitializeOnLoadManager*>(
            Object::Produce(RuntimeInitializeOnLoadManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        source->m_AssemblyNames = {"QuarnEngine.dll", "Game.dll"};
        source->m_NamespaceNames = {"", "Space"};
        // The number after the class name is its method count and the next one its first index in
        // m_ClassMethodInfos: "Boot" has entries 0 and 1, "Other" has entry 2.
        source->m_ClassInfos = {{1, 1, "Boot", 2, 0, true}, {0, 0, "Other", 1, 2, false}};
        // Each entry holds the index of its class, the method name and the order number; the -1
        // shows that negative order numbers survive.
        source->m_ClassMethodInfos = {{0, "Early", 3}, {0, "Late", 9}, {1, "Game", -1}};
        source->m_BeforeQuarnMethodExecutionOrders = {0};
        source->m_AfterQuarnMethodExecutionOrders = {1, 0};
        // The repeated 2 and the falling order would be lost if a list were sorted or stripped of
        // duplicates on the way. The list after it stays empty, to cover a list without elements.
        source->m_BeforeMethodExecutionOrders = {2, 2, 1};
        source->m_AfterMethodExecutionOrders = {};
        RuntimeInitializeOnLoadManager* read = RoundTrip(source, form);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->m_ClassInfos.size(), 2u);
        EXPECT_EQ(read->m_ClassInfos[0].m_AssemblyNameIndex, 1);
        EXPECT_EQ(std::string(read->m_ClassInfos[0].m_ClassName.c_str()), "Boot");
        EXPECT_EQ(read->m_ClassInfos[0].m_NumOfMethods, 2);
        EXPECT_TRUE(read->m_ClassInfos[0].m_IsQuarnClass);
        EXPECT_EQ(read->m_ClassInfos[1].m_MethodIndex, 2);
        ASSERT_EQ(read->m_ClassMethodInfos.size(), 3u);
        EXPECT_EQ(std::string(read->m_ClassMethodInfos[1].m_MethodName.c_str()), "Late");
        EXPECT_EQ(read->m_ClassMethodInfos[1].m_OrderNumber, 9);
        EXPECT_EQ(read->m_ClassMethodInfos[2].m_OrderNumber, -1);
        EXPECT_EQ(std::vector<int32_t>(read->m_AfterQuarnMethodExecutionOrders.begin(), read->m_AfterQuarnMethodExecutionOrders.end()),
                  (std::vector<int32_t>{1, 0}));
        EXPECT_EQ(std::vector<int32_t>(read->m_BeforeMethodExecutionOrders.begin(), read->m_BeforeMethodExecutionOrders.end()),
                  (std::vector<int32_t>{2, 2, 1}));
        EXPECT_TRUE(read->m_AfterMethodExecutionOrders.empty());
        EXPECT_EQ(std::string(read->m_NamespaceNames[1].c_str()), "Space");
    }
}

TEST_F(StoredFormsTest, AssetBundlesAndResourceManagersKeepTheirEntriesAndReferences)
{
    for (const Form& form : kForms)
    {
        SCOPED_TRACE(form.label);
        auto* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->SetName("bundle");
        bundle->m_AssetBundleName = "heroes";
        bundle->m_Dependencies = {"base", "extra"};
        bundle->m_IsStreamedSceneAssetBundle = true;
        bundle->m_RuntimeCompatibility = 7;
        // References to the bundle itself: they come back as the read object's ID.
        bundle->m_PreloadTable.push_back(PPtr<Object>(bundle->GetInstanceID()));
        // Added first, yet expected last after the read, since the container is ordered by key and
        // "a/same.asset" sorts before "b/hero.asset".
        bundle->m_Container.emplace("b/hero.asset", AssetInfo{0, 1, PPtr<Object>(bundle->GetInstanceID())});
        // The two entries under one key differ in their preload index, 2 and 4, which lets the
        // checks tell them apart and see their order.
        bundle->m_Container.emplace("a/same.asset", AssetInfo{2, 3, PPtr<Object>()});
        bundle->m_Container.emplace("a/same.asset", AssetInfo{4, 5, PPtr<Object>()});
        bundle->m_MainAsset = AssetInfo{1, 1, PPtr<Object>(bundle->GetInstanceID())};
        AssetBundle* read = RoundTrip(bundle, form);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_RuntimeCompatibility, 7u);
        EXPECT_EQ(std::string(read->m_AssetBundleName.c_str()), "heroes");
        EXPECT_EQ(read->m_Dependencies.size(), 2u);
        EXPECT_TRUE(read->m_IsStreamedSceneAssetBundle);
        ASSERT_EQ(read->m_Container.size(), 3u);
        // Equal keys stay, in stored order; references point at the read object.
        auto it = read->m_Container.begin();
        EXPECT_EQ(std::string(it->first.c_str()), "a/same.asset");
        EXPECT_EQ(it->second.preloadIndex, 2);
        // The iterator moves on inside this check and the next one, so their order matters: it
        // goes from the entry with index 2 to the one with 4, then to "b/hero.asset".
        EXPECT_EQ((++it)->second.preloadIndex, 4);
        EXPECT_EQ((++it)->second.asset.GetInstanceID(), read->GetInstanceID());
        EXPECT_EQ(read->m_PreloadTable[0].GetInstanceID(), read->GetInstanceID());
        EXPECT_EQ(read->m_MainAsset.preloadSize, 1);
        // The name lookup is rebuilt after the read.
        EXPECT_EQ(read->m_NameToAssetInfo.count(LabelledString("same")), 2u);
        AssetBundle::NameList scenes;
        read->GetSceneNames(scenes);
        // One name per container entry, the repeated key counted twice.
        EXPECT_EQ(scenes.size(), 3u);

        // The second round trip of this form deletes `read`, so all checks on the bundle have to
        // stand before it.
        auto* resources = static_cast<ResourceManager*>(Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Holds the ID of the source object; after the round trip the references are compared with
        // the ID of the object read instead.
        const PPtr<Object> self(resources->GetInstanceID());
        resources->m_Container.emplace("textures/hero", self);
        resources->m_Container.emplace("textures/hero", PPtr<Object>());
        resources->m_DependentAssets = {{self, {self, PPtr<Object>()}}};
        ResourceManager* readResources = RoundTrip(resources, form);
        ASSERT_NE(readResources, nullptr);
        ASSERT_EQ(readResources->m_Container.size(), 2u);
        // Of the two equal keys the self reference was added first and must still come first,
        // ahead of the null one.
        EXPECT_EQ(readResources->m_Container.begin()->second.GetInstanceID(), readResources->GetInstanceID());
        ASSERT_EQ(readResources->m_DependentAssets.size(), 1u);
        // The null dependency is stored as an element of its own and not dropped, hence two.
        EXPECT_EQ(readResources->m_DependentAssets[0].m_Dependencies.size(), 2u);
    }
}
} // namespace
