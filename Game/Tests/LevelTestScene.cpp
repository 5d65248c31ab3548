/*
 * Gives game tests a scene with its own library folder, preferences and online-center session,
 * plus helpers that build the objects a level would hold. SetUp opens that state and TearDown
 * takes it apart in a fixed order: game objects first, then the fixture's own holders, then the
 * services and the folder. The makers build on MakePoint or AddBehaviour, and MakePlayer leaves
 * what it made in members that a test can use afterwards. Time moves only by whole frames, through
 * RunSeconds and RunUntil.
 */
#include "Game/Tests/LevelTestScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "Game/GameData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Platform/OnlineCenter/OnlineCenterPlatformGlue.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/UserDefaults.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Scripting/Bindings/Social/SocialBindings.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace GameTests
{
namespace QE = QuarnEngine;

namespace
{
tollan::String* LevelText(const std::string& text)
{
    return tollan::NewString(text.c_str());
}

// Goes from the runtime class to its type object, which is what AddComponent takes. This serves
// classes known to the compiler and those looked up by name alike.
QE::Component* AddOfClass(QE::GameObject* owner, tollan::Class* klass)
{
    return owner->AddComponent(tollan::GetTypeObject(tollan::GetClassType(klass))).Get();
}
} // namespace

void LevelTestScene::SetUp()
{
    GameTestScene::SetUp();
    LevelTestSceneStart();
}

// Kept apart from SetUp because it asserts: a fatal failure returns from this method only, and
// gtest then skips the test body.
void LevelTestScene::LevelTestSceneStart()
{
    // The test name and process id keep test processes that run side by side out of each other's
    // folder.
    m_Folder = testing::TempDir() + "game-level-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
    // Removes whatever an earlier process with the same id left behind, so that the test starts
    // with an empty folder.
    ASSERT_EQ(std::system(("rm -rf '" + m_Folder + "' && mkdir -p '" + m_Folder + "'").c_str()), 0);
    QuarnSetLibraryPath(m_Folder.c_str());
    ASSERT_TRUE(OpenPlayerPrefsStorage());
    GetOnlineCenterPlatformGlue().Reset();
    // A new session: the managed local player of an earlier test is forgotten too.
    QE::OnlineCenterPlatform::Statics()->s_LocalUser = nullptr;
    ConfigureOnlineCenter(m_Folder, {Game::Data::kHundredDeathsAchievement, Game::Data::kCollectorAchievement});
}

void LevelTestScene::TearDown()
{
    // Objects go whole, components before their game object (a playing source looks at its object's filters
    // as it stops), rather than in the fixture's order of deletion.
    dynamic_array<::Object*> gameObjects;
    ::Object::FindObjectsOfClass(Quarn::GameObject::kClassID, gameObjects, false);
    // Holds ids, not pointers: destroying one root may take others with it, and a pointer kept
    // from before would then dangle.
    std::vector<InstanceID> roots;
    for (::Object* object : gameObjects)
    {
        // Only objects without a parent are listed, as children go with their root. One that has
        // no transform counts as a root too.
        auto* transform = static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(object)->FindTransform());
        if (transform == nullptr || transform->GetParent() == nullptr)
            roots.push_back(object->GetInstanceID());
    }
    // Looks each id up again just before use; an object that is already gone gives null and is
    // skipped.
    for (InstanceID id : roots)
        if (auto* root = static_cast<Quarn::GameObject*>(::Object::IDToPointer(id)))
            DestroyGameObjectImmediate(root);
    m_Behaviours.clear();
    // Released only after the animators that were built from it have been destroyed with their
    // objects.
    m_Character.reset();
    GetOnlineCenterPlatformGlue().Reset();
    GetStandardUserDefaults().Open("");
    QuarnSetLibraryPath(nullptr);
    GameTestScene::TearDown();
    // Comes last, after the library path has been moved off the folder and the base scene has shut
    // down.
    std::system(("rm -rf '" + m_Folder + "'").c_str());
}

QE::GameObject* LevelTestScene::MakePlayer()
{
    // Set up as a level sets it before the character wakes: its unlocked control lock and its children.
    QE::GameObject* lock = MakePoint("Control Lock", 0.0f, 0.0f);
    AddOfClass(lock, Game::ControlLock::ManagedClass());
    m_Player = MakePoint(Game::Data::kPlayerName, 0.0f, 0.0f);
    // Held inactive while the components are added, so that the controller does not wake before
    // its fields are set. Activating it at the end lets it wake with the lock and the sprite
    // object in place.
    m_Player->SetActive(false);
    m_PlayerCollider = static_cast<QE::Collider2D*>(
        AddOfClass(m_Player, tollan::FindClass(QE::GetQuarnEngineClasses().image, "QuarnEngine", "BoxCollider2D")));
    AddAudioSource(m_PlayerCollider);
    // The animated child is also the one the controller dips (the levels' children share the name).
    static_assert(std::string_view(Game::Data::kDipChildName) == Game::Data::kAnimatedChildName);
    QE::GameObject* animated = MakePoint(Game::Data::kAnimatedChildName, 0.0f, 0.0f);
    SetParent(animated, m_Player);
    // One character is shared by the player and the props and is made by whichever asks first.
    if (m_Character == nullptr)
        m_Character = std::make_unique<CharacterAnimator>();
    m_PlayerAnimator = m_Character->AddTo(animated);
    // The engine's own conversion to bool is used, which also counts a destroyed camera as absent.
    // A camera that the test made earlier is kept.
    if (!QE::Object::op_Implicit(QE::Camera::get_main()))
        AddMainCamera();
    m_Controller = static_cast<Game::KitCharacterController*>(
        static_cast<void*>(AddOfClass(m_Player, Game::KitCharacterController::ManagedClass())));
    m_Controller->controlLockObject = lock;
    m_Controller->spriteObject = animated;
    m_Player->SetActive(true);
    return m_Player;
}

