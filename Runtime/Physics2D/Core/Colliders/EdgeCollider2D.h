// EdgeCollider2D: an open line through `m_Points`, solid from both sides. Points closer than about 0.007 to the
// last kept one are welded away.
#pragma once

#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
    QUARN_DECLARE_CLASS(EdgeCollider2D, Collider2D)

public:
    EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~EdgeCollider2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();
    void Reset() override;
    void Create(const Rigidbody2D* ignoreRigidbody) override;

    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }
    /// False (nothing changes) below 2 points.
    bool SetPoints(const Vector2f* points, size_t count);
    /// The points kept by the last fixture creation (the line's vertices in body space).
    int GetKeptPointCount() const { return m_KeptPointCount; }

private:
    static void OnUpdateCollider(Object* receiver, int32_t messageID, MessageArgument* argument);

    dynamic_array<Vector2f> m_Points;
    int m_KeptPointCount = 0;
};
