/*
 * Brings up the engine parts a game script needs, runs them frame by frame and takes them down
 * again. SetUp installs the managers and loads the game's classes, and AddBehaviourOfClass adds
 * each script to the list that RunFrame steps in order. Two hooks gather log lines and exceptions
 * into one list, which Exceptions and LogLines sort apart by a flag. Physics is optional: while
 * m_World is null, RunFrame and TearDown skip it.
 */
#include "Game/Tests/GameTestScene.h"

#include <cstring>
#include <functional>

#include "Platform/Tollan/Collector.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace GameTests
{
namespace
{
// Kept outside the scene because the hooks are plain functions with no scene to write to. It
// outlasts each test, so SetUp empties it.
std::vector<LoggedLine> gGameSceneLog;

void GameSceneLogLine(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // The allocator's note on high addresses (the sanitizer's heap) can come from the growth of the log
    // itself: kept, it would be added while the log moves.
    if (message != nullptr && std::strstr(message, "Using memoryadresses from more that 16GB") != nullptr)
        return;
    gGameSceneLog.push_back({message != nullptr ? message : "", false});
}

void GameSceneException(const char* message, const char*, const char*, int32_t, const char*, int32_t, int32_t mode,
                        int32_t, int64_t, int64_t)
{
    // Only entries logged in the exception mode count as exceptions. Others that come this way are
    // kept as plain lines.
    gGameSceneLog.push_back({message != nullptr ? message : "", mode == kScriptingExceptionLogMode});
}
} // namespace

void GameTestScene::SetUp()
{
    ObjectApiFixture::SetUp();
    // Stops SetUp if the managers can't be installed, since RunFrame uses m_Time and m_Delayed
    // without a null check.
    ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(m_Time, m_Delayed));
    // The class is registered and then initialised before Produce makes an instance of it.
    RegisterClassInfo<InputManager>();
    ::Object::InitializeAllClasses();
    m_Input = static_cast<InputManager*>(::Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Input, nullptr);
    m_Input->Reset();
    m_Input->AwakeAfterLoad(0);
    SetManagerInSlot(kInputManagerSlot, m_Input);
    InstallScriptFieldTransfers();
    Game::GetGameClasses();
    // The name has to be in the list before LoadAssemblies works through it.
    m_Manager->GetAssemblyNames().emplace_back("Game.dll");
    m_Manager->LoadAssemblies();
    // The hooks go in last, over an empty list, so a test sees neither set-up messages nor lines
    // from the test before.
    gGameSceneLog.clear();
    SetLogPreprocessHook(&GameSceneLogLine);
    SetScriptingLogDispatch(&GameSceneException);
}

void GameTestScene::TearDown()
{
    // Unhooked first, so nothing logged while the scene comes down is kept.
    SetLogPreprocessHook(nullptr);
    SetScriptingLogDispatch(nullptr);
    SetManagerInSlot(kInputManagerSlot, nullptr);
    if (m_World != nullptr)
    {
        // The bodies and colliders leave the world before it goes.
        dynamic_array<::Object*> gameObjects;
        ::Object::FindObjectsOfClass(Quarn::GameObject::kClassID, gameObjects, false);
        // Roots are gathered before any is destroyed. Destroying a root takes its children along,
        // so destroying straight from the full list would reach objects already gone. An object
        // without a transform counts as a root.
        std::vector<Quarn::GameObject*> roots;
        for (::Object* go : gameObjects)
        {
            auto* transform = static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(go)->FindTransform());
            if (transform == nullptr || transform->GetParent() == nullptr)
                roots.push_back(static_cast<Quarn::GameObject*>(go));
        }
        for (Quarn::GameObject* root : roots)
            DestroyGameObjectImmediate(root);
        // The slot is cleared before the settings are deleted, and below both references to the
        // world go before the world does, so none is left pointing at freed memory.
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        ::Object::DeleteObject(m_PhysicsSettings);
        GetPhysics2DState()->manager = nullptr;
        SetIPhysics2D(nullptr);
        QuarnDelete(m_World, kMemPhysics2D);
    }
    // The runtime outlives the test and is never shut down: the managed handles a test let go of (the
    // Coroutine a behaviour started and dropped holds its finished record) are finalized here, while the
    // scripting manager still stands, or their native records outlive the program.
    tollan::CollectGarbage();
    tollan::RunPendingFinalizers();
    ObjectApiFixture::TearDown();
}

