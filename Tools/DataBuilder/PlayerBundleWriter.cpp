#include "Tools/DataBuilder/PlayerBundleWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Loading/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Services/Analytics/QuarnConnectSettings.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/BuilderFolders.h"
#include "Tools/DataBuilder/BuildScriptManager.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/GamePadAxes.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/CanvasCheckScene.h"
#include "Tools/DataBuilder/Levels/DialGridScene.h"
#include "Tools/DataBuilder/Levels/Physics3DScene.h"
#include "Tools/DataBuilder/Levels/GUIControlsScene.h"
#include "Tools/DataBuilder/Levels/GameBoot.h"
#include "Tools/DataBuilder/Levels/GameLevel0.h"
#include "Tools/DataBuilder/Levels/GameLevel1.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/LampRoomGI.h"
#include "Tools/DataBuilder/Levels/LampRoomScene.h"
#include "Tools/DataBuilder/Levels/GameLevel2.h"
#include "Tools/DataBuilder/Levels/GameLevel3.h"
#include "Tools/DataBuilder/Levels/GameMenus.h"
#include "Tools/DataBuilder/Levels/GameOptions.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelRenderSettings.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/NightSky.h"
#include "Tools/DataBuilder/Levels/SceneAudio.h"
#include "Tools/DataBuilder/Levels/SceneCharacter.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/Levels/SceneJoints.h"
#include "Tools/DataBuilder/Levels/SceneMeshes.h"
#include "Tools/DataBuilder/Levels/SceneMonitor.h"
#include "Tools/DataBuilder/Levels/SceneRendering.h"
#include "Tools/DataBuilder/Levels/SceneSprites.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/ResourceObjects.h"
#include "Tools/DataBuilder/ScenePhysics.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
/// The managers the bundle holds, by slot; each is the object with local ID slot + 1.
constexpr int32_t kBundleSlots[] = {kPlayerSettingsSlot,  kInputManagerSlot,   kTagManagerSlot,  kGraphicsSettingsSlot,
                                    kTimeManagerSlot,     kBuildSettingsSlot,  kQualitySettingsSlot,
                                    kRuntimeInitializeOnLoadManagerSlot, kMonoManagerSlot, kDelayedCallManagerSlot,
                                    kPhysics2DSettingsSlot, kPhysicsManagerSlot, kAudioManagerSlot,
                                    kCloudWebServicesManagerSlot, kQuarnAnalyticsManagerSlot, kQuarnConnectSettingsSlot};

/// The bundle's quality level's pixel light count.
constexpr int32_t kBundlePixelLightCount = 2;
/// Its shadows: hard ones, in one split, out to a distance past the farthest backdrop a level camera sees
/// (the cameras stand 10 in front of the sprites, their views 8 high and up to 14.2 wide).
constexpr int32_t kBundleShadows = 1;
constexpr int32_t kBundleShadowCascades = 1;
constexpr float kBundleShadowDistance = 20.0f;
/// Path ID of the game level's first sound in its shared assets file.
constexpr int64_t kGameClipPathID = 500;
/// Path IDs of the game level's art textures and of its sprites there.
constexpr int64_t kGameTexturePathID = 510;
constexpr int64_t kGameSpritePathID = 520;
/// Path ID of the showcase character's first state machine behaviour in the first scene's shared assets.
constexpr int64_t kStateBehaviourPathID = 340;

/// The game's scenes by build index, each written by its own builder over the game's scripts.
struct GameScene
{
    const char* name = nullptr;
    std::unique_ptr<LevelBuilder> level;
};

