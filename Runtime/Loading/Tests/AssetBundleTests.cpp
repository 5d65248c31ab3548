// Asset bundles in memory: finding entries by name, loading assets with their preload objects, preload
// ranges that leave the table, the registry by name and scene, preload lists across dependencies in loading
// order, mount names, serialized-file names and the names a bundle may bring.
#include <string>
#include <vector>

#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Loading/AssetBundles/AssetBundleNames.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"

using namespace LoadingTests;

namespace
{
// Holds the helpers that fill bundles directly in memory, with no archive or stored file behind
// them. A test adds its container entries first and then calls RebuildNameLookup if it searches by
// bare name, because Add touches only the container.
class AssetBundleTest : public LoadingFixture
{
protected:
    static AssetBundle* NewBundle(const char* name)
    {
        auto* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->m_AssetBundleName = name;
        return bundle;
    }
    // PreloadData plays the part of the loadable asset in these tests, so a filter on
    // kPreloadDataClass accepts what this returns.
    static PreloadData* NewAsset(const char* name)
    {
        auto* asset = static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        return asset;
    }
    // The key goes in exactly as given, with no change of case, and a repeated key adds a second
    // entry. index and size name a run of the bundle's preload table; the default 0 + 0 is an
    // empty run, so nothing is preloaded. A null asset is stored as instance ID 0.
    static void Add(AssetBundle* bundle, const char* key, Object* asset, int32_t index = 0, int32_t size = 0)
    {
        bundle->m_Container.emplace(key, AssetInfo{index, size, PPtr<Object>(asset != nullptr ? asset->GetInstanceID() : 0)});
    }
    // Copies the keys of a half-open range in iteration order, repeats included, so that a test
    // checks both which entries were found and their order.
    static std::vector<std::string> Keys(AssetBundle::AssetRange range)
    {
        std::vector<std::string> keys;
        for (auto it = range.first; it != range.second; ++it)
            keys.push_back(it->first.c_str());
        return keys;
    }
    // A static member rather than a constant in each test, because the class filter receives its
    // address as user data.
    static ClassIDType kPreloadDataClass;
};
ClassIDType AssetBundleTest::kPreloadDataClass = PreloadData::kClassID;

TEST_F(AssetBundleTest, NamesFindPathsFileNamesOrBareNames)
{
    AssetBundle* bundle = NewBundle("heroes");
    PreloadData* hero = NewAsset("hero");
    Add(bundle, "textures/hero.png", hero);
    Add(bundle, "textures/sub/hero.png", hero);
    Add(bundle, "models/hero.fbx", hero);
    Add(bundle, "models/hero.fbx", hero);
    Add(bundle, "Upper/Case.asset", hero);
    // Must follow the last Add: bare names such as "HERO" are answered from this lookup and not
    // from the container keys.
    bundle->RebuildNameLookup();
    struct Case
    {
        const char* name;
        std::vector<std::string> keys;
    };
    // Case and backslashes in the asked name do not matter. A file name with extension yields the
    // entries of one key only: "hero.png" gives textures/hero.png but not textures/sub/hero.png,
    // while "hero.fbx" gives two entries because that key was added twice. An extension that
    // matches nothing, as in "hero.tga", does not fall back to the bare name.
    const Case cases[] = {
        {"Textures\\Hero.PNG", {"textures/hero.png"}},
        {"hero.png", {"textures/hero.png"}},
        {"hero.fbx", {"models/hero.fbx", "models/hero.fbx"}},
        // Bare names come from the name lookup, keyed by file name without extension, in container order.
        {"HERO", {"hero", "hero", "hero", "hero"}},
        {"hero.tga", {}},
        {"textures/missing.png", {}},
        // Keys with upper-case letters are never found by name.
        {"Upper/Case.asset", {}},
        {"case", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keys(bundle->FindAssetsByName(c.name)), c.keys);
    }
    EXPECT_EQ(Keys(bundle->GetAllAssets()).size(), 5u);
    dynamic_array<Object*> all;
    // All five entries point at the same object, and the result still has five elements: it is
    // filled per entry and repeats are kept.
    bundle->LoadAssetWithSubAssets("", &AssetBundleClassIDFilter, &kPreloadDataClass, all);
    EXPECT_EQ(all.size(), 5u) << "an empty name takes every entry, the upper-case one too";
}

TEST_F(AssetBundleTest, LoadsTheFirstMatchingAssetAfterItsPreloadObjects)
{
    AssetBundle* bundle = NewBundle("heroes");
    PreloadData* hero = NewAsset("hero");
    PreloadData* texture = NewAsset("texture");
    Object* notAnAsset = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    bundle->m_PreloadTable.push_back(PPtr<Object>(texture->GetInstanceID()));
    // This key sorts before "b/hero.asset", so a search for "hero" meets the game object first and
    // the class filter has to pass over it.
    Add(bundle, "a/hero.prefab", notAnAsset);
    // The range 0 + 1 covers the table's single entry, the texture.
    Add(bundle, "b/hero.asset", hero, 0, 1);
    // A range outside the preload table: nothing is preloaded for it, the asset still loads.
    Add(bundle, "c/broken.asset", texture, 1, 5);
    bundle->RebuildNameLookup();

    EXPECT_EQ(bundle->LoadAsset("hero", &AssetBundleClassIDFilter, &kPreloadDataClass), hero);
    EXPECT_EQ(CountLoggedErrors(), 0);
    const ClassIDType transformClass = Quarn::Transform::kClassID;
    // Both "hero" entries exist, but neither is a transform, so a name that matches with no
    // fitting class gives null just as an unknown name does.
    EXPECT_EQ(bundle->LoadAsset("hero", &AssetBundleClassIDFilter, &transformClass), nullptr);
    EXPECT_EQ(bundle->LoadAsset("nobody", &AssetBundleClassIDFilter, &kPreloadDataClass), nullptr);
    // The table has one entry, at index 0, so a range starting at 1 is already past its end.
    EXPECT_EQ(bundle->LoadAsset("broken", &AssetBundleClassIDFilter, &kPreloadDataClass), texture);
    EXPECT_EQ(CountLogged("lists the preload range 1 + 5 outside its 1 preload entries", kLogModeError), 2)
        << "once for the scripts, once for everything";
    dynamic_array<InstanceID> collected;
    // Exactly one ID is expected, the texture's, taken from the entry's range 0 + 1. An ID that no
    // entry refers to returns false.
    EXPECT_TRUE(bundle->CollectPreloadEntriesOfAsset(hero->GetInstanceID(), collected));
    EXPECT_EQ(collected.size(), 1u);
    EXPECT_FALSE(bundle->CollectPreloadEntriesOfAsset(12345, collected));
    AssetBundle::NameList scenes;
    bundle->GetSceneNames(scenes);
    EXPECT_TRUE(scenes.empty()) << "only streamed-scene bundles name scenes";
}

TEST_F(AssetBundleTest, RegistryKeepsTheLatestBundleOfANameAndTheFirstOfAScene)
{
    AssetBundleManager& manager = AssetBundleManager::Get();
    AssetBundle* first = NewBundle("levels");
    AssetBundle* second = NewBundle("levels");
    AssetBundle* unnamed = NewBundle("");
    for (AssetBundle* bundle : {first, second})
    {
        bundle->m_IsStreamedSceneAssetBundle = true;
        // The asset may be null here because the scene is known by its key alone:
        // "Assets/Scenes/Cave.scene" registers as "Cave".
        Add(bundle, "Assets/Scenes/Cave.scene", nullptr);
    }
    Add(second, "Assets/Scenes/Lake.scene", nullptr);
    manager.RegisterAssetBundle(first);
    // A bundle with an empty name can be registered but is not indexed by name: the named count
    // below stays at 1 and a search for "" finds nothing.
    manager.RegisterAssetBundle(unnamed);
    EXPECT_EQ(manager.FindAssetBundleByName("levels"), first);
    EXPECT_EQ(CountLogged("is already registered"), 0);
    // The two indexes settle a clash in opposite ways: the name "levels" moves to the second
    // bundle, while "Cave" stays with the first and a warning is logged. "Lake" is new, which
    // makes two scenes.
    manager.RegisterAssetBundle(second);
    EXPECT_EQ(manager.FindAssetBundleByName("levels"), second);
    EXPECT_EQ(CountLogged("Level 'Cave' is already registered with another AssetBundle", kLogModeScriptingWarning), 1);
    EXPECT_EQ(manager.GetNamedBundleCount(), 1u);
    EXPECT_EQ(manager.GetSceneCount(), 2u);
    EXPECT_EQ(manager.FindAssetBundleByName("level"), nullptr);
    EXPECT_EQ(manager.FindAssetBundleByName(""), nullptr);
    // Unregistering either removes the name; a scene goes only with the bundle it names.
    manager.UnregisterAssetBundle(first);
    EXPECT_EQ(manager.FindAssetBundleByName("levels"), nullptr);
    EXPECT_EQ(manager.GetSceneCount(), 1u) << "Cave named the first bundle, Lake the second";
    // "Cave" became free when the first bundle left, so registering the second again gives it both
    // scenes and the name.
    manager.RegisterAssetBundle(second);
    // The first bundle is no longer registered at this point, yet the call still drops the shared
    // name. Both scenes stay, since they now belong to the second bundle.
    manager.UnregisterAssetBundle(first);
    EXPECT_EQ(manager.FindAssetBundleByName("levels"), nullptr);
    EXPECT_EQ(manager.GetSceneCount(), 2u);
    manager.UnregisterAssetBundle(second);
    EXPECT_EQ(manager.GetSceneCount(), 0u);
    manager.UnregisterAssetBundle(unnamed);
}

TEST_F(AssetBundleTest, PreloadListsFollowDependenciesAndComeOutScriptsFirstInFileOrder)
{
    // Two stored files: their objects need not be loaded, only known with their class and place.
    const std::string a = Path("a.assets");
    const std::string b = Path("b.assets");
    for (const auto& [path, classes] : {std::make_pair(a, std::vector<ClassIDType>{150, 115, 150}),
                                        std::make_pair(b, std::vector<ClassIDType>{115, 150})})
    {
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        const uint8_t bytes[16] = {};
        // Local IDs count from 1, so a.assets holds class 150 at 1, 115 at 2 and 150 at 3. The
        // zero bytes are never read as objects, because only class and place matter here.
        for (size_t i = 0; i < classes.size(); ++i)
            writer.AddObjectData(int64_t(i) + 1, classes[i], classes[i], bytes, sizeof(bytes));
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }
    PersistentManager& persistent = GetPersistentManager();
    auto id = [&](const std::string& path, int64_t local) { return persistent.PathAndLocalIDToInstanceID(path.c_str(), local); };
    const InstanceID a1 = id(a, 1), a2 = id(a, 2), a3 = id(a, 3), b1 = id(b, 1), b2 = id(b, 2);

    AssetBundleManager& manager = AssetBundleManager::Get();
    dynamic_array<InstanceID> ids;
    // Deliberately out of order, so the expected order can only come from sorting. The array is
    // both input and output.
    for (InstanceID value : {b2, a3, a1, b1, a2})
        ids.push_back(value);
    manager.CollectPreloadObjects(AssetBundle::NameList(), ids, false);
    // Class 115, the scripts, comes first (a2, b1), then the rest by file and local ID (a1, a3,
    // b2).
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), (std::vector<InstanceID>{a2, b1, a1, a3, b2}));
    manager.CollectPreloadObjects(AssetBundle::NameList(), ids, true);
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), (std::vector<InstanceID>{a2, b1}));

    // "base" preloads a3 and b2 with a1; "extra", which base depends on, preloads b1 with a3, and a1 again
    // (a cycle back through base).
    AssetBundle* base = NewBundle("base");
    AssetBundle* extra = NewBundle("extra");
    // The range 0 + 2 of "base/a1" covers a3 and b2 only; b1 and a1 lie beyond it in the table.
    for (InstanceID value : {a3, b2, b1, a1})
        base->m_PreloadTable.push_back(PPtr<Object>(value));
    base->m_Container.emplace("base/a1", AssetInfo{0, 2, PPtr<Object>(a1)});
    base->m_Dependencies = {"extra"};
    extra->m_PreloadTable.push_back(PPtr<Object>(b1));
    extra->m_PreloadTable.push_back(PPtr<Object>(a1));
    extra->m_Container.emplace("extra/a3", AssetInfo{0, 2, PPtr<Object>(a3)});
    extra->m_Dependencies = {"base"};
    manager.RegisterAssetBundle(base);
    manager.RegisterAssetBundle(extra);
    ids.clear();
    ids.push_back(a1);
    // "not loaded" is registered nowhere and is passed over without ending the walk.
    const AssetBundle::NameList dependencies = {"not loaded", "base"};
    manager.CollectPreloadObjects(dependencies, ids, false);
    // From a1, base adds a3 and b2; a3 then leads through extra to b1 and back to a1, which is
    // listed once. a2 is in no preload list and stays out.
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), (std::vector<InstanceID>{b1, a1, a3, b2}));
    ids.clear();
    ids.push_back(a1);
    // Keeping only scripts must not cut the walk short: b1 is reached through a3, which is itself
    // dropped from the result, as is the requested a1.
    manager.CollectPreloadObjects(dependencies, ids, true);
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), (std::vector<InstanceID>{b1}));
    manager.UnregisterAssetBundle(base);
    manager.UnregisterAssetBundle(extra);
}

