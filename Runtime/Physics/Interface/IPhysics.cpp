/*
 * Holds the registered module in an atomic pointer and supplies the answers of a module that
 * overrides nothing: null meshes, releases that do nothing and a fixed downward gravity.
 */
#include "Runtime/Physics/Interface/IPhysics.h"

#include <atomic>

namespace
{
std::atomic<IPhysics*> gModule{nullptr};
} // namespace

IPhysics* GetIPhysics()
{
    return gModule.load(std::memory_order_acquire);
}

void SetIPhysics(IPhysics* module)
{
    gModule.store(module, std::memory_order_release);
}

void* IPhysics::CreateMeshFromCookedData(int, const uint8_t*, size_t)
{
    return nullptr;
}

void* IPhysics::CookMesh(Mesh&, int, const Matrix4x4f&, bool)
{
    return nullptr;
}

void IPhysics::ReleaseTriangleMesh(void*)
{
}

void IPhysics::ReleaseConvexMesh(void*)
{
}

Vector3f IPhysics::GetGravity()
{
    return Vector3f{0.0f, -9.81f, 0.0f};
}