/// The game's build order: the boot scene, the level select, levels 0 to 3, the menu, the options; with a start
/// level, that level's copy (and the achievements object) comes first in the boot scene's place and the boot scene
/// last (a start level of `kMenuStartLevel` copies the menu, `kLevelSelectStartLevel` the level select,
/// `kOptionsStartLevel` the options); the dial grid's test scene (`dialGrid`), the canvas check's
/// (`canvasCheck`), the GUI controls' (`guiControls`) and the 3D physics' (`physics3D`) take that place the same
/// way. Empty (logged) when a
/// scene could not be made.
std::vector<GameScene> BuildGameScenes(LevelBuilder& scripts, const GameAudioClips* audio, LevelSprites* sprites,
                                       int startLevel, bool dialGrid, bool canvasCheck, bool guiControls,
                                       bool physics3D)
{
    namespace Data = Game::Data;
    const auto buildLevel = [&](int number, LevelBuilder& level) {
        if (number == 3)
            return BuildGameLevel3(level, audio, sprites);
        if (number == 2)
            return BuildGameLevel2(level, audio, sprites);
        return number == 0 ? BuildGameLevel0(level, audio, sprites) : BuildGameLevel1(level, audio, sprites);
    };
    constexpr int kGameLevels = 4;
    const size_t menuIndex = size_t(kGameLevels) + 2;
    const bool testScene = dialGrid || canvasCheck || guiControls || physics3D;
    const size_t optionsIndex = menuIndex + 1;
    std::vector<GameScene> scenes(startLevel >= 0 || testScene ? optionsIndex + 2 : optionsIndex + 1);
    for (GameScene& scene : scenes)
        scene.level = std::make_unique<LevelBuilder>(scripts);
    bool built = true;
    if (testScene)
    {
        if (physics3D && sprites == nullptr)
            ErrorString("Data builder: the 3D physics scene needs the game's art for its shared assets");
        built = dialGrid      ? BuildDialGridScene(*scenes[0].level, audio, sprites)
                : guiControls ? BuildGUIControlsScene(*scenes[0].level)
                : physics3D   ? sprites != nullptr && BuildPhysics3DScene(*scenes[0].level, *sprites)
                              : BuildCanvasCheckScene(*scenes[0].level);
        scenes[0].name = dialGrid      ? DialGridScene::kSceneName
                         : guiControls ? GUIControlsScene::kSceneName
                         : physics3D   ? Physics3DScene::kSceneName
                                       : CanvasCheckScene::kSceneName;
        scenes.back().name = Data::kBootScene;
        built = BuildGameBoot(*scenes.back().level, sprites) && built;
    }
    else if (startLevel >= 0)
    {
        // The achievements object first: the level's Finish wakes it with the rest.
        AddGameAchievements(*scenes[0].level);
        const bool menu = startLevel == PlayerBundleOptions::kMenuStartLevel;
        const bool select = startLevel == PlayerBundleOptions::kLevelSelectStartLevel;
        const bool options = startLevel == PlayerBundleOptions::kOptionsStartLevel;
        built = menu      ? BuildGameMenu(*scenes[0].level, audio, sprites)
                : select  ? BuildGameLevelSelect(*scenes[0].level, audio, sprites, kGameLevels)
                : options ? BuildGameOptions(*scenes[0].level, audio, sprites)
                          : buildLevel(startLevel, *scenes[0].level);
        scenes[0].name = menu      ? Data::kMenuScene
                         : select  ? Data::kLevelSelectScene
                         : options ? Data::kOptionsScene
                                   : Data::kLevelScenes[startLevel];
        scenes.back().name = Data::kBootScene;
        built = BuildGameBoot(*scenes.back().level, sprites) && built;
    }
    else
    {
        scenes[0].name = Data::kBootScene;
        built = BuildGameBoot(*scenes[0].level, sprites);
    }
    // The levels by build index = level number + 1, as the level select loads them.
    scenes[1].name = Data::kLevelSelectScene;
    built = BuildGameLevelSelect(*scenes[1].level, audio, sprites, kGameLevels) && built;
    for (int number = 0; number < kGameLevels; ++number)
    {
        scenes[size_t(number) + 2].name = Data::kLevelScenes[number];
        built = buildLevel(number, *scenes[size_t(number) + 2].level) && built;
    }
    scenes[menuIndex].name = Data::kMenuScene;
    built = BuildGameMenu(*scenes[menuIndex].level, audio, sprites) && built;
    scenes[optionsIndex].name = Data::kOptionsScene;
    built = BuildGameOptions(*scenes[optionsIndex].level, audio, sprites) && built;
    if (!built)
    {
        ErrorString("Data builder: the game's scenes could not be made");
        scenes.clear();
    }
    return scenes;
}

