// Gizmos' one managed forwarder, and the gradient and curve handles' construction and finalization.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void Gizmos::DrawIcon(Vector3 center, tollan::String* name)
{
    INTERNAL_CALL_DrawIcon(&center, name, true);
}

void Gradient::Construct()
{
    Init();
}

void Gradient::Finalize()
{
    Cleanup();
}

void AnimationCurve::ConstructWithKeys(tollan::ArrayRef<::QuarnEngine::Keyframe> keys)
{
    Init(keys);
}

void AnimationCurve::Construct()
{
    Init(nullptr);
}

void AnimationCurve::Finalize()
{
    Cleanup();
}
} // namespace QuarnEngine