QE::Animator* LevelTestScene::AddPropAnimator(QE::GameObject* go)
{
    if (m_Character == nullptr)
        m_Character = std::make_unique<CharacterAnimator>();
    return m_Character->AddPropTo(go);
}

QE::Collider2D* LevelTestScene::MakeCollider(const char* name, float x, float y)
{
    QE::GameObject* object = MakePoint(name, x, y);
    auto* collider = static_cast<QE::Collider2D*>(
        AddOfClass(object, tollan::FindClass(QE::GetQuarnEngineClasses().image, "QuarnEngine", "BoxCollider2D")));
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_NE(collider, nullptr);
    return collider;
}

QE::GameObject* LevelTestScene::MakePoint(const char* name, float x, float y, float z)
{
    QE::GameObject* object = AddGameObject(name);
    object->get_transform()->set_position(QE::Vector3{x, y, z});
    return object;
}

Game::ScreenFader* LevelTestScene::MakeFader()
{
    return AddBehaviour<Game::ScreenFader>(Game::Data::kFaderName);
}

// The component exists before the sign-in starts, and the queued answers are delivered before
// returning, so the caller gets it after the sign-in has been answered.
Game::OnlineCenterAchievements* LevelTestScene::MakeAchievements()
{
    auto* achievements = AddBehaviour<Game::OnlineCenterAchievements>(Game::Data::kAchievementsName);
    GetOnlineCenterPlatformGlue().Authenticate();
    DeliverAnswers();
    return achievements;
}

void LevelTestScene::AddAudioSource(QE::Component* owner)
{
    AddOfClass(owner->get_gameObject().Get(), QE::AudioSource::ManagedClass());
}

void LevelTestScene::SetParent(QE::GameObject* child, QE::GameObject* parent)
{
    child->get_transform()->SetParent(parent->get_transform(), true);
}

void LevelTestScene::RunSeconds(double seconds)
{
    // Half a frame is taken off so that rounding in the summed time cannot add a frame. If a frame
    // were 0.02 s, 0.1 s would stop past 0.09, after five frames, even if the sum came to slightly
    // under 0.1.
    const double until = m_Now + seconds - kFrameSeconds / 2;
    while (m_Now < until)
        RunFrame();
}

void LevelTestScene::RunUntil(double seconds)
{
    // Counts from the mark and not from now: with the mark at 2.0 and the time at 2.5,
    // RunUntil(1.0) runs the remaining 0.5 s. A moment already past runs no frame.
    RunSeconds(m_Mark + seconds - m_Now);
}

void LevelTestScene::DeliverAnswers()
{
    // The fixed count lets an answer that queues another be followed up, and still ends if they
    // keep coming.
    for (int i = 0; i < 16; ++i)
        OnlineCenterDeliverQueuedResult();
}

// A missing key reads as 0, the same as a stored zero; HasPref tells the two apart.
int32_t LevelTestScene::PrefInt(const std::string& key) { return QE::PlayerPrefs::GetInt(LevelText(key), 0); }
void LevelTestScene::SetPrefInt(const std::string& key, int32_t value) { QE::PlayerPrefs::SetInt(LevelText(key), value); }
float LevelTestScene::PrefFloat(const std::string& key) { return QE::PlayerPrefs::GetFloat(LevelText(key), 0.0f); }
void LevelTestScene::SetPrefFloat(const std::string& key, float value) { QE::PlayerPrefs::SetFloat(LevelText(key), value); }
bool LevelTestScene::HasPref(const std::string& key) { return QE::PlayerPrefs::HasKey(LevelText(key)); }

// Counts lines, not occurrences: a line that holds the text twice adds one.
int LevelTestScene::LoggedCount(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : LogLines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The log text that marks a request for a scene which is not there to load, so a test can tell
// which scene was asked for. For "Cave" it is: Scene 'Cave' (-1) couldn't be loaded.
std::string LevelTestScene::SceneRequest(const std::string& name)
{
    return "Scene '" + name + "' (-1) couldn't be loaded";
}

// Lists completed achievements only, in the order the glue holds them; one at 50 percent is left
// out.
std::vector<std::string> LevelTestScene::Reported()
{
    std::vector<std::string> ids;
    for (const AchievementProgressRecord& record : GetOnlineCenterPlatformGlue().GetAchievements())
        if (record.percentCompleted >= 100.0)
            ids.push_back(record.identifier);
    return ids;
}
} // namespace GameTests
