// Unused-asset collection: what stays (scene objects, roots, managers, scene level managers, what they
// reference, objects that must never unload) and what goes (unreferenced assets and runtime objects, what
// only leaf classes and asset bundles reference), objects appearing while marking, and the console report.

#include <cstdio>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Lifecycle/UnusedAssetCollector.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Tests/DestroyObjectTestSupport.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScript.h"

using namespace DestroyTests;
using namespace GameObjectTests;
using Quarn::Transform;

namespace
{
// Builds small object graphs, runs UnloadUnusedAssets on them and checks by instance ID which
// objects are still alive. The graphs consist largely of ReferenceHolder objects, whose explicit
// reference lists decide what can be reached, registered under the class IDs below. Hooks copy
// console and log output into shared lists that outlive a test, so the fixture clears them before
// the next one starts. The ID of an object expected to go is read before the collection, because
// its pointer must not be used afterwards.
constexpr ClassIDType kMaterial = ClassIDOf("Material");
constexpr ClassIDType kRenderer = ClassIDOf("MeshRenderer");
constexpr ClassIDType kTexture2D = ClassIDOf("Texture2D");
constexpr ClassIDType kAudioManager = ClassIDOf("AudioManager");
constexpr ClassIDType kAssetBundle = ClassIDOf("AssetBundle");
constexpr ClassIDType kResourceManager = ClassIDOf("ResourceManager");
constexpr ClassIDType kRenderSettings = ClassIDOf("RenderSettings");

/// The plain console texts printed while installed.
std::vector<std::string>& ConsoleTexts()
{
    // Built on first use, so the hook can append whatever the order of static initialization.
    static std::vector<std::string> texts;
    return texts;
}

// Stores plain lines and returns 0 for them; a line of another level returns 1 and is not stored.
int CaptureAllConsole(int level, const char* format, va_list args)
{
    if (level != kConsolePlain)
        return 1;
    // vsnprintf keeps at most 2047 characters here, so a longer text would be stored cut off and
    // fail an exact comparison.
    char buffer[2048];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    ConsoleTexts().emplace_back(buffer);
    return 0;
}

class UnloadUnusedAssetsTest : public GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        Object::RegisterClass(kMaterial, 130, "Material", 64, &ObjectTests::ProduceNothing, false);
        // Texture2D names 27 as its second argument, so this entry goes in before it.
        Object::RegisterClass(27, 130, "Texture", 64, &ObjectTests::ProduceNothing, true);
        Object::RegisterClass(kTexture2D, 27, "Texture2D", 64, &ObjectTests::ProduceNothing, false);
        Object::RegisterClass(kAudioManager, 6, "AudioManager", 64, &ObjectTests::ProduceNothing, false);
        Object::RegisterClass(kAssetBundle, 130, "AssetBundle", 64, &ObjectTests::ProduceNothing, false);
        Object::RegisterClass(kResourceManager, 6, "ResourceManager", 64, &ObjectTests::ProduceNothing, false);
        Object::RegisterClass(kRenderSettings, 3, "RenderSettings", 64, &ObjectTests::ProduceNothing, false);
        // Follows the last RegisterClass call, so the classes above are in the table when it is
        // initialized.
        Object::InitializeAllClasses();
        // Emptied before the hook goes in; a leftover message would break the tests that compare
        // the whole log.
        LoggedMessages().clear();
        SetLogPreprocessHook(&RecordLogged);
        ConsoleTexts().clear();
        SetConsolePrintHook(&CaptureAllConsole);
    }

    void TearDown() override
    {
        // Slots are global, so a holder left in one would still count as a manager in the next
        // test.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
        DestroyRuntimeSceneManager();
        SetLogPreprocessHook(nullptr);
        GameObjectFixture::TearDown();
    }

    // The object counts as a scene object because it is not persistent. The transform is added
    // first and so is component 0; a component added next is 1, the order the prefab test reads
    // them in.
    GameObject* NewSceneObject(const char* name)
    {
        GameObject* go = CreateGameObject(name);
        AddTransform(go);
        return go;
    }

    /// A game object, its transform and its components as stored in an asset file.
    static void MakePersistent(GameObject* go)
    {
        // Only components present at this moment are marked, so callers add them before calling.
        Object::SetIsPersistent(go, true);
        for (const Quarn::ComponentPair& entry : go->GetComponentList())
            Object::SetIsPersistent(entry.component, true);
    }
};

