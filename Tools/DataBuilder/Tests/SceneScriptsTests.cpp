// The scenes' behaviours the data builder writes by script name: the option text, and the bundle whose
// script manager lists the scripts and names their assemblies once, whose game-manager assets hold the
// scripts and whose scenes hold a game object, its Transform and a behaviour referring to its script; and
// the game objects stored as resources, listed by the resource manager under their lowered paths.
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

using namespace LoadingTests;

namespace
{
using SceneScriptsTest = LoadingFixture;

TEST(SceneScriptText, SplitsAssemblyNamespaceClassAndStoredFormOrRefuses)
{
    struct Case
    {
        const char* text;
        bool accepted;
        const char* assembly;
        const char* nameSpace;
        const char* className;
        const char* storedNameSpace = "";
        const char* storedClassName = "";
    };
    const Case cases[] = {
        {"PlayerChecks.dll:PlayerChecks.InputCheck", true, "PlayerChecks.dll", "PlayerChecks", "InputCheck"},
        {"Game.dll:Hero", true, "Game.dll", "", "Hero"},
        {"Game.dll:Puzzle.Levers.Lever", true, "Game.dll", "Puzzle.Levers", "Lever"},
        {"Game.dll:Puzzle.Lever=Puzzle.Old.Lever", true, "Game.dll", "Puzzle", "Lever", "Puzzle.Old", "Lever"},
        {"Game.dll:Hero=OldHero", true, "Game.dll", "", "Hero", "", "OldHero"},
        {"Game.dll", false, "", "", ""},
        {":Puzzle.Lever", false, "", "", ""},
        {"Game.dll:", false, "", "", ""},
        {"Game.dll:Puzzle.", false, "", "", ""},
        {"Game.dll:.Lever", false, "", "", ""},
        {"Game.dll:=Puzzle.Lever", false, "", "", ""},
        {"Game.dll:Puzzle.Lever=", false, "", "", ""},
        {"Game.dll:Puzzle.Lever=Puzzle.", false, "", "", ""},
    };
    for (const Case& c : cases)
    {
        SceneScript script;
        std::string error;
        EXPECT_EQ(ParseSceneScript(c.text, script, error), c.accepted) << c.text;
        EXPECT_EQ(error.empty(), c.accepted) << c.text;
        if (!c.accepted)
            continue;
        EXPECT_EQ(script.assembly, c.assembly);
        EXPECT_EQ(script.nameSpace, c.nameSpace);
        EXPECT_EQ(script.className, c.className);
        EXPECT_EQ(script.storedNameSpace, c.storedNameSpace) << c.text;
        EXPECT_EQ(script.storedClassName, c.storedClassName) << c.text;
    }
}

TEST_F(SceneScriptsTest, BundleListsTheScriptsAndTheSceneRefersToThem)
{
    PlayerBundleOptions options;
    options.sceneScripts = {{"Game.dll", "Puzzle", "Lever"}, {"Game.dll", "", "Hero"}};
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
    DeleteAllObjects();
    // The files refer to each other by name within the data folder, the player's current directory.
    GetFileSystem().SetCurrentDirectory(Path("Data").c_str());
    PersistentManager& persistent = GetPersistentManager();
    const std::string managers = "globalgamemanagers";
    const std::string assets = "globalgamemanagers.assets";
    const std::string level = "level0";

    const InstanceID leverID = persistent.PathAndLocalIDToInstanceID(assets.c_str(), 2);
    const InstanceID heroID = persistent.PathAndLocalIDToInstanceID(assets.c_str(), 3);
    // Loaded as the loading thread loads, without waking, so no assembly is opened here.
    const InstanceID managerID = persistent.PathAndLocalIDToInstanceID(managers.c_str(), int64_t(kMonoManagerSlot) + 1);
    LoadProgress progress;
    persistent.LoadObjectBatch(&managerID, 1, progress);
    auto* manager = dynamic_cast<MonoManager*>(persistent.FindLoadedOnLoadingThread(managerID));
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetAssemblyNames().size(), 2u);
    EXPECT_STREQ(manager->GetAssemblyNames()[0].c_str(), "QuarnEngine.dll");
    EXPECT_STREQ(manager->GetAssemblyNames()[1].c_str(), "Game.dll");
    EXPECT_EQ(manager->GetScripts().size(), 2u);
    EXPECT_EQ(manager->GetScripts().count(PPtr<MonoScript>(leverID)), 1u);
    EXPECT_EQ(manager->GetScripts().count(PPtr<MonoScript>(heroID)), 1u);

