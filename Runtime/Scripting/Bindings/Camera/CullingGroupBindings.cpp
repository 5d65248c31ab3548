// "QuarnEngine.CullingGroup::" bindings: the handle's first field holds the native group; disposing destroys
// the group, frees it under the culling label and clears the field, so a second disposal frees nothing.
#include "Runtime/Camera/Rendering/Culling/CullingGroup.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Bindings/Camera/CameraBindings.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace CullingGroupCalls
{
void Dispose(ScriptingObjectPtr self)
{
    auto* group = static_cast<CullingGroup*>(GetHandleRecord(self));
    if (group == nullptr)
        return;
    SetHandleRecord(self, nullptr);
    group->Destroy();
    QuarnDelete(group, kMemCulling);
}

/// From the finalizer thread, for a group its script never disposed.
void FinalizerFailure(ScriptingObjectPtr self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                "will likely result in a crash.");
    Dispose(self);
}
} // namespace CullingGroupCalls

void RegisterCullingGroupBindings()
{
    RegisterBinding("QuarnEngine.CullingGroup::Dispose", &CullingGroupCalls::Dispose);
    RegisterBinding("QuarnEngine.CullingGroup::FinalizerFailure", &CullingGroupCalls::FinalizerFailure);
}
