// The stand-in for the 2D physics module's attached-body call, registered before the test image is sealed.
#include "ScriptingAPI/Tests/Physics2DStandIns.h"

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/InternalCalls.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace Physics2DStandIns
{
QuarnEngine::Collider2D* gAttachedTo = nullptr;
QuarnEngine::Rigidbody2D* gAttachedBody = nullptr;
int gAttachedCalls = 0;

namespace
{
/// The 2D module's call as its binding behaves: a null or destroyed receiver raises an empty null reference.
QuarnEngine::Rigidbody2D* StandInAttachedRigidbody(QuarnEngine::Collider2D* self)
{
    ++gAttachedCalls;
    if (!QuarnEngine::Object::op_Implicit(self))
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", ""));
    return self == gAttachedTo ? gAttachedBody : nullptr;
}
} // namespace
} // namespace Physics2DStandIns

// Registered before the image is sealed (the calls bind to their slots at sealing).
void EngineApiTests::RegisterPhysics2DStandIns()
{
    tollan::RegisterInternalCall("QuarnEngine.Collider2D::get_attachedRigidbody()",
                                 reinterpret_cast<const void*>(&Physics2DStandIns::StandInAttachedRigidbody));
}
