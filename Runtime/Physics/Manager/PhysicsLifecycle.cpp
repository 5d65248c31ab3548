// The physics kit's lifecycle: start-up with the engine's glue objects, the dynamics scene's creation and
// release, the player loop's physics hooks and the clean-up.
#include <cstring>

#include "Platform/PhysicsKit/Foundation.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Physics.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Physics/Filtering/CollisionFilter.h"
#include "Runtime/Physics/Glue/CompletionTask.h"
#include "Runtime/Physics/Glue/ErrorStream.h"
#include "Runtime/Physics/Glue/PhysicsJobDispatcher.h"
#include "Runtime/Physics/Glue/PhysicsKitAllocator.h"
#include "Runtime/Physics/Manager/PhysicsKitObjects.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
// Every kit report except debug warnings (2) and performance warnings (128).
constexpr uint32_t kReportMask = uint32_t(-131);

// The kit gets these objects by reference or address, so they sit in static storage instead of on
// the stack of the start-up function.
PhysicsKitAllocator gAllocator;
ErrorStream gErrorStream;
PhysicsJobDispatcher gDispatcher;
CompletionTask gDynamicsCompletion;

// A null gPhysics is the sign for "no physics" that the rest of the code tests through
// GetPhysicsSDK.
PhysicsKit::Foundation* gFoundation = nullptr;
PhysicsKit::Physics* gPhysics = nullptr;
PhysicsKit::Scene* gDynamicsScene = nullptr;
PhysicsKit::Material* gDefaultMaterial = nullptr;

// Each instantiation gives the player loop a plain function pointer for one member function. The
// manager is looked up at every call, so a hook that fires before it is loaded does nothing.
template <void (PhysicsManager::*Operation)()> void CallManager()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        (manager->*Operation)();
}

void CleanupAfterSceneUnloadHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->CleanupAfterSceneUnload();
}
} // namespace

PhysicsKit::Physics* GetPhysicsSDK()
{
    return gPhysics;
}

PhysicsKit::Scene* GetDynamicsScene()
{
    return gDynamicsScene;
}

PhysicsKit::Material* GetDefaultKitMaterial()
{
    return gDefaultMaterial;
}

CompletionTask& GetDynamicsCompletionTask()
{
    return gDynamicsCompletion;
}

void CreateDynamicsScene(bool adaptiveForce)
{
    if (gPhysics == nullptr)
        return;
    const PhysicsKit::ToleranceScale& scale = gPhysics->GetToleranceScale();
    PhysicsKit::SceneDesc desc;
    desc.gravity = {0.0f, -9.81f, 0.0f};
    desc.filterShader = &CollisionFilter::SimulationFilter;
    desc.cpuDispatcher = &gDispatcher;
    desc.flags = PhysicsKit::SceneFlag::EnableContinuous | (adaptiveForce ? PhysicsKit::SceneFlag::AdaptiveForce : 0u);
    // Scaled by the kit's typical speed: a scale speed of 10 gives 2.0.
    // PhysicsManager::AwakeAfterLoad later replaces it with the stored threshold.
    desc.bounceThreshold = 0.2f * scale.speed;
    // Overwrites the pointer without releasing anything, so an existing scene has to go through
    // ReleaseDynamicsScene first.
    gDynamicsScene = gPhysics->CreateScene(desc);
    if (gDynamicsScene != nullptr)
        gDynamicsScene->SetGravity({0.0f, -9.81f, 0.0f});
    // The material outlives a scene: a rebuild resets the existing one instead of making a second.
    // Friction 1 and restitution 0.01 hold until UpdateDefaultMaterial sets its own values.
    if (gDefaultMaterial != nullptr)
    {
        gDefaultMaterial->SetStaticFriction(1.0f);
        gDefaultMaterial->SetDynamicFriction(1.0f);
        gDefaultMaterial->SetRestitution(0.01f);
    }
    else
        gDefaultMaterial = gPhysics->CreateMaterial(1.0f, 1.0f, 0.01f);
}

void ReleaseDynamicsScene()
{
    if (gPhysics == nullptr || gDynamicsScene == nullptr)
        return;
    gPhysics->ReleaseScene(gDynamicsScene);
    // Cleared so that GetDynamicsScene answers null until another scene is made.
    gDynamicsScene = nullptr;
}

void InitializePhysics()
{
    // Once per process: a second start would fail on the live foundation and lose it.
    if (gFoundation != nullptr)
        return;
    // The former field name is in the engine's list of renamed fields.
    gFoundation = PhysicsKit::CreateFoundation(PhysicsKit::KitVersion, gAllocator, gErrorStream);
    if (gFoundation == nullptr)
        ErrorString("Couldn't load physics");
    else
    {
        gFoundation->SetErrorLevel(kReportMask);
        gPhysics = PhysicsKit::CreatePhysics(PhysicsKit::KitVersion, gFoundation, PhysicsKit::ToleranceScale{});
        if (gPhysics == nullptr)
            ErrorString("Couldn't load physics");
        else
        {
            if (!PhysicsKit::InitExtensions(gPhysics))
                ErrorString("Kit extensions failed to start");
            // The first scene never has adaptive force: the setting applies when the scene is made again.
            CreateDynamicsScene(false);
        }
    }
    // The hooks are filled even when the kit failed to start; the methods behind them return early
    // without the kit or have nothing to do.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physicsFixedStep = &CallManager<&PhysicsManager::FixedUpdate>;
    hooks.physicsAfterFixedSteps = &CallManager<&PhysicsManager::Interpolate>;
    hooks.physicsBeforeRender = &CallManager<&PhysicsManager::UpdateCloth>;
    hooks.physicsFirstFixedStep = &CallManager<&PhysicsManager::ResetInterpolatedTransforms>;
    GetEngineEventCallbacks().sceneObjectsUnloaded.Register(&CleanupAfterSceneUnloadHook);
}

void CleanupPhysics()
{
    GetEngineEventCallbacks().sceneObjectsUnloaded.Unregister(&CleanupAfterSceneUnloadHook);
    // Start-up may have made the foundation but not the kit object; then the foundation is all
    // there is to release.
    if (gPhysics == nullptr)
    {
        if (gFoundation != nullptr)
            PhysicsKit::ReleaseFoundation(gFoundation);
        gFoundation = nullptr;
        return;
    }
    // Detached first, so that no report reaches the manager while the scene is being released.
    if (gDynamicsScene != nullptr)
        gDynamicsScene->SetSimulationEventCallback(nullptr);
    // The order matters: the scene is released through gPhysics, and the kit object was created on
    // the foundation, which therefore goes last.
    ReleaseDynamicsScene();
    PhysicsKit::CloseExtensions();
    PhysicsKit::ReleasePhysics(gPhysics);
    gPhysics = nullptr;
    // Nulled so that a later CreateDynamicsScene makes a new material instead of writing to one
    // from the released kit.
    gDefaultMaterial = nullptr;
    PhysicsKit::ReleaseFoundation(gFoundation);
    // A null foundation is what lets InitializePhysics start the kit again.
    gFoundation = nullptr;
}
