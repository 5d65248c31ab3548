// AnchoredJoint2D: the joint with an anchor on its own body and one on the connected body (or in the world),
// the connected one computed from the own one at the first creation when auto-configured.
#pragma once

#include "Runtime/Physics2D/Core/Joints/Joint2D.h"

class AnchoredJoint2D : public Joint2D
{
    QUARN_DECLARE_CLASS(AnchoredJoint2D, Joint2D)

public:
    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~AnchoredJoint2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// An anchor with a component that is not finite becomes (0, 0).
    void CheckConsistency() override;

    // Virtual operations after those of Joint2D.
    /// Stores the anchor; a live joint is made again.
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool value) { m_AutoConfigureConnectedAnchor = value; }

    /// The anchors in the two bodies' frames; may write the connected anchor when auto-configured.
    void ComputeLocalAnchors(Vector2f& localA, Vector2f& localB);
    /// The world distance between the two anchors under the bodies' current transforms.
    float GetAnchorDistance(const Vector2f& localA, const Vector2f& localB) const;

protected:
    Vector2f m_Anchor{0.0f, 0.0f};
    Vector2f m_ConnectedAnchor{0.0f, 0.0f};
    bool m_AutoConfigureConnectedAnchor = true;
};
