// The native body of the rect-transform test image's reapply call: it records the transform's instance ID and
// raises when told to (RectTransformReapplyNatives.h).
#include "Runtime/Scripting/Core/Tests/RectTransformReapplyNatives.h"

#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/Tests/RectTransformTestsClasses.h"

namespace RectTransformReapplyRecords
{
std::vector<int32_t> gReappliedInstanceIDs;
bool gRaiseOnReapply = false;

std::vector<int32_t> TakeReappliedInstanceIDs()
{
    std::vector<int32_t> taken;
    taken.swap(gReappliedInstanceIDs);
    return taken;
}
} // namespace RectTransformReapplyRecords

void RectTransformReapplyTests::RectTransform::SendReapplyDrivenProperties(tollan::Ref<RectTransform> driven)
{
    RectTransformReapplyRecords::gReappliedInstanceIDs.push_back(driven != nullptr ? driven->instanceID : 0);
    if (RectTransformReapplyRecords::gRaiseOnReapply)
        RaiseInvalidOperationException("reapply failed");
}