TEST_F(UnloadUnusedAssetsTest, TextureReachedThroughASceneRenderersMaterialStaysUntilTheRendererLetsGo)
{
    // Built from the far end, since a holder receives its references when it is made: renderer to
    // material to texture.
    ReferenceHolder* texture = NewHolder(kTexture2D);
    ReferenceHolder* material = NewHolder(kMaterial, {texture});
    Object::SetIsPersistent(texture, true);
    Object::SetIsPersistent(material, true);
    GameObject* go = NewSceneObject("Ship");
    ReferenceHolderComponent* renderer = AddHolderComponent(go, kRenderer, {material});
    ReferenceHolder* orphan = NewHolder(kMaterial);
    ReferenceHolder* keep = NewHolder(kTexture2D);
    // Nothing references this texture, so flag 32 alone keeps it.
    keep->SetHideFlags(32);
    const InstanceID orphanID = orphan->GetInstanceID();
    // Counted once everything exists, so the orphan's removal shows as exactly one object fewer.
    const size_t before = MapSize();

    UnloadUnusedAssets(true);
    EXPECT_TRUE(Alive(texture->GetInstanceID()));
    EXPECT_TRUE(Alive(material->GetInstanceID()));
    EXPECT_TRUE(Alive(keep->GetInstanceID()));
    EXPECT_TRUE(Alive(go->GetInstanceID()));
    EXPECT_TRUE(Alive(go->FindTransform()->GetInstanceID()));
    EXPECT_TRUE(Alive(renderer->GetInstanceID()));
    EXPECT_FALSE(Alive(orphanID));
    EXPECT_EQ(MapSize(), before - 1);
    EXPECT_TRUE(LoggedMessages().empty());

    // An assertion rather than an expectation, because entries 0 and 1 are read below.
    ASSERT_EQ(ConsoleTexts().size(), 2u);
    EXPECT_EQ(ConsoleTexts()[0],
              FormatString("\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: %d.\n", int(MapSize())));
    // The timing line: read the five figures back and print them again in the same format.
    float total = 0, find = 0, mapping = 0, mark = 0, remove = 0;
    const char* const timingFormat = "Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: "
                                     "%f ms  DeleteObjects: %f ms)\n\n";
    ASSERT_EQ(std::sscanf(ConsoleTexts()[1].c_str(), timingFormat, &total, &find, &mapping, &mark, &remove), 5);
    char reprinted[512];
    // White space in a sscanf format matches any run of white space, so the double blank and the
    // closing newlines are proved only by printing the figures again and comparing the whole text.
    std::snprintf(reprinted, sizeof(reprinted), timingFormat, double(total), double(find), double(mapping),
                  double(mark), double(remove));
    EXPECT_EQ(ConsoleTexts()[1], reprinted);
    // Work between the phases may add to the total, hence no equality; 0.01 ms allows for rounding
    // of the printed figures.
    EXPECT_GE(total, find + mapping + mark + remove - 0.01f);

    const InstanceID textureID = texture->GetInstanceID();
    const InstanceID materialID = material->GetInstanceID();
    // This cuts the only path to the material and, through it, to the texture. Being persistent
    // does not save either.
    renderer->references.clear();
    ConsoleTexts().clear();
    UnloadUnusedAssets(true);
    EXPECT_FALSE(Alive(textureID));
    EXPECT_FALSE(Alive(materialID));
    EXPECT_TRUE(Alive(keep->GetInstanceID()));
    ASSERT_FALSE(ConsoleTexts().empty());
    // The orphan went in the first collection, so only the material and the texture make up the 2.
    EXPECT_EQ(ConsoleTexts()[0],
              FormatString("\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: %d.\n", int(MapSize())));
}