bool WriteFile(SerializedFileWriter& writer, const std::string& path)
{
    if (writer.WriteToFile(path.c_str()))
        return true;
    ErrorString("Data builder: cannot write " + path);
    return false;
}
} // namespace

bool WritePlayerBundle(const char* bundlePath, const PlayerBundleOptions& options)
{
    const std::string bundle = bundlePath != nullptr ? bundlePath : "";
    const std::string data = bundle + "/Data";
    if (!MakeBuilderFolder(bundle) || !MakeBuilderFolder(data))
        return false;
    // The scene's materials set their values by property name, and a name made before the registry exists
    // would be queued for a registry start that outlives it.
    InitPropertyNameRegistry();

    std::vector<Object*> made;
    // Outlives the scenes' behaviours, whose classes are found through it; stored as the bundle's.
    std::vector<const char*> gameAssemblies;
    if (options.gameLevel)
        gameAssemblies.push_back(LevelBuilder::kGameAssembly);
    if (options.gameLevel && !options.gameBehaviourStandIn.className.empty())
        gameAssemblies.push_back(options.gameBehaviourStandIn.assembly.c_str());
    const BuildScriptManager scriptClasses(options.sceneScripts, gameAssemblies);
    const SceneScriptObjects sceneScripts(options.sceneScripts);
    ResourceObjects resources(options.resources);
    const ScenePhysicsObjects physics;
    const bool checkScene = options.spriteCheckScene && options.art;
    const SceneCameraObjects cameras =
        checkScene ? SceneCameraObjects(SceneCameraObjects::CheckCamera{}) : SceneCameraObjects();
    const SceneJointObjects joints;
    const SceneRenderingObjects rendering;
    // The art comes before the sprites: the hero's collider is fitted to its sprite's outline as they are made.
    std::optional<GameArtTextures> art;
    if (options.art)
        art.emplace();
    SceneSpriteObjects sprites = checkScene ? SceneSpriteObjects(SceneSpriteObjects::CheckPair{}, &*art)
                                                  : SceneSpriteObjects(physics, joints, art ? &*art : nullptr);
    if (!checkScene)
        sprites.AddCrateSprites(sceneScripts.GetFallingBoxes());
    const SceneMeshObjects meshes;
    const SceneMonitorObjects monitor;
    // The reflection is an asset of the art's shared assets file.
    if (RenderSettings* settings = rendering.GetSettings(); settings != nullptr && options.art)
        monitor.SetReflection(*settings);
    // The game's scenes, with their sounds made here when the art is on (the showcase's are made per scene).
    std::optional<GameAudioClips> gameAudio;
    std::optional<LevelSprites> gameSprites;
    // The character's clips and controller, which the levels' characters play; they outlive the scenes.
    std::optional<CharacterClipObjects> gameCharacter;
    std::optional<CharacterControllerObject> gameCharacterController;
    // Holds the game's scripts, which every game scene's behaviours use; the scenes' sprites all go to the
    // first scene's shared assets.
    LevelBuilder gameScripts;
    if (!options.gameBehaviourStandIn.className.empty())
        gameScripts.StandInForGameBehaviours(options.gameBehaviourStandIn.assembly.c_str(),
                                             options.gameBehaviourStandIn.nameSpace.c_str(),
                                             options.gameBehaviourStandIn.className.c_str());
    if (options.gameLevel && art)
    {
        gameAudio.emplace(MakeGameSounds(), "sharedassets0.resource");
        gameSprites.emplace(*art);
        gameCharacter.emplace();
        gameCharacterController.emplace(gameCharacter->GetClips());
        gameScripts.SetCharacterController(gameCharacterController->Get(),
                                           gameCharacter->GetSprites().empty() ? nullptr : gameCharacter->GetSprites()[0]);
    }
    const bool startLevelKnown = (options.startLevel >= -1 && options.startLevel <= 3) ||
                                 options.startLevel == PlayerBundleOptions::kMenuStartLevel ||
                                 options.startLevel == PlayerBundleOptions::kLevelSelectStartLevel ||
                                 options.startLevel == PlayerBundleOptions::kOptionsStartLevel;
    if (!startLevelKnown)
        ErrorString("Data builder: the game has no start level " + std::to_string(options.startLevel));
    const std::vector<GameScene> gameScenes =
        options.gameLevel && startLevelKnown
            ? BuildGameScenes(gameScripts, gameAudio ? &*gameAudio : nullptr, gameSprites ? &*gameSprites : nullptr,
                              options.startLevel, options.dialGridScene, options.canvasCheckScene,
                              options.guiControlsScene, options.physics3DScene)
            : std::vector<GameScene>();
    const bool gameLevelBuilt = !options.gameLevel || !gameScenes.empty();
    // The models the levels copy from are stored as resources, under the scene's name.
    for (const GameScene& scene : gameScenes)
        for (Object* root : scene.level->GetStoredRoots())
            resources.Store(std::string(scene.name) + "/" + root->GetName(),
                            scene.level->GetStoredObjects(root));
    // What a game scene's objects refer to in other files: the scripts (through the scripts file when
    // `scriptsFileID` is set), and the shared assets' clips, sprites and the character's assets.
    const auto referToGameAssets = [&](SerializedFileWriter& file, int32_t& externals, int32_t scriptsFileID) {
        gameScripts.ReferToScripts(file, externals, scriptsFileID);
        if (!gameAudio)
            return;
        file.AddExternal("sharedassets0.assets");
        const int32_t sharedFileID = ++externals;
        gameAudio->ReferToClips(file, sharedFileID, kGameClipPathID);
        gameSprites->ReferToSprites(file, externals, sharedFileID, kGameSpritePathID);
        // The art's textures themselves, where a scene's UI draws one.
        for (size_t i = 0; art && i < art->GetTextures().size(); ++i)
            file.MapInstanceID(art->GetTextures()[i]->GetInstanceID(), sharedFileID, kGameTexturePathID + int64_t(i));
        file.MapInstanceID(gameCharacterController->Get()->GetInstanceID(), sharedFileID,
                           CharacterControllerPlan::kControllerPathID);
        gameCharacter->ReferToSprites(file, sharedFileID);
    };
    // The game's bundle holds all its scenes at least.
    const int sceneCount =
        options.gameLevel ? std::max(options.sceneCount, int(gameScenes.size())) : options.sceneCount;
    bool written = gameLevelBuilt && (!gameAudio || gameAudio->IsValid()) && sceneScripts.IsValid() && resources.IsValid() && physics.IsValid() && cameras.IsValid() &&
                   joints.IsValid() && sprites.IsValid() && (!art || art->IsValid()) && meshes.IsValid() &&
                   monitor.IsValid();
    // The signpost shows the monitor's render texture and its triangle in a tint.
    written = written && monitor.DressSignpost(FindBuilderGameObject(meshes.GetGameObjects(), "Signpost"));
    // The main camera follows the hero.
    written = written && (checkScene || ParentBuilderGameObject(cameras.FindGameObject("Main Camera"),
                                                                physics.FindGameObject("Hero")));
    // The showcase's character and its assets, made before the scene that refers to them.
    std::optional<CharacterClipObjects> character;
    std::optional<CharacterControllerObject> characterController;
    std::optional<SceneCharacterObjects> sceneCharacter;
    if (art && !options.gameLevel && !checkScene)
    {
        character.emplace();
        characterController.emplace(character->GetClips());
        for (Object* behaviour : sceneScripts.GetStateBehaviours())
            characterController->AttachToState("Run", *behaviour);
        sceneCharacter.emplace(*character, *characterController);
        written = written && character->IsValid() && sceneCharacter->IsValid() &&
                  sceneCharacter->StandBeside(cameras.FindGameObject("Main Camera"));
    }
    {
        SerializedFileWriter managers(SerializedFileWriterSettings{});
        int32_t managerExternals = 0;
        sceneScripts.ReferToScripts(managers, managerExternals);
        resources.ReferToResources(managers, managerExternals);
        const ManagerContext& context = GetManagerContext();
        for (int32_t slot : kBundleSlots)
        {
            const ClassIDType classID = context.classIDs[slot];
            // The script manager is the build's own, which named the assemblies already.
            const bool scriptManager = slot == kMonoManagerSlot;
            Object* manager = scriptManager ? scriptClasses.Get()
                              : classID != -1 ? Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)
                                              : nullptr;
            if (manager == nullptr)
            {
                ErrorString(std::string("Data builder: no class for ") + ManagerContext::GetSlotClassName(slot));
                written = false;
                continue;
            }
            if (!scriptManager)
            {
                made.push_back(manager);
                manager->Reset();
            }
            if (slot == kBuildSettingsSlot)
            {
                auto* build = static_cast<BuildSettings*>(manager);
                for (int scene = 0; scene < sceneCount; ++scene)
                    build->scenes.emplace_back(size_t(scene) < gameScenes.size() ? gameScenes[size_t(scene)].name
                                                                              : ("level" + std::to_string(scene)).c_str());
                build->graphicsAPIs.push_back(11);
                build->graphicsAPIs.push_back(8);
                build->version = "5.3.3f1";
            }
            if (scriptManager)
            {
                sceneScripts.AddToScriptManager(*static_cast<MonoManager*>(manager));
                gameScripts.AddToScriptManager(*static_cast<MonoManager*>(manager));
            }
            if (slot == kTagManagerSlot)
                static_cast<TagManager*>(manager)->SetSortingLayers(SceneCameraObjects::SortingLayers());
            // The game's scenes are worked by a game pad too.
            if (slot == kInputManagerSlot && options.gameLevel)
                AddGamePadAxes(*static_cast<InputManager*>(manager));
            // Two lights per pixel at most: the main directional light and one more (level 1's lamp); hard
            // shadows (level 1's sun casts them).
            if (slot == kQualitySettingsSlot)
            {
                QualitySetting& quality = static_cast<QualitySettings*>(manager)->GetCurrent();
                quality.pixelLightCount = kBundlePixelLightCount;
                quality.shadows = kBundleShadows;
                quality.shadowCascades = kBundleShadowCascades;
                quality.shadowDistance = kBundleShadowDistance;
            }
            // Analytics is on; a test URL puts it in test mode with that event and configuration URL.
            if (slot == kQuarnConnectSettingsSlot)
            {
                QuarnConnectSettings::QuarnAnalyticsSettings& analytics =
                    static_cast<QuarnConnectSettings*>(manager)->m_AnalyticsSettings;
                analytics.m_Enabled = true;
                analytics.m_TestMode = !options.analyticsTestUrl.empty();
                analytics.m_TestEventUrl = options.analyticsTestUrl.c_str();
                analytics.m_TestConfigUrl = options.analyticsTestUrl.c_str();
            }
            // The analytics client's start-up entry runs after the first scene's objects wake up.
            if (slot == kRuntimeInitializeOnLoadManagerSlot)
            {
                auto& methods = *static_cast<RuntimeInitializeOnLoadManager*>(manager);
                methods.m_AssemblyNames = {"QuarnEngine.dll"};
                methods.m_NamespaceNames = {"QuarnEngine.Analytics"};
                methods.m_ClassInfos = {{0, 0, "AnalyticsClient", 1, 0, true}};
                methods.m_ClassMethodInfos = {{0, "StartUp", 0}};
                methods.m_AfterQuarnMethodExecutionOrders = {0};
            }
            // The game's bundle with an analytics test URL belongs to the game's cloud project.
            if (slot == kPlayerSettingsSlot && options.gameLevel && !options.analyticsTestUrl.empty())
                static_cast<PlayerSettings*>(manager)->cloudProjectId = Game::Data::kCloudProjectId;
            if (options.editManager)
                options.editManager(*manager, slot);
            managers.AddObject(int64_t(slot) + 1, *manager);
        }
        // The resource manager is stored only when there are resources.
        const ClassIDType resourceClass = context.classIDs[kResourceManagerSlot];
        if (!resources.IsEmpty() && resourceClass != -1)
        {
            Object* manager = Object::Produce(resourceClass, 0, kMemBaseObject, kCreateObjectDefault);
            written = written && manager != nullptr;
            if (manager != nullptr)
            {
                made.push_back(manager);
                manager->Reset();
                resources.AddToResourceManager(*static_cast<ResourceManager*>(manager));
                managers.AddObject(int64_t(kResourceManagerSlot) + 1, *manager);
            }
        }
        written = written && WriteFile(managers, data + "/globalgamemanagers");
        written = written && resources.WriteResourcesFile(data, [&](SerializedFileWriter& file) {
            int32_t externals = 0;
            sceneScripts.ReferToScripts(file, externals);
            referToGameAssets(file, externals, sceneScripts.IsEmpty() ? 0 : externals);
        });

        SerializedFileWriter assets(SerializedFileWriterSettings{});
        Object* preload = Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        if (preload != nullptr)
        {
            made.push_back(preload);
            assets.AddObject(1, *preload);
        }
        sceneScripts.AddScripts(assets);
        gameScripts.AddScripts(assets);
        written = written && preload != nullptr && WriteFile(assets, data + "/globalgamemanagers.assets");

        for (int scene = 0; scene < sceneCount; ++scene)
        {
            SerializedFileWriter level(SerializedFileWriterSettings{});
            int32_t levelExternals = 0;
            sceneScripts.ReferToScripts(level, levelExternals);
            // The scripts file, when the scene's behaviours refer to it already.
            const int32_t scriptsFileID = sceneScripts.IsEmpty() ? 0 : levelExternals;
            const int64_t nextPathID = sceneScripts.AddSceneObjects(level, 1);
            // The first path ID no object of the scene takes.
            int64_t freePathID = nextPathID;
            SerializedFileWriter shared(SerializedFileWriterSettings{});
            int32_t sharedExternals = 0;
            // The first scene also holds the 2D physics objects, its shared assets their materials and the art.
            std::optional<GameAudioClips> audio;
            std::optional<SceneAudioObjects> sceneAudio;
            if (size_t(scene) < gameScenes.size())
            {
                // Every game scene's clips and sprites are the first scene's shared assets.
                const LevelBuilder& gameScene = *gameScenes[size_t(scene)].level;
                referToGameAssets(level, levelExternals, scriptsFileID);
                if (!gameScene.GetStoredRoots().empty())
                    resources.ReferToResources(level, levelExternals);
                if (gameAudio && scene == 0)
                {
                    gameAudio->AddClips(shared, kGameClipPathID);
                    written = written && gameAudio->WriteResourceFile(data);
                    // The art's textures and the scenes' sprites cut from them.
                    art->AddTextures(shared, kGameTexturePathID);
                    gameSprites->AddSprites(shared, kGameSpritePathID);
                    gameSprites->AddLevelAssets(shared, sharedExternals);
                    // The character's sheet, sprites, clips and controller, at the showcase's path IDs.
                    written = written && gameCharacter->IsValid();
                    gameCharacter->AddAssets(shared);
                    written = gameCharacterController->AddAsset(shared) && written;
                }
                freePathID = gameScene.AddSceneObjects(level, nextPathID);
            }
            else if (scene == 0 && checkScene)
            {
                // The sprite check's scene: its camera and sprites over the art, nothing of the level.
                art->AddTextures(shared, 2);
                sprites.ReferToSprites(level, levelExternals);
                freePathID = sprites.AddSceneObjects(level, cameras.AddSceneObjects(level, nextPathID));
            }
            else if (scene == 0)
            {
                physics.ReferToMaterials(level, levelExternals);
                const int32_t sharedFileID = levelExternals;
                // The sounds' clips follow the art; their banks go into the scene's resource file, and the scene's
                // sources and listener join the game objects before these are written.
                if (art)
                {
                    audio.emplace(MakeGameSounds(), "sharedassets0.resource");
                    written = written && audio->IsValid() && audio->WriteResourceFile(data);
                    const int64_t firstClipID = art->AddTextures(shared, 2);
                    audio->AddClips(shared, firstClipID);
                    audio->ReferToClips(level, sharedFileID, firstClipID);
                    sceneAudio.emplace(*audio, cameras, physics, sprites.FindGameObjects("Coin"));
                    written = written && sceneAudio->IsValid();
                }
                const int64_t afterPhysics = physics.AddSceneObjects(level, nextPathID);
                const int64_t afterCameras = cameras.AddSceneObjects(level, afterPhysics);
                const int64_t afterJoints = joints.AddSceneObjects(level, afterCameras);
                const int64_t afterRendering = rendering.AddSceneObjects(level, afterJoints);
                const int64_t afterAudio = sceneAudio ? sceneAudio->AddSceneObjects(level, afterRendering) : afterRendering;
                freePathID = afterAudio;
                if (art)
                {
                    sprites.ReferToSprites(level, levelExternals);
                    const int64_t afterSprites = sprites.AddSceneObjects(level, afterAudio);
                    meshes.ReferToAssets(level, levelExternals);
                    const int64_t afterMeshes = meshes.AddSceneObjects(level, afterSprites);
                    monitor.ReferToAssets(level, sharedFileID);
                    const int64_t afterMonitor = monitor.AddSceneObjects(level, afterMeshes);
                    freePathID = afterMonitor;
                    if (sceneCharacter)
                    {
                        sceneCharacter->ReferToAssets(level, sharedFileID, levelExternals);
                        freePathID = sceneCharacter->AddSceneObjects(level, afterMonitor);
                    }
                }
                physics.AddMaterials(shared);
                if (options.art)
                {
                    meshes.AddAssets(shared, sharedExternals);
                    monitor.AddAssets(shared, sharedExternals);
                }
            }
            // A game scene stores its render settings: level 1's trilight ambient, level 3's night sky, the
            // defaults elsewhere.
            if (size_t(scene) < gameScenes.size())
            {
                const std::string name = gameScenes[size_t(scene)].name;
                auto* nightSky = gameSprites ? dynamic_cast<Quarn::Material*>(gameSprites->FindAsset(kNightSkyMaterialName))
                                             : nullptr;
                const LevelRenderLook look = name == Game::Data::kLevelScenes[1]   ? Level1RenderLook()
                                             : name == Game::Data::kLevelScenes[3] ? Level3RenderLook(nightSky)
                                                                                   : LevelRenderLook{};
                written = rendering.AddGameSceneSettings(level, freePathID++, look) && written;
            }
            // Every scene has its lightmap settings; level 1's lamp room has realtime GI data, in the scene's GI
            // data folder, and the mapping of its renderers.
            const bool lampRoom = size_t(scene) < gameScenes.size() &&
                                  std::string(gameScenes[size_t(scene)].name) == Game::Data::kLevelScenes[1];
            const LampRoomGIData lampRoomGI = lampRoom ? BuildLampRoomGI(kLevel1LampX, kLevel1LampY) : LampRoomGIData{};
            GISceneMapping lampRoomMapping;
            const bool mapped = lampRoom && FillLampRoomGIMapping(*gameScenes[size_t(scene)].level, lampRoomGI, lampRoomMapping);
            written = rendering.AddLightmapSettings(level, freePathID, mapped ? &lampRoomMapping : nullptr,
                                                    options.realtimeGI) && written;
            written = written && WriteFile(level, data + "/level" + std::to_string(scene));
            if (lampRoom)
                written = written && WriteLampRoomGI(lampRoomGI, data + "/GI/" + gameScenes[size_t(scene)].name);
            if (scene == 0 && art && !options.gameLevel)
            {
                sprites.AddSprites(shared);
                if (character)
                {
                    character->AddAssets(shared);
                    // The controller's state machine behaviours beside it, their scripts through the scripts file.
                    if (!sceneScripts.GetStateBehaviours().empty())
                    {
                        sceneScripts.ReferToScripts(shared, sharedExternals);
                        sceneScripts.AddStateBehaviours(shared, kStateBehaviourPathID);
                    }
                    written = characterController->AddAsset(shared) && written;
                }
                written = written && (options.artFolder.empty() || art->WriteArtFiles(options.artFolder));
                // The textures live with the art, so its assets file is written while it does.
                written = written && WriteFile(shared, data + "/sharedassets0.assets");
                continue;
            }
            written = written && WriteFile(shared, data + "/sharedassets" + std::to_string(scene) + ".assets");
        }
    }
    for (Object* object : made)
        Object::DeleteObject(object);
    return written;
}
