// MeshFilter: the component holding the mesh a game object draws; it hands the mesh to the MeshRenderer on
// the same game object whenever it is loaded, set, or a renderer is added later.
#pragma once

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"

class MeshFilter : public Quarn::Component
{
    QUARN_DECLARE_CLASS(MeshFilter, Quarn::Component)

public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode);

    static void RegisterClassCallbacks();
    /// Registers the handler that gives a newly added renderer the mesh.
    static void InitializeClass();
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;

    /// Stores the mesh and hands it to the game object's MeshRenderer.
    void SetSharedMesh(InstanceID mesh);
    InstanceID GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    /// Gives the game object's MeshRenderer this filter's mesh when it holds another one.
    void AssignMeshToRenderer();

private:
    static void OnDidAddComponent(Object* receiver, int32_t messageID, MessageArgument* argument);

    PPtr<Mesh> m_Mesh;
};

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
}