TEST(AssetBundleNames, MountFoldersComeFromTheFirstFilesName)
{
    struct Case
    {
        const char* path;
        const char* mount;
    };
    // The known prefixes are matched with their case, so "cab-0123" gets the bare root like any
    // other name. For the BuildPlayer name the extension is cut from the folder.
    const Case cases[] = {
        {"CAB-0123", "archive:/CAB-0123/"},
        {"CustomAssetBundle-77", "archive:/CustomAssetBundle-77/"},
        {"BuildPlayer-Level1.sharedAssets", "archive:/BuildPlayer-Level1/"},
        {"cab-0123", "archive:/"},
        {"level0", "archive:/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(GetArchiveMountPath(c.path).c_str()), c.mount) << c.path;
}

TEST(AssetBundleNames, SerializedFileNamesAndSafeNames)
{
    // A name without an extension counts as a serialized file, and only the last path part is
    // looked at: the dot in "folder.d" is no extension.
    for (const char* name : {"level0", "a.assets", "b.sharedAssets", "folder.d/level1"})
        EXPECT_TRUE(IsSerializedFileNameInArchive(name)) << name;
    // Extensions are compared with their case, so ".sharedassets" is refused where ".sharedAssets"
    // is accepted.
    for (const char* name : {"c.resource", "d.sharedassets", "e.resS"})
        EXPECT_FALSE(IsSerializedFileNameInArchive(name)) << name;

    struct Case
    {
        // A std::string and not a char pointer, because one name contains a zero byte and would
        // otherwise end at "nul".
        std::string name;
        bool safe;
    };
    // Whole path parts are judged: "." and ".." are refused, but "..a" is an ordinary name. Empty
    // parts are refused wherever they stand, at the start, in the middle or after a trailing
    // slash.
    const Case cases[] = {
        {"CAB-0123", true},
        {"BuildPlayer-Level1.sharedAssets", true},
        {"sub/folder/file.resS", true},
        {"..a", true},
        {"", false},
        {"/absolute", false},
        {"..", false},
        {".", false},
        {"a/../b", false},
        {"a/./b", false},
        {"a//b", false},
        {"trailing/", false},
        {"back\\slash", false},
        {"drive:name", false},
        {std::string("nul\0inside", 10), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeArchiveName(c.name.data(), c.name.size()), c.safe) << c.name;
}
} // namespace