tollan::Object* GameTestScene::AddBehaviourOfClass(const char* name, tollan::Class* klass)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    std::string error;
    auto* behaviour = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, klass, &error));
    EXPECT_NE(behaviour, nullptr) << error;
    if (behaviour == nullptr)
        return nullptr;
    // The order of adding is the order of running. The list holds plain pointers and nothing is
    // taken out of it, so a behaviour has to live until the last RunFrame.
    m_Behaviours.push_back(behaviour);
    return behaviour->GetInstance();
}

QuarnEngine::GameObject* GameTestScene::AddGameObject(const char* name)
{
    return Handle<QuarnEngine::GameObject>(CreateGameObjectWithComponents(name, "Transform", nullptr));
}

// Call it at most once in a test, before the frames that need physics: TearDown frees just the one
// world and settings object stored here.
void GameTestScene::InstallPhysics2D()
{
    m_World = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(m_World);
    GetPhysics2DState()->manager = m_World;
    m_PhysicsSettings =
        static_cast<Physics2DSettings*>(::Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_PhysicsSettings->Reset();
    SetManagerInSlot(kPhysics2DSettingsSlot, m_PhysicsSettings);
}

QuarnEngine::GameObject* GameTestScene::AddMainCamera()
{
    Quarn::GameObject* camera = CreateGameObjectWithComponents("Main Camera", "Transform", "Camera", nullptr);
    camera->SetTag(Quarn::kMainCameraTag);
    return Handle<QuarnEngine::GameObject>(camera);
}

void GameTestScene::RunFrame(const std::function<void()>& afterUpdate, int fixedSteps)
{
    // Fixed time moves by the fixed timestep for each step, while frame time moves by 0.02 s
    // however many steps run. With fixedSteps at 0, neither FixedUpdate nor the world's step
    // happens.
    for (int step = 0; step < fixedSteps; ++step)
    {
        m_FixedNow += double(m_Time->GetFixedTimestep());
        m_Time->SetFixedTime(m_FixedNow);
        // Set around both the scripts and the world's step, so that code in either finds itself
        // inside a fixed step.
        m_Time->SetInsideFixedStep(true);
        for (::MonoBehaviour* behaviour : m_Behaviours)
            behaviour->FixedUpdate();
        if (m_World != nullptr)
            m_World->FixedUpdate();
        m_Time->SetInsideFixedStep(false);
    }
    ++m_Frame;
    m_Now += kFrameSeconds;
    m_Time->SetFrameCount(m_Frame);
    m_Time->SetFrameTime(m_Now);
    // Runs before Update, so scripts see keys set since the last frame. InputEndFrame closes the
    // frame's input only after LateUpdate.
    m_Input->ProcessInput();
    // A behaviour must not be added to the list from inside this loop, as growing the vector would
    // invalidate the iteration. Added from afterUpdate, it gets LateUpdate this frame and Update
    // from the next.
    for (::MonoBehaviour* behaviour : m_Behaviours)
        behaviour->Update();
    if (afterUpdate)
        afterUpdate();
    // Delayed calls come after afterUpdate, so one that falls due this frame sees what the
    // callback changed.
    m_Delayed->Update(kDelayedCallUpdate);
    for (::MonoBehaviour* behaviour : m_Behaviours)
        behaviour->LateUpdate();
    m_Input->InputEndFrame();
}

void GameTestScene::SetKey(int32_t code, bool down)
{
    m_Input->SetKeyState(code, down);
}

std::vector<std::string> GameTestScene::Exceptions() const
{
    std::vector<std::string> found;
    for (const LoggedLine& line : gGameSceneLog)
        if (line.exception)
            found.push_back(line.message);
    return found;
}

std::vector<std::string> GameTestScene::LogLines() const
{
    std::vector<std::string> found;
    for (const LoggedLine& line : gGameSceneLog)
        if (!line.exception)
            found.push_back(line.message);
    return found;
}

// Empties the one list behind both, so Exceptions and LogLines start afresh together.
void GameTestScene::ClearLog()
{
    gGameSceneLog.clear();
}

std::string RaisedBy(const std::function<void()>& call)
{
    return EngineApiTests::RaisedClass(call);
}
} // namespace GameTests
