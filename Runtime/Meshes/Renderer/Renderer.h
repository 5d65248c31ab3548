// Renderer: the abstract component every renderer derives from, as far as its class registration, its
// message handlers and the transform it renders in go. Statically batched renderers (those with subset
// indices) whose batch root does not resolve render in a hidden identity transform the class makes when the
// engine's graphics start.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"

namespace Quarn
{
class Transform;
} // namespace Quarn

class Renderer : public Quarn::Component
{
    QUARN_DECLARE_CLASS(Renderer, Quarn::Component)

public:
    /// Hide flags of the hidden game object that holds the static-batch identity transform.
    static constexpr uint32_t kStaticBatchIdentityHideFlags = 61;

    Renderer(MemoryLabel label, ObjectCreationMode mode);
    ~Renderer() override;

    /// Adds the class's registration record: the class info, the class initialiser, the post-initialiser run
    /// when graphics start, and the clean-up.
    static void RegisterClassCallbacks();
    /// Registers the message handlers and, when the animation module exists, the two animation bindings.
    static void InitializeClass();
    /// Creates the hidden game object with the static-batch identity transform.
    static void PostInitializeClass();
    /// Forgets the identity transform and frees the animation bindings.
    static void CleanupClass();
    /// The static-batch identity transform; null before graphics start and after clean-up.
    static Quarn::Transform* GetStaticBatchIdentityTransform();

    /// The game object's transform; for a statically batched renderer the batch root, or the identity
    /// transform when the root does not resolve.
    Quarn::Transform* GetTransformForRendering() const;

    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetSubsetIndices(std::vector<uint32_t> indices) { m_SubsetIndices = std::move(indices); }
    void SetStaticBatchRoot(const Quarn::Transform* root);

    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }
    /// Clears both dirty flags: the world bounds were read.
    void ClearDirtyFlags() { m_TransformDirty = m_BoundsDirty = false; }
    /// Marks the bounds for recomputation.
    void BoundsChanged() { m_BoundsDirty = true; }

private:
    static void OnTransformChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnLayersChanged(Object* receiver, int32_t messageID, MessageArgument* argument);

    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Quarn::Transform> m_StaticBatchRoot;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
};
