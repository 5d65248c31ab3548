/*
 * Keeps a game object's mesh reference and pushes it to the MeshRenderer on the same object, which
 * does the drawing. The push happens after loading, on SetSharedMesh, and when a component is
 * added, so it does not matter which of the two components arrives first. The renderer keeps its
 * own reference, and the filter's m_Mesh is the one that is serialized.
 */
#include "Runtime/Meshes/Renderers/MeshFilter.h"

#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
}

void MeshFilter::RegisterClassCallbacks()
{
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<MeshFilter>, &MeshFilter::InitializeClass, nullptr,
                                 nullptr);
}

void MeshFilter::InitializeClass()
{
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnDidAddComponent, &MeshFilter::OnDidAddComponent, 0);
}

// Runs for an added component of whatever kind; AssignMeshToRenderer does the sorting out, since
// it does nothing without a MeshRenderer or when the IDs already agree.
void MeshFilter::OnDidAddComponent(Object* receiver, int32_t, MessageArgument*)
{
    if (MeshFilter* filter = dynamic_cast<MeshFilter*>(receiver))
        filter->AssignMeshToRenderer();
}

void MeshFilter::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(InstanceID mesh)
{
    // Stored before the renderer is looked up, so a renderer added later still receives this mesh.
    m_Mesh = PPtr<Mesh>(mesh);
    if (Quarn::GameObject* go = GetGameObjectPtr())
        if (auto* renderer = dynamic_cast<MeshRenderer*>(go->FindComponentOfExactClass(MeshRenderer::kClassID)))
            renderer->SetMesh(mesh);
}

void MeshFilter::AssignMeshToRenderer()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    auto* renderer = dynamic_cast<MeshRenderer*>(go->FindComponentOfExactClass(MeshRenderer::kClassID));
    // Comparing IDs avoids resolving the mesh again on unrelated component additions.
    if (renderer != nullptr && renderer->GetMeshID() != m_Mesh.GetInstanceID())
        renderer->SetMesh(m_Mesh.GetInstanceID());
}

QUARN_DEFINE_OBJECT_TRANSFERS(MeshFilter)