    auto* lever = dynamic_cast<MonoScript*>(persistent.LoadObject(leverID));
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->GetScriptFullClassName(), "Puzzle.Lever");
    EXPECT_STREQ(lever->GetAssemblyName().c_str(), "Game.dll");
    auto* hero = dynamic_cast<MonoScript*>(persistent.LoadObject(heroID));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetScriptFullClassName(), "Hero");

    // Per behaviour a game object, its Transform and the behaviour, in that order.
    for (int64_t first : {1, 4})
    {
        auto* go = dynamic_cast<Quarn::GameObject*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID(level.c_str(), first)));
        ASSERT_NE(go, nullptr);
        ASSERT_EQ(go->GetComponentCount(), 2);
        EXPECT_EQ(go->GetComponentAtIndex(0).GetClassID(), 4);
        auto* behaviour = dynamic_cast<MonoBehaviour*>(&go->GetComponentAtIndex(1));
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->GetInstanceID(), persistent.PathAndLocalIDToInstanceID(level.c_str(), first + 2));
        EXPECT_EQ(behaviour->GetScriptInstanceID(), first == 1 ? leverID : heroID);
        EXPECT_TRUE(go->IsSelfActive());
        EXPECT_TRUE(behaviour->GetEnabled());
    }
}
} // namespace

namespace
{
TEST_F(SceneScriptsTest, ResourcesAndFurtherScenesAreStored)
{
    PlayerBundleOptions options;
    options.sceneCount = 2;
    options.sceneScripts = {{"Game.dll", "", "Hero"}};
    options.resources = {"Prefabs/HERO"};
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
    DeleteAllObjects();
    GetFileSystem().SetCurrentDirectory(Path("Data").c_str());
    PersistentManager& persistent = GetPersistentManager();

    // The resource manager lists the game object under its lowered path; it has its Transform and its name.
    const InstanceID managerID = persistent.PathAndLocalIDToInstanceID("globalgamemanagers", int64_t(kResourceManagerSlot) + 1);
    LoadProgress progress;
    persistent.LoadObjectBatch(&managerID, 1, progress);
    auto* resources = dynamic_cast<ResourceManager*>(persistent.FindLoadedOnLoadingThread(managerID));
    ASSERT_NE(resources, nullptr);
    const ResourceManager::Range range = resources->GetPathRange("Prefabs/HERO");
    ASSERT_NE(range.first, range.second);
    EXPECT_EQ(range.first->second.GetInstanceID(), persistent.PathAndLocalIDToInstanceID("resources.assets", 1));
    auto* hero = dynamic_cast<Quarn::GameObject*>(persistent.LoadObject(range.first->second.GetInstanceID()));
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->GetName(), "HERO");
    ASSERT_EQ(hero->GetComponentCount(), 1);
    EXPECT_EQ(hero->GetComponentAtIndex(0).GetClassID(), 4);

    // The second scene holds the behaviour too, on its own script reference through the assets file.
    auto* second = dynamic_cast<MonoBehaviour*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level1", 3)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetScriptInstanceID(), persistent.PathAndLocalIDToInstanceID("globalgamemanagers.assets", 2));
}
} // namespace

namespace
{
// Without the class of a script's stored fields, the fields cannot be stored as asked: the bundle is refused
// with the reason logged rather than written with a behaviour that lacks them.
TEST_F(SceneScriptsTest, AStoredFormClassThatIsNotFoundRefusesTheBundle)
{
    PlayerBundleOptions options;
    options.sceneScripts = {{"Game.dll", "Puzzle", "Lever", "Puzzle.Old", "Lever"}};
    EXPECT_FALSE(WritePlayerBundle(m_Folder.c_str(), options));
    EXPECT_EQ(CountLogged("Data builder: no class Puzzle.Old.Lever for the stored fields of Puzzle.Lever"), 1);
}
} // namespace