TEST_F(UnloadUnusedAssetsTest, SceneObjectsComponentsAndReferencedPrefabsStayUnreferencedPrefabsGo)
{
    // A scene game object with nothing but its transform.
    GameObject* bare = NewSceneObject("Bare");
    Transform* bareTransform = static_cast<Transform*>(bare->FindTransform());
    // A prefab asset referenced by a scene component: its components and what they reference stay.
    ReferenceHolder* prefabTexture = NewHolder(kTexture2D);
    GameObject* prefab = NewSceneObject("Prefab");
    ReferenceHolderComponent* prefabRenderer = AddHolderComponent(prefab, kRenderer, {prefabTexture});
    MakePersistent(prefab);
    GameObject* spawner = NewSceneObject("Spawner");
    // The spawner is a root as a scene object; the path runs from its renderer to the prefab, on
    // to prefabRenderer and from there to prefabTexture, which nothing else holds.
    AddHolderComponent(spawner, kRenderer, {prefab});
    // An unreferenced prefab goes with its transform and components.
    GameObject* unused = NewSceneObject("Unused");
    AddHolderComponent(unused, kRenderer);
    MakePersistent(unused);
    // The game object, its transform at index 0 and its renderer at index 1, so a component left
    // behind would be noticed.
    const InstanceID unusedIDs[] = {unused->GetInstanceID(), unused->GetComponentAtIndex(0).GetInstanceID(),
                                    unused->GetComponentAtIndex(1).GetInstanceID()};
    // A component without game object created at run time is live; a script object without one is not.
    ReferenceHolderComponent* loose = AddHolderComponent(nullptr, kRenderer);
    Object* scriptObject = Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    const InstanceID scriptObjectID = scriptObject->GetInstanceID();

    UnloadUnusedAssets(true);
    EXPECT_TRUE(Alive(bare->GetInstanceID()));
    EXPECT_TRUE(Alive(bareTransform->GetInstanceID()));
    EXPECT_TRUE(Alive(prefab->GetInstanceID()));
    EXPECT_TRUE(Alive(prefab->FindTransform()->GetInstanceID()));
    EXPECT_TRUE(Alive(prefabRenderer->GetInstanceID()));
    EXPECT_TRUE(Alive(prefabTexture->GetInstanceID()));
    for (InstanceID id : unusedIDs)
        EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(Alive(loose->GetInstanceID()));
    EXPECT_FALSE(Alive(scriptObjectID));
}

TEST_F(UnloadUnusedAssetsTest, ManagersAndSceneLevelManagersKeepWhatTheyReference)
{
    ReferenceHolder* mixer = NewHolder(kMaterial);
    ReferenceHolder* audio = NewHolder(kAudioManager, {mixer});
    // Nothing but audio refers to mixer, so mixer survives only if the references of a manager in
    // a slot are followed.
    SetManagerInSlot(kAudioManagerSlot, audio);
    // Level managers are found through the scenes, not through their slots.
    ReferenceHolder* skybox = NewHolder(kMaterial);
    ReferenceHolder* render = NewHolder(kRenderSettings, {skybox});
    // Same class as render but entered in no scene, which shows that the class alone keeps
    // nothing.
    ReferenceHolder* strayRender = NewHolder(kRenderSettings);
    const InstanceID strayID = strayRender->GetInstanceID();
    RuntimeSceneManager* scenes = CreateRuntimeSceneManager();
    ASSERT_NE(scenes, nullptr);
    LoadedScene* scene = scenes->CreateScene();
    // The scene knows render by instance ID; skybox in turn is held only through render.
    scene->SetLevelManagerID(1, render->GetInstanceID());

    UnloadUnusedAssets(true);
    EXPECT_TRUE(Alive(audio->GetInstanceID()));
    EXPECT_TRUE(Alive(mixer->GetInstanceID()));
    EXPECT_TRUE(Alive(render->GetInstanceID()));
    EXPECT_TRUE(Alive(skybox->GetInstanceID()));
    EXPECT_FALSE(Alive(strayID));

    // Once the scene is gone its level manager goes too.
    const InstanceID renderID = render->GetInstanceID();
    // The audio manager still sits in its slot and serves as the control for the second
    // collection.
    scenes->RemoveScene(scene);
    UnloadUnusedAssets(true);
    EXPECT_FALSE(Alive(renderID));
    EXPECT_TRUE(Alive(audio->GetInstanceID()));
}

