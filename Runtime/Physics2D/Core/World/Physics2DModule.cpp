// The 2D physics module's registration: the manager is made at engine initialisation, published as the
// IPhysics2D module and destroyed at engine clean-up; its polygon tessellator is installed for sprite outlines,
// and its script bindings enter the internal-call table.
#include "Platform/Tessellator/PolygonTessellator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Meshes/Sprites/Outline/OutlineTessellator.h"
#include "Runtime/Physics2D/Core/Physics2DClasses.h"
#include "Runtime/Physics2D/Core/Scripting/Physics2DBindings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"

namespace
{
Physics2DManager* gManager = nullptr;

void InitializeModule()
{
    if (gManager != nullptr)
        return;
    gManager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(gManager);
}

void SecondStep() {}

void CleanupModule()
{
    if (gManager == nullptr)
        return;
    QuarnDelete(gManager, kMemPhysics2D);
    gManager = nullptr;
    SetIPhysics2D(nullptr);
}
} // namespace

void RegisterModule_Physics2D()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&InitializeModule);
    lifecycle.second.Register(&SecondStep);
    lifecycle.cleanup.Register(&CleanupModule);
    // The module's polygon tessellator also fills sprite outlines.
    SetOutlineTessellator(&TessellateNonZeroTriangles);
    RegisterPhysics2DBindings();
}