TEST_F(UnloadUnusedAssetsTest, LeafClassesAndAssetBundlesKeepNothingAlive)
{
    // One row per kind of holder. The holder itself is expected to survive in every row;
    // referenceStays says whether its target does too.
    struct Case
    {
        const char* what;
        ClassIDType holderClass;
        int32_t slot; // manager slot holding it, or -1: kept by hide flag 32
        bool referenceStays;
    };
    const Case cases[] = {
        {"manager", kAudioManager, kAudioManagerSlot, true},
        {"resource manager", kResourceManager, kResourceManagerSlot, false},
        {"texture", kTexture2D, -1, false},
        {"asset bundle", kAssetBundle, -1, false},
    };
    std::vector<InstanceID> holders;
    std::vector<InstanceID> referenced;
    for (const Case& c : cases)
    {
        ReferenceHolder* target = NewHolder(kMaterial);
        ReferenceHolder* holder = NewHolder(c.holderClass, {target});
        // Only the texture row receives the hide flag. The asset bundle gets neither slot nor flag
        // and is still expected alive.
        if (c.slot >= 0)
            SetManagerInSlot(c.slot, holder);
        else if (c.holderClass != kAssetBundle)
            holder->SetHideFlags(32);
        holders.push_back(holder->GetInstanceID());
        referenced.push_back(target->GetInstanceID());
    }
    // The preload data lists the assets a scene loads first, but keeps none of them.
    PreloadData* preload =
        static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(preload, nullptr);
    ReferenceHolder* listed = NewHolder(kMaterial);
    PPtr<Object> listedReference;
    listedReference.SetInstanceID(listed->GetInstanceID());
    preload->GetAssets().push_back(listedReference);
    // Keeps the preload data itself, so the loss of the listed material shows that its list is not
    // followed.
    preload->SetHideFlags(32);
    const InstanceID listedID = listed->GetInstanceID();

    UnloadUnusedAssets(true);
    // The loop above pushed one holder and one target per row, so index i means the same row in
    // all three lists.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_TRUE(Alive(holders[i])) << cases[i].what;
        EXPECT_EQ(Alive(referenced[i]), cases[i].referenceStays) << cases[i].what;
    }
    EXPECT_TRUE(Alive(preload->GetInstanceID()));
    EXPECT_FALSE(Alive(listedID));
}

TEST_F(UnloadUnusedAssetsTest, ScriptOfASceneBehaviourStaysWithAndWithoutManagedReferences)
{
    // The second round runs with the first round's game object, behaviour and script still loaded,
    // and makes new ones for its own checks.
    for (bool includeManaged : {true, false})
    {
        Object* script = Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        Object* strayScript = Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(script, nullptr);
        const InstanceID strayID = strayScript->GetInstanceID();
        GameObject* go = NewSceneObject("Scripted");
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Without a game object the behaviour would be collected, as the prefab test shows, and
        // its script would lose its only holder.
        go->AddComponentInternal(behaviour);
        behaviour->SetScriptByInstanceID(script->GetInstanceID());

        UnloadUnusedAssets(includeManaged);
        EXPECT_TRUE(Alive(script->GetInstanceID())) << includeManaged;
        EXPECT_TRUE(Alive(behaviour->GetInstanceID())) << includeManaged;
        EXPECT_FALSE(Alive(strayID)) << includeManaged;
    }
}

/// The marking callback of the next test: keeps one object alive and, once, creates an object.
InstanceID gMarkedByCallback = 0;
bool gCreateWhileMarking = false;
void MarkFromCallback(GenericSlowGarbageCollector& marker)
{
    // Nothing references this object, so the mark set here is all that keeps it.
    marker.MarkInstanceID(gMarkedByCallback);
    if (gCreateWhileMarking)
    {
        // Reset before the object is made, so a further call of the callback creates no second
        // one.
        gCreateWhileMarking = false;
        NewHolder(kMaterial);
    }
}

// Kept and dropped are alike except for the mark made in the callback, so their different fates
// come from that mark.
TEST_F(UnloadUnusedAssetsTest, MarkingCallbacksKeepObjectsAndObjectsAppearingMeanwhileAreReported)
{
    ReferenceHolder* kept = NewHolder(kMaterial);
    ReferenceHolder* dropped = NewHolder(kMaterial);
    const InstanceID droppedID = dropped->GetInstanceID();
    gMarkedByCallback = kept->GetInstanceID();
    gCreateWhileMarking = true;
    ASSERT_TRUE(GetEngineEventCallbacks().unusedAssetsMarking.Register(&MarkFromCallback));

    UnloadUnusedAssets(false);
    // Taken out before the checks, because the callback list is global and later collections would
    // run the callback again.
    GetEngineEventCallbacks().unusedAssetsMarking.Unregister(&MarkFromCallback);
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
    EXPECT_FALSE(Alive(droppedID));
    // Comparing the whole list also proves that the message is logged once and that nothing else
    // is.
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"UnloadUnusedAssets incorrect caused some assets to load. This "
                                                      "can easily cause deadlocks or crashes."});
}
} // namespace
